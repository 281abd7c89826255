// The check box: the glyph cell for every condition, toggling by click, Space and the
// accelerator (with and without ReadOnly), which events a state change fires, image-list
// strips, auto size and the focus frame.
#include "library_fixture.h"
#include "pixels.h"

#include "widgets/buttons/vesk_check_box.h"
#include "widgets/lists/vesk_bitmap_list.h"

#include "vcl/actions.h"
#include "vcl/forms.h"
#include "vcl/messages.h"
#include "vcl/virtual_keys.h"
#include "vcl_testing/message_wait.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgets;
using namespace widgets::testing;
using vcl::TCheckBoxState;

namespace {

// Conditions of a glyph-index case.
enum : unsigned {
    // Each condition has a bit of its own so that a case can combine them with |.
    kPressed = 1,
    kFlat = 2,
    kHot = 4,
    kFocused = 8,
    kThemed = 16,
    kList = 32,
    kDown = 64,
    kDisabled = 128,
};

// Conditions are given as departures from a plain enabled box, so 0 means enabled and at rest.
// GlyphCount is the number of check states the strip has pictures for.
TCheckGlyphFacts Facts(int State, unsigned Conditions, int GlyphCount = 3) {
    TCheckGlyphFacts f;
    f.State = State;
    f.GlyphCount = GlyphCount;
    f.Enabled = !(Conditions & kDisabled);
    f.Pressed = Conditions & kPressed;
    f.Flat = Conditions & kFlat;
    f.MouseOver = Conditions & kHot;
    f.Focused = Conditions & kFocused;
    f.Themed = Conditions & kThemed;
    f.ListGlyph = Conditions & kList;
    f.DownGlyph = Conditions & kDown;
    return f;
}

TEST(CheckGlyphIndex, CellForEveryCondition) {
    // With three states a row has six cells, and the index is row * 6 + state * 2, plus 1 when
    // disabled. Grayed, flat and pressed with a down row is 2 * 6 + 2 * 2 = 16. A state the strip
    // lacks falls back to its last one: grayed with two states counts as checked and gives 2.
    // Focus lifts a flat box out of the resting row, but not when it is themed.
    const struct {
        const char* what;
        TCheckGlyphFacts facts;
        int index;
    } cases[] = {
        {"unchecked", Facts(0, 0), 0},
        {"unchecked disabled", Facts(0, kDisabled), 1},
        {"checked", Facts(1, 0), 2},
        {"checked disabled", Facts(1, kDisabled), 3},
        {"grayed", Facts(2, 0), 4},
        {"grayed disabled", Facts(2, kDisabled), 5},
        // Pressed moves a row only for the theme's glyphs or a list strip with a pressed row.
        {"pressed, own strip", Facts(1, kPressed), 2},
        {"pressed, themed", Facts(1, kPressed | kThemed), 8},
        {"pressed, list without down row", Facts(1, kPressed | kList), 2},
        {"pressed, list with down row", Facts(1, kPressed | kList | kDown), 8},
        // Flat: the resting row unless hot or focused; pressed moves two rows.
        {"flat at rest", Facts(0, kFlat), 6},
        {"flat under the mouse", Facts(0, kFlat | kHot), 0},
        {"flat focused", Facts(0, kFlat | kFocused), 0},
        {"flat pressed with down row", Facts(2, kFlat | kPressed | kHot | kList | kDown), 16},
        {"flat themed focused, mouse gone", Facts(0, kFlat | kThemed | kFocused), 6},
        // Pressed, flat and themed with the mouse gone: beyond the theme's table.
        {"flat themed pressed, mouse gone", Facts(0, kFlat | kThemed | kPressed), 18},
        // A two-state strip shows grayed as checked.
        {"grayed with two states", Facts(2, 0, 2), 2},
        {"checked with one state", Facts(1, kDisabled, 1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckGlyphIndex(c.facts), c.index);
    }
    // The flat table has three rows, cells 0 to 17, so 18 has no theme state and yields 0.
    EXPECT_EQ(CheckGlyphThemeState(18, true), 0);
}

TEST(CheckGlyphThemeState, RowsAreHotNormalPressed) {
    // The theme counts from 1 with four states for each check state: normal, hot, pressed,
    // disabled. Flat index 14 is row 2, cell 2, that is checked and pressed: 4 + 3 = 7. A disabled
    // cell gives the same state in every row, as 5 and 17 both give 12. Without flat, row 0 is
    // normal and not hot, and index 12 has no state.
    const struct {
        int index;
        bool flat;
        int state;
    } cases[] = {
        {0, true, 2},  {1, true, 4},  {2, true, 6},  {5, true, 12},  {0, false, 1},  {3, false, 8},
        {4, false, 9}, {12, true, 3}, {14, true, 7}, {16, true, 11}, {17, true, 12}, {12, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(CheckGlyphThemeState(c.index, c.flat), c.state);
    }
}

// Records CM_CHANGED from its children.
class ChangeHost : public vcl::TCustomControl {
public:
    using vcl::TCustomControl::TCustomControl;
    int changed = 0;
    // Counts the message and then passes it on, so that the host still behaves as a normal
    // control.
    void WndProc(vcl::TMessage& Message) override {
        if (Message.Msg == vcl::CM_CHANGED)
            ++changed;
        vcl::TCustomControl::WndProc(Message);
    }

protected:
    // A plain white background lets the pixel tests tell the glyph, text and focus frame from what
    // lies behind them.
    void Paint() override {
        Canvas()->Brush()->SetColor(vcl::clWhite);
        Canvas()->FillRect(ClientRect());
    }
};

// The form owns the host and the box, but the box's parent is the host, which is therefore the one
// to receive its change messages. The events vector records the order in which the handlers fire.
class CheckBoxTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form.SetBounds(0, 0, 320, 200);
        host = new ChangeHost(&form);
        host->SetParent(&form);
        host->SetBounds(0, 0, 320, 200);
        box = new TVeskCheckBox(&form);
        box->SetParent(host);
        box->SetBounds(10, 10, 150, 20);
        box->SetCaption("&Sound");
        box->SetColor(vcl::clWhite);
        box->OnClick = [this](vcl::TObject*) { events.push_back("click"); };
        box->OnChange = [this](vcl::TObject*) { events.push_back("change"); };
        form.Show();
        // Lets the messages caused by showing the form run before a test starts sending its own.
        vcl::testing::ProcessMessages();
    }
    // Perform delivers the messages directly, so the click has been dealt with when this returns.
    // The point (5, 5) lies inside the 150 by 20 box for both, since a press and release there is
    // what makes a click.
    void Click() {
        box->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(5, 5));
        box->Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(5, 5));
    }
    void Space() { box->Perform(vcl::WM_KEYDOWN, vcl::VK_SPACE, 0); }
    // Sent to the form and not to the box, so the test covers the search for the control whose
    // caption marks the letter. The result is 1 when some control took it.
    int Accelerator() { return static_cast<int>(form.Perform(vcl::CM_DIALOGCHAR, 's', 0)); }

    vcl::TForm form{nullptr};
    ChangeHost* host = nullptr;
    TVeskCheckBox* box = nullptr;
    std::vector<std::string> events;
};

