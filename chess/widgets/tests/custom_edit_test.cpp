// The single-line edit: password display, scrolling, caret placement by alignment, hit
// testing, the custom buttons' room, auto size, the legacy button style and the painted
// selection.
#include "edit_fixture.h"
#include "pixels.h"
#include "property_stream.h"

#include "widgets/edits/vesk_edit.h"

#include "vcl/caret.h"
#include "vcl/dialogs.h"
#include "vcl/virtual_keys.h"
#include "vcl_testing/message_wait.h"

#include <gtest/gtest.h>

using namespace widgets;
using namespace widgets::testing;

namespace {

using Edit = Scripted<TVeskEdit>;

// Right and Bottom are exclusive, as usual for a TRect. The rectangle is in image coordinates, so
// callers add the client offset to client positions.
int CountColor(const QImage& Image, vcl::TRect R, vcl::TColor Color) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            n += PixelAt(Image, x, y) == Color ? 1 : 0;
    return n;
}

class CustomEditTest : public EditFormTest {
protected:
    void SetUp() override {
        EditFormTest::SetUp();
        edit = Place<Edit>({10, 10, 110, 31});
        edit->Handle();
    }
    // The queue is run because part of a focus change is posted. ASSERT_TRUE leaves only this
    // helper: the calling test goes on after a failure.
    void Focus() {
        edit->SetFocus();
        vcl::testing::ProcessMessages();
        ASSERT_TRUE(edit->Focused());
    }
    // EXPECT_TRUE is used because the ASSERT macros need a function returning void. The edit has a
    // caret only while focused, so call Focus() first; the test for leaving asks GetCaretInfo
    // itself, since it expects a failure.
    vcl::TCaretInfo CaretInfo() {
        vcl::TCaretInfo info;
        EXPECT_TRUE(vcl::GetCaretInfo(edit->Handle(), info));
        return info;
    }
    // The canvas keeps whichever font it was given last, so the edit's font is selected before
    // measuring.
    int32_t CharWidth(const char* Text) {
        edit->Canvas()->SetFont(edit->Font());
        return edit->Canvas()->TextWidth(Text);
    }
    Edit* edit = nullptr;
};

TEST_F(CustomEditTest, PasswordShowsOneCharacterEachAndKeepsTheClipboardOut) {
    edit->SetText("secret");
    edit->SetPasswordChar(u'*');
    EXPECT_EQ(edit->DisplayText(), u"******");
    EXPECT_EQ(edit->Perform(EM_GETPASSWORDCHAR), '*');
    vcl::Clipboard()->SetAsText("clip");
    // The range 0 to -1 selects the whole text, so both commands have something to act on. A copy
    // that got through would replace "clip" on the clipboard, and a paste that got through would
    // replace "secret" in the edit.
    edit->Perform(EM_SETSEL, 0, -1);
    edit->CopyToClipboard();
    edit->PasteFromClipboard();
    EXPECT_EQ(vcl::Clipboard()->AsText(), "clip");
    EXPECT_EQ(edit->Text(), "secret");
    edit->Perform(EM_SETPASSWORDCHAR, 0);
    EXPECT_EQ(edit->DisplayText(), u"secret");
}

TEST_F(CustomEditTest, TypingPastTheRightEdgeScrollsAndHomeReturns) {
    Focus();
    // Twenty wide letters do not fit, so the text must scroll. The caret may stand at most one
    // pixel past the right edge, where it follows the last letter.
    edit->Type(u"WWWWWWWWWWWWWWWWWWWW");
    EXPECT_GT(edit->ScrollOffset(), 0);
    const vcl::TRect r = edit->FormatRect();
    const int x = CaretInfo().Pos.X;
    EXPECT_GE(x, r.Left);
    EXPECT_LE(x, r.Right + 1);
    edit->Press(vcl::VK_HOME);
    EXPECT_EQ(edit->ScrollOffset(), 0);
    // With text the first position is exactly r.Left; an empty edit puts its left-aligned caret
    // one pixel further right.
    EXPECT_EQ(CaretInfo().Pos.X, r.Left);
}

TEST_F(CustomEditTest, EmptyTextPutsTheCaretByAlignment) {
    const vcl::TRect r = edit->FormatRect();
    const struct {
        vcl::TAlignment alignment;
        int x;
    } cases[] = {
        {vcl::TAlignment::taLeftJustify, r.Left + 1},
        {vcl::TAlignment::taCenter, r.Left + r.Width() / 2 + 1},
        {vcl::TAlignment::taRightJustify, r.Right + 1},
    };
    Focus();
    for (const auto& c : cases) {
        edit->SetAlignment(c.alignment);
        // Caret positions count from 1, so this is the only position an empty text has.
        edit->SetCaretPos(1);
        EXPECT_EQ(CaretInfo().Pos.X, c.x) << int(c.alignment);
        EXPECT_TRUE(CaretInfo().Shown);
    }
}

