// The owner-drawn push button: draw state and face flags, the drop-down after OnClick,
// repeats while the mouse is over it, the rotated-font rule, glyph sources and the legacy
// style properties.
#include "library_fixture.h"
#include "property_stream.h"

#include "widgets/buttons/vesk_custom_button.h"
#include "widgets/lists/vesk_bitmap_list.h"

#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/messages.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace widgets;
using namespace widgets::testing;

namespace {

// Each test gets its own form and button, and the button's OnClick logs "click". Tests compare the
// order or the number of entries in events, so other handlers that matter to a test push into the
// same vector.
class CustomButtonTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form = std::make_unique<vcl::TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        // The form owns the button, so the raw pointer dies with form.reset() and no test may
        // delete it.
        button = new TVeskButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(20, 20, 75, 25);
        button->Handle(); // the owner-drawn window
        button->OnClick = [this](vcl::TObject*) { events.push_back("click"); };
    }
    // The hook has to go first: the menu test installs a lambda that captures its locals by
    // reference, and those are gone by the time this runs. The form, and the button with it, is
    // destroyed before the base fixture is taken down.
    void TearDown() override {
        vcl::SetPopupMenuHook(nullptr);
        form.reset();
        LibraryTest::TearDown();
    }
    // Paints once into a bitmap of the button's own size, 75 by 25, and only then reads
    // DrawState(), because the state depends on the item flags handed to the paint as well as on
    // the mouse. With the mouse over the button, ItemState 0 gives 2 and ODS_SELECTED gives 4.
    uint8_t PaintedState(vcl::UINT ItemState) {
        vcl::TBitmap surface(75, 25);
        vcl::TDrawItemStruct item;
        item.ItemState = ItemState;
        item.hDC = surface.Canvas();
        button->Perform(vcl::CN_DRAWITEM, 0, reinterpret_cast<vcl::LPARAM>(&item));
        return button->DrawState();
    }
    // The point (5, 5) lies inside the button, but the message alone is not relied on to mark the
    // mouse as over it; tests that need this send CM_MOUSEENTER first.
    void Press() { button->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(5, 5)); }
    void Release() { button->Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(5, 5)); }

    std::unique_ptr<vcl::TForm> form;
    TVeskButton* button = nullptr;
    std::vector<std::string> events;
};

// The flags add up: 0x01 is in all rows, ODS_FOCUS adds 0x02, the active default 0x20 and the
// mouse 0x40, so focus plus default gives 0x23. ODS_SELECTED turns state 2 into 4 but leaves the
// flags at 0x41. In the disabled row the state is 1 whatever the item says, and the default bit is
// dropped.
TEST_F(CustomButtonTest, DrawStateAndFaceFlags) {
    const struct {
        bool enabled, over, activeDefault;
        vcl::UINT itemState;
        uint8_t state;
        uint16_t flags;
    } cases[] = {
        {true, false, false, 0, 0, 0x01},
        {true, true, false, 0, 2, 0x41},
        {true, true, false, vcl::ODS_SELECTED, 4, 0x41},
        {true, false, true, vcl::ODS_FOCUS, 0, 0x23},
        {true, false, true, 0, 0, 0x21},
        {true, false, false, vcl::ODS_FOCUS, 0, 0x03},
        {false, false, true, vcl::ODS_SELECTED, 1, 0x01},
    };
    for (const auto& c : cases) {
        button->SetEnabled(c.enabled);
        button->Perform(c.over ? vcl::CM_MOUSEENTER : vcl::CM_MOUSELEAVE);
        // The message names the control that now has the focus. Passing the button makes it the
        // active default and passing null takes that away, so a row does not inherit the setting
        // of the row before.
        form->Perform(vcl::CM_FOCUSCHANGED, 0,
                      reinterpret_cast<vcl::LPARAM>(c.activeDefault ? button : nullptr));
        EXPECT_EQ(PaintedState(c.itemState), c.state);
        EXPECT_EQ(button->FaceFlags(c.itemState), c.flags);
    }
    // Leaving resets the state at once.
    button->SetEnabled(true);
    button->Perform(vcl::CM_MOUSEENTER);
    // This paint leaves the state at 2, so the 0 expected below can only come from the mouse
    // leaving, as no further paint happens in between.
    PaintedState(0);
    button->Perform(vcl::CM_MOUSELEAVE);
    EXPECT_EQ(button->DrawState(), 0);
}