TEST_F(CheckBoxTest, ClickCyclesTheStates) {
    using S = TCheckBoxState;
    const struct {
        bool allowGrayed;
        std::vector<S> cycle;
    } cases[] = {
        {false, {S::cbChecked, S::cbUnchecked, S::cbChecked}},
        {true, {S::cbGrayed, S::cbChecked, S::cbUnchecked, S::cbGrayed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowGrayed);
        // Each case begins unchecked, whatever the one before left behind; the first one ends
        // checked.
        box->SetState(S::cbUnchecked);
        box->SetAllowGrayed(c.allowGrayed);
        for (S expected : c.cycle) {
            Click();
            EXPECT_EQ(box->State(), expected);
        }
    }
    // Nothing in this test sets the focus, so it came with the click.
    EXPECT_TRUE(box->Focused());
}

TEST_F(CheckBoxTest, SpaceAndAcceleratorToggle) {
    box->SetFocus();
    Space();
    EXPECT_TRUE(box->Checked());
    // The key toggles without firing OnClick.
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));
    // The focus is moved away so that its return to the box can be put down to the accelerator.
    host->SetFocus();
    EXPECT_EQ(Accelerator(), 1);
    EXPECT_TRUE(box->Focused());
    EXPECT_FALSE(box->Checked());
    // Another letter is not the box's.
    EXPECT_EQ(box->Perform(vcl::CM_DIALOGCHAR, 'x', 0), 0);
}

