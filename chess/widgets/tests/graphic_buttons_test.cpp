// The windowless buttons: groups and latching, repeated clicks on the fake clock, double
// clicks, enable changes and the latched look, drop-down menus, hover tracking, and the speed
// button's styles, combo part and legacy style property.
#include "library_fixture.h"
#include "pixels.h"
#include "property_stream.h"

#include "widgets/buttons/vesk_speed_button.h"

#include "vcl/actions.h"
#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl/img_list.h"
#include "vcl/menus.h"
#include "vcl/messages.h"
#include "vcl/mouse_state.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace widgets;
using namespace widgets::testing;

namespace {

// Sends the message straight to the control in client coordinates, bypassing the search for the
// control under the mouse. A press or double click carries the left-button flag, a release or a
// move does not.
void Mouse(vcl::TControl& Button, vcl::UINT Msg, int X, int Y) {
    const vcl::TPoint screen = Button.ClientToScreen({X, Y});
    // The cursor is moved as well because the hover watch looks at the cursor's position and not
    // at the messages.
    vcl::SetCursorPos(screen.X, screen.Y);
    Button.Perform(Msg,
                   Msg == vcl::WM_LBUTTONUP || Msg == vcl::WM_MOUSEMOVE ? vcl::WPARAM{0}
                                                                        : vcl::WPARAM{vcl::MK_LBUTTON},
                   vcl::MakeLParam(X, Y));
}

// Press and release fall on the same point. The default point lies inside the buttons these tests
// make.
void ClickAt(vcl::TControl& Button, int X = 5, int Y = 5) {
    Mouse(Button, vcl::WM_LBUTTONDOWN, X, Y);
    Mouse(Button, vcl::WM_LBUTTONUP, X, Y);
}

// Reads properties written by Write (names and values, the end marker added) into Target.
void ReadProperties(vcl::TPersistent& Target, const std::function<void(vcl::TWriter&)>& Write) {
    vcl::TMemoryStream stream;
    {
        // The writer lives in its own block so that it is finished, and anything it buffered is in
        // the stream, before the stream is rewound.
        vcl::TWriter writer(stream);
        Write(writer);
        // The reader goes on to the next property until it meets this marker.
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    vcl::TReader reader(stream);
    reader.ReadProperties(&Target);
}

// Every test gets a fresh form, and the buttons made through AddButton report their clicks to one
// list, in order.
class GraphicButtonTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form = std::make_unique<vcl::TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
    }
    void TearDown() override {
        // The hook is global and may hold references to a test's local variables, so it is removed
        // before anything else. The form goes next, while the library it was built on is still set
        // up.
        vcl::SetPopupMenuHook(nullptr);
        form.reset();
        LibraryTest::TearDown();
    }
    // The form owns the button and frees it. A test may also delete it earlier, as the ones that
    // loop over cases do.
    TVeskSpeedButton* AddButton(int Left = 0) {
        auto* button = new TVeskSpeedButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(Left, 0, 45, 45);
        button->OnClick = [this](vcl::TObject* Sender) { clicks.push_back(Sender); };
        return button;
    }

    std::unique_ptr<vcl::TForm> form;
    std::vector<vcl::TObject*> clicks;
};

// The position set-up's twelve piece buttons: one latched at a time, none with AllowAllUp.
TEST_F(GraphicButtonTest, GroupOfTwelveLatchesOneAtATime) {
    std::vector<TVeskSpeedButton*> pieces;
    for (int i = 0; i < 12; ++i) {
        // A step of 46 keeps the 45-pixel buttons from overlapping. The last ones lie beyond the
        // form's width of 400, which does no harm because the messages are sent to the button
        // itself.
        pieces.push_back(AddButton(i * 46));
        pieces.back()->SetGroupIndex(30);
        pieces.back()->SetAllowAllUp(true);
    }
    ClickAt(*pieces[3]);
    EXPECT_TRUE(pieces[3]->Pressed());
    EXPECT_EQ(pieces[3]->State(), bdsDown);
    ClickAt(*pieces[7]);
    EXPECT_TRUE(pieces[7]->Pressed());
    EXPECT_FALSE(pieces[3]->Pressed());
    EXPECT_EQ(pieces[3]->State(), bdsUp);
    // Clicking the latched button releases it, since its group may have every button up.
    ClickAt(*pieces[7]);
    for (auto* piece : pieces)
        EXPECT_FALSE(piece->Pressed());
    // The click that released the latch counts as well: latching two buttons and releasing one
    // makes three.
    EXPECT_EQ(clicks.size(), 3u);

    // Setting the property from code latches and releases siblings just as a click does.
    pieces[0]->SetPressed(true);
    EXPECT_EQ(pieces[0]->State(), bdsDown);
    pieces[11]->SetPressed(true);
    EXPECT_FALSE(pieces[0]->Pressed());
}