// The lines csUnder and csOver are 1 pixel high, the blocks 10. Both lower shapes end 2 pixels
// above the bottom of the text line: csUnder covers text - 3 to text - 2, csUnderBlock text - 12
// to text - 2. Only csDefault depends on the font for its height.
TEST_F(CustomEditTest, CaretStyleGivesShapeAndLine) {
    edit->Canvas()->SetFont(edit->Font());
    const int32_t text = edit->Canvas()->TextHeight("Qp");
    const int32_t top = edit->FormatRect().Top;
    const struct {
        TVeskCaretStyles style;
        int32_t y, width, height;
    } cases[] = {
        {csDefault, top, 1, text}, {csUnder, top + text - 3, 2, 1},
        {csOver, top, 2, 1},       {csUnderBlock, top + text - 10 - 2, 2, 10},
        {csBlock, top, 2, 10},
    };
    auto* other = Place<Edit>({10, 40, 110, 61});
    for (const auto& c : cases) {
        // Leaving destroys the caret, so each row sets its style while the edit has none and then
        // checks the one made on return.
        other->SetFocus();
        vcl::testing::ProcessMessages();
        edit->Caret()->SetStyle(c.style);
        Focus();
        const vcl::TCaretInfo info = CaretInfo();
        EXPECT_EQ(info.Pos.Y, c.y) << int(c.style);
        EXPECT_EQ(info.Width, c.width) << int(c.style);
        EXPECT_EQ(info.Height, c.height) << int(c.style);
    }
}

TEST_F(CustomEditTest, LeavingDestroysTheCaretAndHidesTheSelection) {
    auto* other = Place<Edit>({10, 40, 110, 61});
    edit->SetText("abc");
    Focus();
    EXPECT_TRUE(CaretInfo().Shown);
    edit->Perform(EM_SETSEL, 0, 2);
    EXPECT_FALSE(edit->SelectionHidden());
    other->SetFocus();
    vcl::testing::ProcessMessages();
    vcl::TCaretInfo info;
    EXPECT_FALSE(vcl::GetCaretInfo(edit->Handle(), info));
    EXPECT_TRUE(edit->SelectionHidden());
    // The selection is hidden, not dropped: its two characters are still selected when the focus
    // has gone.
    EXPECT_EQ(edit->SelLength(), 2);
}

// A click within a letter goes to the nearer side. The second W spans w to 2w from the left: at w
// + w/4 the caret lands before it, position 2, and at w + 3w/4 after it, position 3. Clicks beyond
// the text give the end, 4, and clicks left of it the start, 1.
TEST_F(CustomEditTest, AClickPutsTheCaretBeforeOrAfterTheHalfCharacter) {
    edit->SetText("WWW");
    const int w = CharWidth("W");
    const int left = edit->FormatRect().Left;
    const struct {
        int x;
        int32_t caret;
    } cases[] = {{left + w + w / 4, 2}, {left + w + 3 * w / 4, 3}, {left + 10 * w, 4}, {0, 1}};
    for (const auto& c : cases) {
        edit->Down(c.x);
        edit->Up(c.x);
        EXPECT_EQ(edit->CaretPos(), c.caret) << c.x;
    }
}

// A single line has no line above or below, so from 2 Down gives 3 and two Ups give 1.
TEST_F(CustomEditTest, UpAndDownMoveLikeLeftAndRight) {
    edit->SetText("abc");
    edit->SetCaretPos(2);
    edit->Press(vcl::VK_DOWN);
    EXPECT_EQ(edit->CaretPos(), 3);
    edit->Press(vcl::VK_UP);
    edit->Press(vcl::VK_UP);
    EXPECT_EQ(edit->CaretPos(), 1);
}

TEST_F(CustomEditTest, CustomButtonsTakeTheirRoomAndClicksReachTheEdit) {
    // Measured before any button exists, as the base for the positions below.
    const int32_t right = edit->TextAreaRect().Right;
    edit->CustomButtons()->Add();
    edit->CustomButtons()->Add();
    vcl::testing::ProcessMessages();
    // Two buttons of 16 pixels plus 1 pixel of gap make 33. The second one therefore starts 1 + 16
    // pixels into that strip.
    EXPECT_EQ(edit->TextAreaRect().Right, right - 33);
    TVeskSpeedButton* second = edit->CustomButtons()->GetItem(1)->SpeedButton();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Left(), right - 33 + 1 + 16);
    EXPECT_EQ(second->Width(), 16);
    EXPECT_EQ(second->ButtonStyle(), ubsIntegrated);
    int clicked = -1;
    // The handler gets the edit as Sender, the speed button as Btn, and the zero-based index of
    // the button in the collection.
    edit->OnBtnClick = [&](vcl::TObject* Sender, vcl::TObject* Btn, int Index) {
        EXPECT_EQ(Sender, edit);
        EXPECT_EQ(Btn, second);
        clicked = Index;
    };
    second->Click();
    EXPECT_EQ(clicked, 1);
}