// One Click() runs OnClick, then OnDropDown, then the menu. While a menu is attached the form's
// ModalResult stays mrNone, although the button carries mrOk; otherwise opening the menu would
// close a modal dialog.
TEST_F(CustomButtonTest, MenuOpensAfterOnClickAndKeepsAModalFormOpen) {
    button->ModalResult = vcl::mrOk;
    vcl::TPopupMenu menu(nullptr);
    button->SetDropDownMenu(&menu);
    button->OnDropDown = [this](vcl::TObject*) { events.push_back("dropdown"); };
    vcl::TPoint at;
    bool downDuringMenu = false;
    // The hook is called in place of a real popup and returns no item. Down() and MenuShowing()
    // have to be sampled in here, since both are false again once Click() returns.
    vcl::SetPopupMenuHook([&](vcl::TPopupMenu&, vcl::TPoint At) -> vcl::TMenuItem* {
        events.push_back("popup");
        at = At;
        downDuringMenu = button->Down() && button->MenuShowing();
        return nullptr;
    });
    button->DropDownIndent = 4;
    button->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"click", "dropdown", "popup"}));
    EXPECT_EQ(form->ModalResult, vcl::mrNone);
    EXPECT_TRUE(downDuringMenu);
    EXPECT_FALSE(button->Down());
    EXPECT_FALSE(button->MenuShowing());
    // The menu opens below the button: x is the DropDownIndent of 4 and y the height of 25. With
    // DropDownRight the roles swap, and it opens at the right edge, x 75, with the indent as y.
    EXPECT_EQ(at, button->ClientToScreen({4, 25}));

    button->DropDownRight = true;
    button->Click();
    EXPECT_EQ(at, button->ClientToScreen({75, 4}));

    // Without a menu the same click does set the form's ModalResult. OnDropDown is still assigned
    // but must stay silent, so the log holds "click" alone.
    button->SetDropDownMenu(nullptr);
    events.clear();
    button->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
    EXPECT_EQ(form->ModalResult, vcl::mrOk);
}

// The press stays held while the mouse leaves and returns. The 300 ms outside add no click, and
// 100 ms after the return the third one is there, so leaving pauses the repeat and does not end
// it.
TEST_F(CustomButtonTest, RepeatsOnlyWhileTheMouseIsOver) {
    button->RepeatedClick = true;
    button->Perform(vcl::CM_MOUSEENTER);
    Press();
    Advance(500);
    EXPECT_EQ(events.size(), 1u);
    Advance(100);
    EXPECT_EQ(events.size(), 2u);
    button->Perform(vcl::CM_MOUSELEAVE);
    Advance(300);
    EXPECT_EQ(events.size(), 2u);
    button->Perform(vcl::CM_MOUSEENTER);
    Advance(100);
    EXPECT_EQ(events.size(), 3u);
    Release();
    // The count is taken after the release, so a click fired by the release itself would not
    // matter; only a repeat that goes on afterwards fails the check.
    const size_t released = events.size();
    Advance(1000);
    EXPECT_EQ(events.size(), released);

    // Hiding stops a running repeat.
    Press();
    // Without this assertion the check after Hide() would also pass if the repeat had never
    // started. The mouse is still over the button from the steps above, so Hide() has to clear
    // that as well.
    ASSERT_TRUE(button->IsRepeating());
    button->Hide();
    EXPECT_FALSE(button->IsRepeating());
    EXPECT_FALSE(button->MouseOver());
}

// Windows sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN. A button that handled only
// the latter would ignore every second press of a fast series.
TEST_F(CustomButtonTest, DoubleClickIsASecondPress) {
    button->RepeatedClick = true;
    button->Perform(vcl::CM_MOUSEENTER);
    Press();
    Release();
    EXPECT_FALSE(button->IsRepeating());
    button->Perform(vcl::WM_LBUTTONDBLCLK, vcl::MK_LBUTTON, vcl::MakeLParam(5, 5));
    EXPECT_TRUE(button->IsRepeating());
    EXPECT_TRUE(button->Down());
}

// GDI cannot rotate bitmap fonts such as MS Sans Serif. The setter called last wins: setting an
// angle replaces the font by Arial, which also ends ParentFont, while choosing a bitmap font
// afterwards puts the angle back to 0.
TEST_F(CustomButtonTest, RotatedCaptionNeedsATrueTypeFont) {
    button->Font()->SetName("MS Sans Serif");
    button->FontFX()->SetAngle(90);
    EXPECT_EQ(button->Font()->Name(), "Arial");
    EXPECT_EQ(button->FontFX()->Angle(), 90);
    EXPECT_FALSE(button->ParentFont());
    button->Font()->SetName("Small Fonts");
    EXPECT_EQ(button->FontFX()->Angle(), 0);
}