TEST_F(GraphicButtonTest, LatchedButtonWithoutAllowAllUpStaysDown) {
    TVeskSpeedButton* a = AddButton();
    TVeskSpeedButton* b = AddButton(50);
    a->SetGroupIndex(5);
    b->SetGroupIndex(5);
    ClickAt(*a);
    ASSERT_TRUE(a->Pressed());
    // Forgets the click that latched the button, so the next check sees the second click alone.
    clicks.clear();
    ClickAt(*a);
    EXPECT_TRUE(a->Pressed());
    // The refused click is silent: nothing changed, so OnClick is not raised.
    EXPECT_TRUE(clicks.empty());
    // Code cannot release the last latched button either. The assignment is ignored without an
    // error.
    a->SetPressed(false);
    EXPECT_TRUE(a->Pressed());
    // A sibling still takes the latch over.
    b->SetPressed(true);
    EXPECT_FALSE(a->Pressed());
}

TEST_F(GraphicButtonTest, PressedNeedsAGroup) {
    TVeskSpeedButton* button = AddButton();
    // No group index has been set, so there is nothing to latch in and the assignment has no
    // effect on the property or the look.
    button->SetPressed(true);
    EXPECT_FALSE(button->Pressed());
    EXPECT_EQ(button->State(), bdsUp);
}

TEST_F(GraphicButtonTest, AllowAllUpReachesTheGroup) {
    TVeskSpeedButton* a = AddButton();
    TVeskSpeedButton* b = AddButton(50);
    TVeskSpeedButton* other = AddButton(100);
    a->SetGroupIndex(2);
    b->SetGroupIndex(2);
    other->SetGroupIndex(3);
    // The setting is shared by the group: changing it on one button changes it on those with the
    // same index, and group 3 is left as it was.
    a->SetAllowAllUp(true);
    EXPECT_TRUE(b->AllowAllUp());
    EXPECT_FALSE(other->AllowAllUp());
    a->SetAllowAllUp(false);
    EXPECT_FALSE(b->AllowAllUp());
}