TEST_F(CustomEditTest, AutoSizeFollowsTheFontAndLeavesRoomForButtons) {
    edit->CustomButtons()->Add();
    edit->CustomButtons()->Add();
    // Both sizes are wrong on purpose: the width of 40 must grow to 62 to leave room beside the
    // two buttons, and the height of 50 must shrink to the font's.
    edit->SetBounds(10, 10, 40, 50);
    edit->SetAutoSize(true);
    EXPECT_EQ(edit->Width(), 62);
    edit->Canvas()->SetFont(edit->Font());
    // The product is formed before the integer division: a text height of 13 gives 65 / 4 = 16,
    // plus 5 makes 21.
    EXPECT_EQ(edit->Height(), edit->Canvas()->TextHeight("Qp") * 5 / 4 + 5);
    // With AutoSize on, a font change alone must refit the height, without another call to
    // SetAutoSize.
    edit->Font()->SetSize(16);
    EXPECT_EQ(edit->Height(), edit->Canvas()->TextHeight("Qp") * 5 / 4 + 5);
}

TEST_F(CustomEditTest, PublishedSettingsTravelThroughAStream) {
    edit->SetText("Dame");
    edit->SetMaxLength(12);
    edit->SetReadOnly(true);
    edit->SetOptions(eoNarrowHeight);
    edit->SetPasswordChar(u'#');
    edit->SetCustomButtonWidth(20);
    edit->SetAlignment(vcl::TAlignment::taRightJustify);
    edit->CharCase = ecUpperCase;
    edit->Caret()->SetStyle(csBlock);
    edit->Font3D()->SetStyle(tdSunken);
    auto* copy = Place<Edit>({10, 40, 110, 61});
    CopyThroughStream(*edit, *copy);
    // The copy keeps the mixed case although it also receives ecUpperCase, and it gets the text
    // although it is read-only: neither setting may alter what the stream brings.
    EXPECT_EQ(copy->Text(), "Dame");
    EXPECT_EQ(copy->MaxLength(), 12);
    EXPECT_TRUE(copy->ReadOnly());
    EXPECT_EQ(copy->Options(), eoNarrowHeight);
    EXPECT_EQ(copy->PasswordChar(), u'#');
    EXPECT_EQ(copy->CustomButtonWidth(), 20);
    EXPECT_EQ(copy->Alignment(), vcl::TAlignment::taRightJustify);
    EXPECT_EQ(copy->CharCase, ecUpperCase);
    EXPECT_EQ(copy->Caret()->Style(), csBlock);
    EXPECT_EQ(copy->Font3D()->Style(), tdSunken);
}

// Writes the legacy property as old forms have it.
class LegacyStyle : public vcl::TPersistent {
public:
    void DefineProperties(vcl::TFiler& Filer) override {
        // There is no reader because this class only serves as the source of a stream, and the
        // final true has the property written unconditionally.
        Filer.DefineProperty(
            "CustomButtonStyle", nullptr, [](vcl::TWriter& w) { w.WriteIdent("ubsWinXPCombo"); }, true);
    }
};

// The old identifier stands for two settings, the style ubsCombo and XP drawing. The style is kept
// by the edit itself, while XP drawing belongs to a button; with an empty collection it is skipped
// and no button is made up for it.
TEST_F(CustomEditTest, LegacyButtonStyleSwitchesTheFirstButtonOnlyWhenThereIsOne) {
    LegacyStyle legacy;
    CopyThroughStream(legacy, *edit);
    EXPECT_EQ(edit->CustomButtonsStyle(), ubsCombo);
    EXPECT_EQ(edit->CustomButtons()->Count(), 0);

    // CtlXP is switched off first, so the true found afterwards must come from reading the
    // property.
    edit->CustomButtons()->Add()->SetCtlXP(false);
    CopyThroughStream(legacy, *edit);
    EXPECT_TRUE(edit->CustomButtons()->GetItem(0)->CtlXP());
}

TEST_F(CustomEditTest, SelectionIsPaintedInTheHighlightColours) {
    edit->SetText("WWWW");
    edit->HighlightBack = vcl::clRed;
    // An unfocused edit hides its selection, so the focus has to come before the picture is taken.
    Focus();
    edit->Perform(EM_SETSEL, 1, 3);
    const QImage shot = edit->Grab();
    const vcl::TRect r = edit->FormatRect();
    const int w = CharWidth("W");
    // The picture includes the frame around the client area, so client positions are shifted by
    // this offset.
    const vcl::TPoint origin = edit->ClientOffset();
    // Selection 1 to 3 covers the second and third W, hence the span from w to 3w.
    const vcl::TRect selected{origin.X + r.Left + w, origin.Y + r.Top, origin.X + r.Left + 3 * w,
                              origin.Y + r.Bottom};
    const vcl::TRect before{origin.X + r.Left, origin.Y + r.Top, origin.X + r.Left + w - 1,
                            origin.Y + r.Bottom};
    // The letters cover part of the red, so a full fill cannot be expected; more than four rows'
    // worth of pixels is enough. The area before the selection stops one pixel short of it and
    // must hold no red.
    EXPECT_GT(CountColor(shot, selected, vcl::clRed), selected.Width() * 4);
    EXPECT_EQ(CountColor(shot, before, vcl::clRed), 0);
}

} // namespace