TEST_F(CustomButtonTest, GlyphAndImageListExcludeEachOther) {
    TVeskBitmapList* list = new TVeskBitmapList(form.get());
    vcl::TBitmap picture(6, 6);
    list->GetItem(list->Add(nullptr))->SetBitmap(&picture);
    button->SetImageList(list);
    // The list's first picture is shown as soon as the list is attached, before an index has been
    // set.
    EXPECT_EQ(button->Glyph()->Width(), 6);
    button->SetImageByIndex(0, -1);
    EXPECT_EQ(button->ImageIndex(), 0);
    EXPECT_EQ(button->Glyph()->Width(), 6);

    vcl::TBitmap own(9, 9);
    // A glyph of the button's own detaches the list; the widths 6 and 9 tell the two sources
    // apart.
    button->SetGlyph(&own);
    EXPECT_EQ(button->ImageList(), nullptr);
    EXPECT_EQ(button->Glyph()->Width(), 9);

    button->SetImageList(list);
    // The list is deleted while the button still refers to it. The reference must be cleared, and
    // the glyph ends up empty: the earlier 9 pixel picture does not come back.
    delete list;
    EXPECT_EQ(button->ImageList(), nullptr);
    EXPECT_TRUE(button->Glyph()->Empty());
}

// Reads one identifier property into the button.
void ReadIdent(vcl::TPersistent& Target, const char* Name, const char* Ident) {
    vcl::TMemoryStream stream;
    {
        // The inner block ends the writer's life before the stream is read, because a TWriter
        // buffers its output and flushes it when destroyed.
        vcl::TWriter writer(stream);
        writer.WritePropName(Name);
        writer.WriteIdent(Ident);
        // ReadProperties goes on until it meets the end of the list, so the marker has to follow
        // the single property.
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    vcl::TReader reader(stream);
    reader.ReadProperties(&Target);
}

TEST_F(CustomButtonTest, LegacyStyleProperties) {
    const struct {
        const char* name;
        const char* ident;
        TVeskUserButtonStyle style;
        bool ctlXP;
    } cases[] = {
        {"Style", "nbsAutoDetect", ubsWin40, false}, {"Style", "nbsWin31", ubsWin40, false},
        {"Style", "nbsWin40", ubsCorvane, false},    {"ExtStyle", "ubsWinXPTool", ubsExplorer, true},
        {"ExtStyle", "ubsOffice", ubsOffice, false},
    };
    for (const auto& c : cases) {
        TVeskCustomButton target(nullptr);
        target.SetCtlXP(false);
        // ubsFlat is not among the expected styles and CtlXP starts false, so an identifier that
        // was ignored cannot pass. "ubsWinXPTool" sets two properties at once, the style
        // ubsExplorer and CtlXP.
        target.SetButtonStyle(ubsFlat);
        ReadIdent(target, c.name, c.ident);
        EXPECT_EQ(target.ButtonStyle(), c.style) << c.name << " " << c.ident;
        EXPECT_EQ(target.GetCtlXP(), c.ctlXP) << c.name << " " << c.ident;
    }
}

// A property missing from the stream leaves the copy at its constructed value, so a check proves
// something only where the source value differs from that default. Keep this in mind when adding
// properties.
TEST_F(CustomButtonTest, PropertiesRoundTrip) {
    TVeskButton source(nullptr);
    source.SetButtonStyle(ubsOffice);
    source.SetCtlXP(false);
    source.RepeatedClick = true;
    source.RepeatingInterval = 50;
    source.DropDownRight = true;
    source.ButtonLayout()->SetArrow(true);
    vcl::TBitmap glyph(12, 12);
    source.SetGlyph(&glyph);
    TVeskButton copy(nullptr);
    CopyThroughStream(source, copy);
    EXPECT_EQ(copy.ButtonStyle(), ubsOffice);
    EXPECT_FALSE(copy.GetCtlXP());
    EXPECT_TRUE(copy.RepeatedClick);
    EXPECT_EQ(copy.RepeatingInterval, 50);
    EXPECT_TRUE(copy.DropDownRight);
    EXPECT_TRUE(copy.ButtonLayout()->Arrow());
    EXPECT_EQ(copy.Glyph()->Width(), 12);
}

// ubsWin40 comes last on purpose of the check: the glyph style has to return from 1 to 0, not
// merely start at 0.
TEST_F(CustomButtonTest, ShadedGlyphStyles) {
    for (auto style : {ubsFlatUnColored, ubsNavigator, ubsExplorer, ubsWin40}) {
        button->SetButtonStyle(style);
        EXPECT_EQ(button->GlyphObject()->Style(), style == ubsWin40 ? 0 : 1);
    }
}

} // namespace