TEST_F(CheckBoxTest, ReadOnlyKeepsItsStateButClicks) {
    box->SetReadOnly(true);
    Click();
    EXPECT_FALSE(box->Checked());
    // The click is still reported while OnChange stays silent, because the state did not change.
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
    // The parent is told of the click even though the state stayed the same, so a host must not
    // take this message as proof of a new state.
    EXPECT_EQ(host->changed, 1);
    Space();
    EXPECT_FALSE(box->Checked());
    host->SetFocus();
    // A read-only box still claims its accelerator and takes the focus; only the toggling is left
    // out.
    EXPECT_EQ(Accelerator(), 1);
    EXPECT_TRUE(box->Focused());
    EXPECT_FALSE(box->Checked());
}

TEST_F(CheckBoxTest, CheckedAndStateFireTheirEvents) {
    box->SetChecked(true);
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));
    EXPECT_EQ(host->changed, 1);
    // Setting the value it already has notifies nobody, which keeps handlers that write the value
    // back from looping.
    box->SetChecked(true);
    EXPECT_EQ(host->changed, 1);
    events.clear();
    box->SetState(TCheckBoxState::cbGrayed);
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));
    // The count stays at 1: SetState fires OnChange but, unlike SetChecked, does not notify the
    // parent.
    EXPECT_EQ(host->changed, 1);
}

TEST_F(CheckBoxTest, ActionCarriesChecked) {
    vcl::TAction action(nullptr);
    action.SetChecked(true);
    box->SetAction(&action);
    EXPECT_TRUE(box->Checked());
    action.SetChecked(false);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(events, (std::vector<std::string>{"change", "change"}));
    // The action is a local object and dies before the fixture's box, so the link is cut first.
    box->SetAction(nullptr);
}

TEST_F(CheckBoxTest, StateBeforeAParentMakesNoWindow) {
    TVeskCheckBox loose(nullptr);
    loose.SetChecked(true);
    // A control without a parent has no window to live in, so the state has to be stored without
    // asking for a handle.
    EXPECT_FALSE(loose.HandleAllocated());
    EXPECT_TRUE(loose.Checked());
}

TEST_F(CheckBoxTest, OwnStripShowsTheMarkOfTheState) {
    // Counts dark pixels inside the glyph, leaving out 3 pixels on each side so that the box's
    // frame does not count as part of the mark. A glyph 13 wide is examined over 7 columns.
    auto ink = [this] {
        const QImage shot = box->Grab();
        const vcl::TRect g = box->GlyphRect();
        int dark = 0;
        for (int y = g.Top + 3; y < g.Bottom - 3; ++y)
            for (int x = g.Left + 3; x < g.Right - 3; ++x)
                dark += qGray(shot.pixel(x, y)) < 80;
        return dark;
    };
    box->Repaint();
    EXPECT_EQ(box->GlyphWidth(), 13);
    const int unchecked = ink();
    // Only the glyph is redrawn, at once.
    box->SetChecked(true);
    // There is no Repaint between the change and this check, so the new mark has to appear through
    // SetChecked alone.
    EXPECT_GT(ink(), unchecked + 5);
    box->SetFlat(true);
    box->Repaint();
    EXPECT_EQ(box->GlyphWidth(), 13);
    EXPECT_GT(ink(), unchecked + 5);
}