TEST_F(GraphicButtonTest, RepeatsAtPressAfterDelayThenEveryInterval) {
    TVeskSpeedButton* button = AddButton();
    button->RepeatedClick = true;
    Mouse(*button, vcl::WM_LBUTTONDOWN, 5, 5);
    // The first click comes with the press itself, before any time has passed.
    EXPECT_EQ(clicks.size(), 1u);
    Advance(499);
    EXPECT_EQ(clicks.size(), 1u);
    // 499 + 1 completes the initial delay of 500 milliseconds. From there on a click follows every
    // 100.
    Advance(1);
    EXPECT_EQ(clicks.size(), 2u);
    Advance(100);
    Advance(100);
    EXPECT_EQ(clicks.size(), 4u);
    Mouse(*button, vcl::WM_LBUTTONUP, 5, 5);
    // The press has already clicked, so the release must not add one more.
    EXPECT_EQ(clicks.size(), 4u);
    // Ten further intervals pass without a click, so the release has stopped the timer.
    Advance(1000);
    EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(GraphicButtonTest, DoubleClickIsTwoClicksUnlessLatched) {
    TVeskSpeedButton* button = AddButton();
    int doubles = 0;
    button->OnDblClick = [&](vcl::TObject*) { ++doubles; };
    ClickAt(*button);
    // Windows sends this message in place of the second press. An unlatched button takes it as a
    // plain press, and the release after it completes the second click.
    Mouse(*button, vcl::WM_LBUTTONDBLCLK, 5, 5);
    Mouse(*button, vcl::WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(doubles, 0);

    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    ClickAt(*button);
    ASSERT_TRUE(button->Pressed());
    // On a latched button the same message raises OnDblClick.
    Mouse(*button, vcl::WM_LBUTTONDBLCLK, 5, 5);
    EXPECT_EQ(doubles, 1);
}

TEST_F(GraphicButtonTest, EnableChangesKeepTheLatch) {
    TVeskSpeedButton* button = AddButton();
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    button->SetPressed(true);
    button->SetEnabled(false);
    // Disabling changes the look but keeps the latch, so enabling again returns the button to the
    // down state without a new click.
    EXPECT_EQ(button->State(), bdsDisabledDown);
    button->SetEnabled(true);
    EXPECT_EQ(button->State(), bdsDown);
    // Released while enabled, so that the next disabling shows the plain disabled look.
    button->SetPressed(false);
    button->SetEnabled(false);
    EXPECT_EQ(button->State(), bdsDisabled);
    // A disabled button ignores presses.
    ClickAt(*button);
    EXPECT_TRUE(clicks.empty());
}

// An on/off switch as the options panel has it: on shows the tinted face, off the plain one.
TEST_F(GraphicButtonTest, LatchedSwitchShowsItsTintedFace) {
    TVeskSpeedButton* button = AddButton();
    button->SetBounds(0, 0, 170, 24);
    button->SetColor(vcl::clBtnFace);
    button->SetCaption("Shadows");
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    // Each call grabs the form anew, so the colour is always the current one. The point is on the
    // face, to the left of the caption.
    auto faceAt = [&] { return PixelAt(form->Grab(), 8, 12); };
    EXPECT_EQ(faceAt(), Rgb(vcl::clBtnFace));
    ClickAt(*button);
    ASSERT_TRUE(button->Pressed());
    EXPECT_EQ(faceAt(), LatchedFaceColor(bdsDown, vcl::clBtnFace));
    button->SetEnabled(false);
    // A switched-on button that is disabled keeps a tint, taken from its own state, and so can
    // still be told from one that is off.
    EXPECT_EQ(faceAt(), LatchedFaceColor(bdsDisabledDown, vcl::clBtnFace));
    button->SetEnabled(true);
    ClickAt(*button);
    EXPECT_EQ(faceAt(), Rgb(vcl::clBtnFace));
}

TEST_F(GraphicButtonTest, HoverWatchEndsTheHotLook) {
    TVeskSpeedButton* button = AddButton();
    Mouse(*button, vcl::WM_MOUSEMOVE, 5, 5);
    EXPECT_EQ(button->State(), bdsHot);
    // The watch has run once and found the cursor still over the button, so the look stays.
    Advance(100);
    EXPECT_EQ(button->State(), bdsHot);
    // The cursor leaves without any message to the button, as when it moves quickly to another
    // window. The watch has to notice this by itself on its next run.
    vcl::SetCursorPos(300, 150);
    Advance(100);
    EXPECT_EQ(button->State(), bdsUp);
}

// On an MDI form of an inactive application the look does not follow the mouse.
TEST_F(GraphicButtonTest, InactiveMdiFormKeepsTheState) {
    TVeskSpeedButton* button = AddButton();
    form->SetFormStyle(vcl::TFormStyle::fsMDIChild);
    // The test is about an inactive application, so it stops here if that does not hold.
    ASSERT_FALSE(vcl::Application->Active());
    Mouse(*button, vcl::WM_MOUSEMOVE, 5, 5);
    EXPECT_EQ(button->State(), bdsUp);
    form->SetFormStyle(vcl::TFormStyle::fsNormal);
    // On a normal form the same move does make the button hot, though the application is still
    // inactive.
    Mouse(*button, vcl::WM_MOUSEMOVE, 6, 5);
    EXPECT_EQ(button->State(), bdsHot);
}

TEST_F(GraphicButtonTest, DropDownMenuPlacementAndStates) {
    // The menu opens below the button or, with right set, beside it. The indent then moves it
    // along that edge: 7 to the right in the first case, 7 down in the second.
    const struct {
        bool right;
        int indent;
        vcl::TPoint offset; // from the button's top-left corner on the screen
    } cases[] = {
        {false, 0, {0, 45}},
        {false, 7, {7, 45}},
        {true, 0, {45, 0}},
        {true, 7, {45, 7}},
    };
    for (const auto& c : cases) {
        // Placed at 60 so that a position measured from the form and not from the button would
        // give wrong offsets. The queued press at x = 70 also falls on this button.
        TVeskSpeedButton* button = AddButton(60);
        vcl::TPopupMenu menu(nullptr);
        button->SetDropDownMenu(&menu);
        button->SetDropDownRight(c.right);
        button->SetDropDownIndent(c.indent);
        int dropDowns = 0;
        button->OnDropDown = [&](vcl::TObject*) { ++dropDowns; };
        vcl::TPoint at;
        uint8_t stateDuringMenu = 0;
        // The hook stands in for the menu: it records where and in which state the button opened
        // it, and returning null means that no item was chosen.
        vcl::SetPopupMenuHook([&](vcl::TPopupMenu&, vcl::TPoint At) -> vcl::TMenuItem* {
            at = At;
            stateDuringMenu = button->State();
            // A press made while the menu was open waits in the queue.
            vcl::PostMessage(form->Handle(), vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(70, 5));
            return nullptr;
        });
        // The press runs the whole menu before it returns, so the results can be checked without a
        // release.
        Mouse(*button, vcl::WM_LBUTTONDOWN, 5, 5);
        const vcl::TPoint origin = button->ClientToScreen({0, 0});
        EXPECT_EQ(at.X - origin.X, c.offset.X);
        EXPECT_EQ(at.Y - origin.Y, c.offset.Y);
        EXPECT_EQ(stateDuringMenu, bdsMenuOpen);
        // Once the menu has closed the button is hot and not up, because the cursor is still over
        // it.
        EXPECT_EQ(button->State(), bdsHot);
        EXPECT_EQ(dropDowns, 1);
        vcl::TMsg pending;
        // The press queued during the menu has been taken out. Left in the queue it would reach
        // the button and open the menu again at once.
        EXPECT_FALSE(vcl::PeekMessage(pending, form->Handle(), vcl::WM_MOUSEFIRST, vcl::WM_MOUSEWHEEL,
                                      vcl::PM_NOREMOVE));
        EXPECT_TRUE(clicks.empty());
        // The next case puts its button in the same place. Deleting this one here also means that
        // it goes before the menu it refers to.
        delete button;
    }
}

TEST_F(GraphicButtonTest, FreedMenuIsForgotten) {
    TVeskSpeedButton* button = AddButton();
    auto* menu = new vcl::TPopupMenu(nullptr);
    button->SetDropDownMenu(menu);
    delete menu;
    // The button is told when the menu is freed and clears its reference, so no pointer to the
    // dead menu is left.
    EXPECT_EQ(button->DropDownMenu(), nullptr);
    // With the menu gone a press is an ordinary click again.
    ClickAt(*button);
    EXPECT_EQ(clicks.size(), 1u);
}

// The action's image becomes the glyph, and goes when the action has none.
TEST_F(GraphicButtonTest, GlyphFromTheAction) {
    auto* images = new vcl::TImageList(form.get());
    images->SetSize(8, 8);
    vcl::TBitmap picture(8, 8);
    images->Add(&picture, nullptr);
    auto* actions = new vcl::TActionList(form.get());
    actions->SetImages(images);
    auto* action = new vcl::TAction(form.get());
    action->SetActionList(actions);
    action->SetImageIndex(0);
    TVeskSpeedButton* button = AddButton();
    // Linking the action is enough to bring the image over. The size of 8 and a compared pixel
    // show that it came from the list.
    button->SetAction(action);
    EXPECT_EQ(button->Glyph()->Width(), 8);
    EXPECT_EQ(Rgb(button->Glyph()->Canvas()->Pixels(0, 0)), Rgb(picture.Canvas()->Pixels(0, 0)));
    // The list holds a single image, at index 0, so index 3 has no picture and the glyph taken
    // earlier must go.
    action->SetImageIndex(3);
    EXPECT_TRUE(button->Glyph()->Empty());
}

TEST_F(GraphicButtonTest, AcceleratorClicksOrLatches) {
    TVeskSpeedButton* button = AddButton();
    button->SetCaption("&Go");
    form->Show();
    // The result 1 says that the key was used. The match ignores case: the caption marks a capital
    // G.
    EXPECT_EQ(button->Perform(vcl::CM_DIALOGCHAR, 'g'), 1);
    EXPECT_EQ(clicks.size(), 1u);
    // 0 leaves the key free for other controls.
    EXPECT_EQ(button->Perform(vcl::CM_DIALOGCHAR, 'x'), 0);
    // In a group the accelerator acts like a click on a latching button and presses it down.
    button->SetGroupIndex(4);
    button->Perform(vcl::CM_DIALOGCHAR, 'g');
    EXPECT_TRUE(button->Pressed());
    EXPECT_EQ(button->State(), bdsDown);
}

// ---- speed button --------------------------------------------------------------------

TEST_F(GraphicButtonTest, SpeedButtonStyleDecidesTransparency) {
    // Each row is a change of style, because the result depends on the old style too: leaving
    // ubsExplorer takes away the transparency that style brought.
    const struct {
        TVeskUserButtonStyle from, to;
        bool transparent;
    } cases[] = {
        {ubsWin40, ubsExplorer, true},
        {ubsExplorer, ubsWin40, false},
        {ubsWin40, ubsFlat, false},
        {ubsWin40, ubsOfficeTransp, true},
        {ubsOfficeTransp, ubsExplorerColored, true},
    };
    for (const auto& c : cases) {
        TVeskSpeedButton* button = AddButton();
        button->SetButtonStyle(c.from);
        button->SetButtonStyle(c.to);
        EXPECT_EQ(button->Transparent(), c.transparent) << int(c.from) << " -> " << int(c.to);
        // An opaque control promises to paint its whole area. The flag therefore has to move
        // against transparency, or the background would not be drawn behind a transparent button.
        EXPECT_EQ(button->ControlStyle.Contains(vcl::TControlStyleFlag::csOpaque), !c.transparent);
        delete button;
    }
    // A transparent button made so by hand keeps it under a plain style.
    TVeskSpeedButton* button = AddButton();
    // Neither style involved here sets transparency, so changing the style must not undo what was
    // set by hand.
    button->SetTransparent(true);
    button->SetButtonStyle(ubsFlat);
    EXPECT_TRUE(button->Transparent());
}

TEST_F(GraphicButtonTest, SpeedButtonShadedGlyphStyles) {
    TVeskSpeedButton* button = AddButton();
    for (auto style : {ubsFlatUnColored, ubsNavigator, ubsExplorer, ubsFlat, ubsCorvane}) {
        button->SetButtonStyle(style);
        const bool shaded = style == ubsFlatUnColored || style == ubsNavigator || style == ubsExplorer;
        // The three shaded styles select glyph style 1, the others 0. Going back and forth in one
        // loop shows that the value is reset too.
        EXPECT_EQ(button->GlyphObject()->Style(), shaded ? 1 : 0) << int(style);
    }
    // Shaded until hot: the up state shows another image than the hot one.
    vcl::TBitmap glyph(16, 16);
    glyph.Canvas()->Brush()->SetColor(vcl::clRed);
    glyph.Canvas()->FillRect({2, 2, 14, 14});
    button->SetGlyph(&glyph);
    button->SetButtonStyle(ubsFlatUnColored);
    // The glyph object hands out an index for each state. Different indexes mean that up and hot
    // are drawn from different images.
    EXPECT_NE(button->GlyphObject()->GetGlyphIndex(bdsUp), button->GlyphObject()->GetGlyphIndex(bdsHot));
    button->SetButtonStyle(ubsFlat);
    // With a plain style both states share one image.
    EXPECT_EQ(button->GlyphObject()->GetGlyphIndex(bdsUp), button->GlyphObject()->GetGlyphIndex(bdsHot));
}

TEST_F(GraphicButtonTest, ComboPartWidensTheButton) {
    auto* button = new TVeskSpeedButton(form.get());
    button->SetParent(form.get());
    EXPECT_EQ(button->Width(), 23);
    button->SetDropDownCombo(true);
    // The default arrow part adds 12 to the 23 of the plain button.
    EXPECT_EQ(button->Width(), 35);
    button->SetDropDownComboWidth(20);
    // The new width replaces the old part and is not added to it: 23 + 20 = 43.
    EXPECT_EQ(button->Width(), 43);
    button->SetDropDownCombo(false);
    EXPECT_EQ(button->Width(), 23);
    // While the combo part is off its width is merely stored, and the button keeps its size.
    button->SetDropDownComboWidth(12);
    EXPECT_EQ(button->Width(), 23);
}

TEST_F(GraphicButtonTest, PressOnComboArrowOpensTheMenu) {
    TVeskSpeedButton* button = AddButton();
    vcl::TPopupMenu menu(nullptr);
    button->SetDropDownMenu(&menu);
    button->SetDropDownCombo(true);
    ASSERT_TRUE(button->ComboActive());
    int popups = 0;
    vcl::SetPopupMenuHook([&](vcl::TPopupMenu&, vcl::TPoint) -> vcl::TMenuItem* {
        ++popups;
        return nullptr;
    });
    // The button is now 45 + 12 = 57 wide, so x = 10 is on the main part, which clicks although a
    // menu is attached.
    ClickAt(*button, 10, 5);
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(clicks.size(), 1u);
    // x = 54 falls in the last 12 pixels, the arrow part. It opens the menu and raises no click,
    // so the count stays at 1.
    ClickAt(*button, button->Width() - 3, 5);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(GraphicButtonTest, LegacyStyleProperty) {
    // The older names with XP in them stand for two settings at once: a present style and the
    // CtlXP switch. A name that is still in use, such as ubsFlat, sets the style alone.
    const struct {
        const char* ident;
        TVeskUserButtonStyle style;
        bool ctlXP;
    } cases[] = {
        {"ubsWinXPTool", ubsExplorer, true},
        {"ubsWinXPCombo", ubsCombo, true},
        {"ubsWinXP", ubsWin40, true},
        {"ubsFlat", ubsFlat, false},
    };
    for (const auto& c : cases) {
        TVeskSpeedButton button(nullptr);
        // Switched off first, so that a true value below can only have come from the property that
        // was read.
        button.SetCtlXP(false);
        ReadProperties(button, [&](vcl::TWriter& w) {
            // The value is written under the name Style, while the button's own property is
            // ButtonStyle. Reading has to translate it.
            w.WritePropName("Style");
            w.WriteIdent(c.ident);
        });
        EXPECT_EQ(button.ButtonStyle(), c.style) << c.ident;
        EXPECT_EQ(button.GetCtlXP(), c.ctlXP) << c.ident;
    }
}

TEST_F(GraphicButtonTest, SpeedButtonPropertiesRoundTrip) {
    TVeskSpeedButton source(nullptr);
    source.SetButtonStyle(ubsCorvane);
    source.SetGroupIndex(30);
    source.SetAllowAllUp(true);
    source.RepeatingDelay = 300;
    source.SetDropDownComboWidth(16);
    TVeskSpeedButton copy(nullptr);
    // The copy starts from defaults, so each value compared below has made the whole way through
    // the stream.
    CopyThroughStream(source, copy);
    EXPECT_EQ(copy.ButtonStyle(), ubsCorvane);
    EXPECT_EQ(copy.GroupIndex(), 30);
    EXPECT_TRUE(copy.AllowAllUp());
    EXPECT_EQ(copy.RepeatingDelay, 300);
    EXPECT_EQ(copy.DropDownComboWidth(), 16);
}

} // namespace