TEST_F(CheckBoxTest, ListStripWithTwoStates) {
    // Four cells of 8 x 8: unchecked, disabled, checked, disabled.
    const vcl::TColor colours[4] = {vcl::clRed, vcl::clGray, vcl::clBlue, vcl::clSilver};
    vcl::TBitmap strip(32, 8);
    for (int i = 0; i < 4; ++i) {
        strip.Canvas()->Brush()->SetColor(colours[i]);
        strip.Canvas()->FillRect({i * 8, 0, i * 8 + 8, 8});
    }
    // The form owns the list, so it is freed with the form and outlives this function, as the box
    // still refers to it.
    auto* list = new TVeskBitmapList(&form);
    list->GetItem(list->Add(nullptr))->SetBitmap(&strip);
    // The number of glyphs cannot go below 1; a 0 is raised to it.
    box->SetGlyphNumber(0);
    EXPECT_EQ(box->GlyphNumber(), 1);
    box->SetGlyphNumber(2);
    box->SetImageList(list);
    box->SetState(TCheckBoxState::cbGrayed);
    box->Repaint();
    EXPECT_EQ(box->GlyphWidth(), 8);
    // The strip has no grayed cells, so grayed uses the checked one: cell 2, columns 16 to 23,
    // which is blue.
    EXPECT_EQ(box->GlyphIndex(), 2);
    const vcl::TRect g = box->GlyphRect();
    EXPECT_EQ(PixelAt(box->Grab(), g.Left + 4, g.Top + 4), Rgb(vcl::clBlue));
}

TEST_F(CheckBoxTest, AutoSizeFollowsTheCaptionNotTheAlignment) {
    box->SetAutoSize(true);
    const int width = box->Width(), height = box->Height();
    EXPECT_GT(width, 13 + 4);
    EXPECT_GE(height, 13);
    // Each pass sets a different alignment, so the size is worked out again and must come to the
    // same result.
    for (TVeskAlignment a : {agCenter, agBottomRight, agTopLeft}) {
        box->Alignment()->SetAlignment(a);
        EXPECT_EQ(box->Width(), width);
        EXPECT_EQ(box->Height(), height);
    }
    EXPECT_EQ(box->Alignment()->Alignment(), agTopLeft);
    // A multi-line caption wraps at the width it has; a single line widens the box.
    box->SetCaption("&Sound and music");
    EXPECT_EQ(box->Width(), width);
    EXPECT_GT(box->Height(), height);
    box->SetMultiLine(false);
    EXPECT_GT(box->Width(), width);
    // Back on one line, the box has the height of the short caption again and grows sideways
    // instead.
    EXPECT_EQ(box->Height(), height);
    box->Font()->SetSize(20);
    EXPECT_GT(box->Height(), height);
}

TEST_F(CheckBoxTest, FocusFrameIsDottedInFocusColor) {
    box->SetUseFocusColor(true);
    box->SetFocusColor(vcl::clRed);
    box->SetFocus();
    box->Repaint();
    const QImage focused = box->Grab();
    const vcl::TRect t = box->TextRect();
    int red = 0, gaps = 0;
    // The row just above the text carries the top edge of the frame. Asking for more than a third
    // red and more than a third not red rules out both a missing frame and a solid one.
    for (int x = t.Left; x < t.Right; ++x) {
        const bool on = PixelAt(focused, x, t.Top - 1) == vcl::clRed;
        red += on;
        gaps += !on;
    }
    EXPECT_GT(red, t.Width() / 3);
    EXPECT_GT(gaps, t.Width() / 3);

    // The box keeps the focus and the red FocusColor stays set, so only the switch decides whether
    // the colour is used.
    box->SetUseFocusColor(false);
    box->Repaint();
    const QImage plain = box->Grab();
    for (int x = t.Left; x < t.Right; ++x)
        ASSERT_NE(PixelAt(plain, x, t.Top - 1), vcl::clRed);
}

} // namespace
