// The text model of the base edit on an edit whose characters are 10 pixels wide:
// insertion with its CR-LF, overwrite and length rules, the selection rules, undo, keys,
// edit messages, dragging, focus and the built-in context menu.
#include "edit_fixture.h"

#include "widgets/edits/vesk_base_edit.h"

#include "vcl/dialogs.h"
#include "vcl/menus.h"
#include "vcl/virtual_keys.h"
#include "vcl_testing/message_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace widgets;
using namespace widgets::testing;

namespace {

// Characters 10 pixels wide; counts its paints.
class FixedEdit : public TVeskBaseEdit {
public:
    using TVeskBaseEdit::TVeskBaseEdit;
    int draws = 0;
    // Pixels the text has moved left, as a scrolling edit would.
    int32_t scrolled = 0;

protected:
    // The caret tests need no borders or margins, so all three rectangles are the whole client
    // area and pixel 0 is the left edge of the first character.
    void UpdateRects() override { SetRects(ClientRect(), ClientRect(), ClientRect()); }
    void UpdateRectsAndBuffer() override { UpdateRects(); }
    int32_t GetCharLine(int32_t) override { return 0; }
    int32_t GetCharIndex(int32_t) override { return 0; }
    void UpdateCaret() override {}
    void TextSet() override { TextChangedAt(1); }
    void TextGet() override {}
    void DrawText(int32_t) override { ++draws; }
    // Turns a pixel into a caret position that counts from 1, where position n stands in front of
    // character n. The step from n to n + 1 lies in the middle of character n, at n * 10 - 5: X =
    // 22 passes 5 and 15 but not 25 and gives 3, X = 30 gives 4. The loop ends at TextLength() + 1
    // at the latest, the position behind the last character, and an empty text gives 1.
    int32_t CharFromPos(int32_t X) override {
        int32_t n = 1;
        while (n <= TextLength() && n * 10 - 5 < X + scrolled)
            ++n;
        return n;
    }
    int32_t GetTextHeight(const std::string&) override { return 13; }
};

using FixedEditor = Scripted<FixedEdit>;

// Gives each test one edit on the form and a count of its OnChange calls. Tests that load a text
// first reset the count themselves where they check it.
class BaseEditTest : public EditFormTest {
protected:
    void SetUp() override {
        EditFormTest::SetUp();
        edit = Place<FixedEditor>({10, 10, 210, 31});
        edit->OnChange = [this](vcl::TObject*) { ++changes; };
    }
    // Start counts from 1, so Select(2, 1) on "abc" marks "b". The caret has to move first:
    // without Shift a caret move drops the selection, so moving it last would undo the other two
    // calls.
    void Select(int32_t Start, int32_t Length) {
        edit->SetCaretPos(Start);
        edit->SetSelStart(Start);
        edit->SetSelLength(Length);
    }
    FixedEditor* edit = nullptr;
    int changes = 0;
};

TEST_F(BaseEditTest, InsertText) {
    // Positions count from 1 and a maxLength of 0 sets no limit. In the second row "XY" replaces
    // the "b" at 2 and the caret ends at 2 + 2 = 4. In the fourth row there is nothing behind
    // position 4 to overwrite, so the text grows. With a limit of 3, replacing "b" by "X" gives 3
    // characters and fits, while "XY" would give 4, so only the removal of "b" takes place.
    const struct {
        const char16_t* text;
        int32_t selStart, selLength;
        bool insertMode;
        int32_t maxLength;
        const char16_t* inserted;
        const char16_t* result;
        int32_t caret;
    } cases[] = {
        {u"abc", 2, 0, true, 0, u"X", u"aXbc", 3},
        {u"abc", 2, 1, true, 0, u"XY", u"aXYc", 4},
        {u"abc", 2, 0, false, 0, u"X", u"aXc", 3},
        {u"abc", 4, 0, false, 0, u"X", u"abcX", 5},
        {u"a\r\nb", 2, 1, true, 0, u"", u"ab", 2},       // a selected CR takes its LF along
        {u"a\r\nb", 3, 1, true, 0, u"", u"ab", 2},       // so does a selected LF its CR
        {u"a\r\nb", 3, 0, true, 0, u"X", u"aX\r\nb", 3}, // never between CR and LF
        {u"a\r\nb", 2, 0, false, 0, u"X", u"aXb", 3},    // overwriting a line break
        {u"abc", 2, 1, true, 3, u"X", u"aXc", 3},
        {u"abc", 2, 1, true, 3, u"XY", u"ac", 2}, // does not fit: the selection goes all the same
        {u"abc", 4, 0, true, 3, u"X", u"abc", 4}, // does not fit and replaces nothing: no change
    };
    for (const auto& c : cases) {
        // The insert mode belongs to the application and not to the edit, so each row has to set
        // it again or it would run in the mode of the row before.
        VeskApplication()->SetEditMode(c.insertMode ? emInsert : 0);
        // The limit of the previous row is lifted while the new text is loaded and comes back
        // before the insertion under test.
        edit->SetMaxLength(0);
        edit->SetText(FromEditText(c.text));
        edit->SetMaxLength(c.maxLength);
        // Loading the text must not show up in the undo count checked below; the change counter is
        // reset after the selection for the same reason.
        edit->ClearUndo();
        Select(c.selStart, c.selLength);
        changes = 0;
        edit->InsertText(std::u16string(c.inserted));
        // Whether a change is expected follows from the texts alone. Only the last row leaves its
        // text as it was, so it must report no change and record no undo step. Every other row
        // counts as exactly one change and one step, even where a selection is removed and new
        // text put in its place.
        const bool changed = std::u16string(c.text) != c.result;
        EXPECT_EQ(edit->EditText(), c.result) << FromEditText(c.text) << " + " << FromEditText(c.inserted);
        if (changed) {
            EXPECT_EQ(edit->CaretPos(), c.caret) << FromEditText(c.result);
        }
        EXPECT_EQ(changes, changed ? 1 : 0) << FromEditText(c.result);
        EXPECT_EQ(edit->UndoBuffer()->Count(), changed ? 1 : 0) << FromEditText(c.result);
    }
}

TEST_F(BaseEditTest, ReadOnlyRefusesEveryChange) {
    edit->SetText("abc");
    edit->SetReadOnly(true);
    // Behind the "c" Backspace would have a character to delete, so an unchanged text shows that
    // the key was refused and did not merely find nothing to do.
    edit->SetCaretPos(4);
    edit->Type(u"x");
    edit->Press(vcl::VK_BACK);
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_FALSE(edit->Modified());
}

// Each row holds a selection (s, l), the caret p at one of its ends and the position n it moves to
// with Shift down. The end away from the caret stays as the anchor. For {2, 2, 2, 6} the selection
// covers 2 to 4 with the caret at 2, so the anchor is 4, and moving to 6 leaves 4 to 6, which is
// start 4 and length 2.
TEST_F(BaseEditTest, UpdateSelection) {
    const struct {
        int32_t s, l, p, n;
        int32_t wantS, wantL;
    } cases[] = {
        {3, 0, 3, 6, 3, 3},                     // no selection yet: from P to N
        {6, 0, 6, 2, 2, 4}, {2, 2, 4, 6, 2, 4}, // past the end, anchored at the start
        {2, 2, 2, 6, 4, 2},                     // past the end from the start: flips over
        {2, 4, 6, 4, 2, 2},                     // inside, coming from the right
        {2, 4, 2, 4, 4, 2},                     // inside, coming from the left
        {4, 2, 6, 2, 2, 2},                     // before the start, anchored at the start
        {4, 2, 4, 2, 2, 4},                     // before the start, from the start
    };
    edit->SetText("abcdefghij");
    for (const auto& c : cases) {
        // Shift has to be up while the starting state is built, or moving the caret to p would
        // already extend the selection left by the previous row.
        SetShift(false);
        edit->SetCaretPos(c.p);
        edit->SetSelStart(c.s);
        edit->SetSelLength(c.l);
        if (c.l == 0)
            edit->SetSelStart(c.s);
        // From here on the caret move extends the selection instead of dropping it.
        SetShift(true);
        edit->SetCaretPos(c.n);
        EXPECT_EQ(edit->SelStart(), c.wantS) << c.s << "," << c.l << " " << c.p << "->" << c.n;
        EXPECT_EQ(edit->SelLength(), c.wantL) << c.s << "," << c.l << " " << c.p << "->" << c.n;
    }
    // Without Shift the same move drops the selection, and its start goes along with the caret to
    // 5.
    SetShift(false);
    edit->SetCaretPos(5);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 5);
}

TEST_F(BaseEditTest, UndoTakesOneChangeBackAndSelectsWhatItRestored) {
    // Typing two characters records two steps, so the first Undo takes back only the "b" and
    // leaves the caret behind the "a", at 2.
    edit->Type(u"ab");
    EXPECT_EQ(edit->UndoBuffer()->Count(), 2);
    edit->Undo();
    EXPECT_EQ(edit->Text(), "a");
    EXPECT_EQ(edit->CaretPos(), 2);
    EXPECT_EQ(edit->SelLength(), 0);
    edit->Undo();
    EXPECT_EQ(edit->Text(), "");
    EXPECT_FALSE(edit->CanUndo());

    edit->SetText("abc");
    Select(2, 1);
    // Typing over a selection is a single step: one Undo removes the "X", brings the "b" back and
    // selects it again.
    edit->Type(u"X");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 1);

    // A paste too long for MaxLength took only the selection: undo puts it back and keeps
    // the text behind it.
    edit->SetText("abcd");
    // Without the "b" three characters remain, and "XY" would make five, one more than allowed.
    // The step therefore has to record that nothing was inserted; an Undo that took out the two
    // pasted characters would remove "cd" instead.
    edit->SetMaxLength(4);
    Select(2, 1);
    edit->InsertText(u"XY");
    ASSERT_EQ(edit->Text(), "acd");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "abcd");
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 1);
}

TEST_F(BaseEditTest, BackspaceAndDeleteAtTheEndsDoNothing) {
    edit->SetText("ab");
    changes = 0;
    // Position 1 has nothing before it and position 3 nothing behind it, so both keys must leave
    // the text, the counter and Modified alone.
    edit->SetCaretPos(1);
    edit->Press(vcl::VK_BACK);
    edit->SetCaretPos(3);
    edit->Press(vcl::VK_DELETE);
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(edit->Modified());

    // The caret still stands at 3, so Backspace now takes the "b". Delete at position 1 then takes
    // the "a", which makes two changes.
    edit->Press(vcl::VK_BACK);
    EXPECT_EQ(edit->Text(), "a");
    edit->SetCaretPos(1);
    edit->Press(vcl::VK_DELETE);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(edit->Modified());
}

TEST_F(BaseEditTest, OverwriteIsSharedByAllEdits) {
    auto* other = Place<FixedEditor>({10, 40, 210, 61});
    other->SetText("abc");
    // The key goes to one edit and the typing to the other, which shows that the mode is shared.
    // The second press switches back to inserting, so "Y" goes in at 3, between "X" and "c", and
    // no overwrite mode is left on.
    edit->Press(vcl::VK_INSERT);
    other->SetCaretPos(2);
    other->Type(u"X");
    EXPECT_EQ(other->Text(), "aXc");
    edit->Press(vcl::VK_INSERT);
    other->Type(u"Y");
    EXPECT_EQ(other->Text(), "aXYc");
}

TEST_F(BaseEditTest, CtrlMovesStopAtSpacesOnly) {
    edit->SetText("foo.bar baz");
    edit->SetCaretPos(1);
    const vcl::TShiftState ctrl{vcl::TShiftFlag::ssCtrl};
    // The full stop at 4 is passed over. The first stop is 8, in front of the space, and the next
    // is 12, behind the last character; going left from 12 stops at 8 again.
    edit->Press(vcl::VK_RIGHT, ctrl);
    EXPECT_EQ(edit->CaretPos(), 8);
    edit->Press(vcl::VK_RIGHT, ctrl);
    EXPECT_EQ(edit->CaretPos(), 12);
    edit->Press(vcl::VK_LEFT, ctrl);
    EXPECT_EQ(edit->CaretPos(), 8);
    edit->Press(vcl::VK_HOME, ctrl);
    EXPECT_EQ(edit->CaretPos(), 1);
    edit->Press(vcl::VK_END);
    EXPECT_EQ(edit->CaretPos(), 12);
}

TEST_F(BaseEditTest, ShiftArrowsSelectAndCtrlKeysUseTheClipboard) {
    edit->SetText("hello");
    edit->SetCaretPos(1);
    const vcl::TShiftState shift{vcl::TShiftFlag::ssShift};
    edit->Press(vcl::VK_RIGHT, shift);
    edit->Press(vcl::VK_RIGHT, shift);
    EXPECT_EQ(edit->GetSelText(), "he");
    uint16_t key = 'X';
    edit->Press(key, {vcl::TShiftFlag::ssCtrl});
    EXPECT_EQ(vcl::Clipboard()->AsText(), "he");
    EXPECT_EQ(edit->Text(), "llo");
    // Pasting at the end and not where the cut was made turns "llo" into "llohe", so the result
    // differs from the original text.
    edit->Press(vcl::VK_END);
    edit->Press('V', {vcl::TShiftFlag::ssCtrl});
    EXPECT_EQ(edit->Text(), "llohe");
    edit->Press('A', {vcl::TShiftFlag::ssCtrl});
    EXPECT_EQ(edit->SelLength(), 5);
}

TEST_F(BaseEditTest, EditMessagesForTheSelection) {
    edit->SetText("abcdef");
    // The message counts from 0 and gives two ends, while SelStart counts from 1 and goes with a
    // length: 1 and 3 become start 2 and length 2. An end of -1 stands for the end of the text, so
    // 0 and -1 select all six characters.
    const struct {
        vcl::WPARAM start;
        vcl::LPARAM end;
        int32_t selStart, selLength;
    } cases[] = {
        {1, 3, 2, 2},
        {3, 1, 2, 2}, // the end before the start
        {0, static_cast<vcl::LPARAM>(-1), 1, 6},
        {4, 4, 5, 0},
    };
    for (const auto& c : cases) {
        edit->Perform(EM_SETSEL, c.start, c.end);
        EXPECT_EQ(edit->SelStart(), c.selStart) << c.start << "," << c.end;
        EXPECT_EQ(edit->SelLength(), c.selLength) << c.start << "," << c.end;
    }
    edit->Perform(EM_SETSEL, 1, 3);
    int32_t start = -1, end = -1;
    // EM_GETSEL hands back the ends twice, through the two pointers and packed into its result,
    // and both must agree. They count from 0 again, as in EM_SETSEL.
    const vcl::LRESULT both =
        edit->Perform(EM_GETSEL, reinterpret_cast<vcl::WPARAM>(&start), reinterpret_cast<vcl::LPARAM>(&end));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(both, vcl::MakeLParam(1, 3));
    // A start of -1 drops the selection, whatever the end says.
    edit->Perform(EM_SETSEL, static_cast<vcl::WPARAM>(-1), 0);
    EXPECT_EQ(edit->SelLength(), 0);

    edit->Perform(EM_LIMITTEXT, 7, 0);
    EXPECT_EQ(edit->Perform(EM_GETLIMITTEXT), 7);
    edit->Perform(EM_REPLACESEL, 0, reinterpret_cast<vcl::LPARAM>("xy"));
    EXPECT_EQ(edit->UndoBuffer()->Count(), 0);
    // With a single line, the length of the line is that of the whole text.
    EXPECT_EQ(edit->Perform(EM_LINELENGTH), edit->TextLength());
    EXPECT_EQ(edit->Perform(EM_SETREADONLY, 1), 1);
    EXPECT_TRUE(edit->ReadOnly());
}

TEST_F(BaseEditTest, TextMessagesCutToTheBuffer) {
    edit->Perform(vcl::WM_SETTEXT, 0, reinterpret_cast<vcl::LPARAM>("Läufer"));
    EXPECT_EQ(edit->Text(), "Läufer");
    // The text length counts characters, so "Läufer" gives 6 although it takes 7 bytes in UTF-8.
    EXPECT_EQ(edit->Perform(vcl::WM_GETTEXTLENGTH), 6);
    // Of the four bytes one goes to the terminator. "L" takes one of the other three and "ä" two,
    // so the result is 3, counted in bytes here, and no character is cut in half.
    char buffer[4];
    EXPECT_EQ(edit->Perform(vcl::WM_GETTEXT, sizeof buffer, reinterpret_cast<vcl::LPARAM>(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 3), "L\xC3\xA4");
    EXPECT_EQ(buffer[3], '\0');
}

TEST_F(BaseEditTest, OemConvertKeepsOnlyWhatTheCodePageHas) {
    edit->OEMConvert = true;
    // The "ä" survives the trip through the code page, while the euro sign has no place in it and
    // comes back as a question mark.
    edit->InsertText("ä€");
    EXPECT_EQ(edit->Text(), "ä?");
}

TEST_F(BaseEditTest, EnterMovesOnWithTabOnEnter) {
    auto* next = Place<FixedEditor>({10, 40, 210, 61});
    edit->SetTabOrder(0);
    next->SetTabOrder(1);
    edit->SetFocus();
    vcl::testing::ProcessMessages();
    edit->Press(vcl::VK_RETURN);
    // The queue is emptied before each check, also where the focus should stay, so that a move
    // still waiting in it cannot come too late to be noticed.
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(edit->Focused());
    edit->TabOnEnter = true;
    // Ctrl+Enter does not count as Enter here: the focus stays even with TabOnEnter on.
    edit->Press(vcl::VK_RETURN, {vcl::TShiftFlag::ssCtrl});
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(edit->Focused());
    edit->Press(vcl::VK_RETURN);
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(next->Focused());
}

TEST_F(BaseEditTest, SelTextBufCopiesAndTerminates) {
    edit->SetText("xäbc");
    Select(1, 3);
    char buffer[8];
    // The filler makes a missing terminator visible, as the string would run on into the # signs.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // The size and the result count bytes: "xäb" is three characters but four bytes. A null buffer
    // gives 0, whatever size comes with it.
    EXPECT_EQ(edit->GetSelTextBuf(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "xäb");
    EXPECT_EQ(edit->GetSelTextBuf(buffer, 3), 1); // "ä" does not fit in two bytes after "x"
    EXPECT_STREQ(buffer, "x");
    EXPECT_EQ(edit->GetSelTextBuf(nullptr, 5), 0);
}

TEST_F(BaseEditTest, DraggedTextMovesOrStays) {
    // "cd" lies between positions 3 and 5. A drop at 10 is position 2 and puts it before the "b",
    // and one at 60 is position 7, behind the "f". A drop at 30 is position 4, inside the dragged
    // text itself, so nothing moves and only the selection goes.
    const struct {
        int dropX;
        const char* result;
    } cases[] = {{10, "acdbef"}, {60, "abefcd"}, {30, "abcdef"}};
    for (const auto& c : cases) {
        edit->SetText("abcdef");
        Select(3, 2);
        edit->Down(30); // inside "cd"
        ASSERT_TRUE(edit->Dragging());
        edit->Move(c.dropX);
        edit->Up(c.dropX);
        EXPECT_FALSE(edit->Dragging());
        EXPECT_EQ(edit->Text(), c.result) << c.dropX;
        if (std::string(c.result) == "abcdef") {
            EXPECT_EQ(edit->SelLength(), 0);
        }
    }
}

TEST_F(BaseEditTest, MouseSelectsAndDoubleClickTakesAWord) {
    edit->SetText("one two three");
    // Pixel 40 is position 5 and pixel 70 position 8, which encloses "two". The double click at
    // 100 lands at 11, in the middle of "three".
    edit->Down(40);
    edit->Move(70);
    edit->Up(70);
    EXPECT_EQ(edit->GetSelText(), "two");
    edit->SetCaretPos(10);
    edit->Down(100, {vcl::TShiftFlag::ssDouble});
    EXPECT_EQ(edit->GetSelText(), "three");
}

TEST_F(BaseEditTest, HeldButtonKeepsSelectingEvery200Milliseconds) {
    edit->SetText("abcdefghij");
    edit->Down(10);
    edit->Move(40);
    ASSERT_EQ(edit->SelLength(), 3);
    // The press at 10 set the anchor at 2 and the move to 40 reached 5, hence the 3. With the text
    // shifted by 30 the same pixel means position 8, so the next tick selects 8 - 2 = 6 without a
    // mouse move.
    edit->scrolled = 30; // the line moved under the resting mouse
    Advance(199);
    EXPECT_EQ(edit->SelLength(), 3);
    Advance(1);
    EXPECT_EQ(edit->SelLength(), 6);
    edit->Up(40);
    // A timer still running after the release would now find position 11 under the mouse and
    // select 9 characters. The unchanged 6 shows that the button's release stopped it.
    edit->scrolled = 60;
    Advance(400);
    EXPECT_EQ(edit->SelLength(), 6);
}

TEST_F(BaseEditTest, FocusOnMouseAbove) {
    auto* first = Place<FixedEditor>({10, 40, 210, 61});
    first->SetFocus();
    vcl::testing::ProcessMessages();
    // With the option off the same message must leave the focus where it is; only the second call
    // may take it.
    edit->Perform(vcl::CM_MOUSEENTER);
    EXPECT_TRUE(first->Focused());
    edit->FocusOnMouseAbove = true;
    edit->Perform(vcl::CM_MOUSEENTER);
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(edit->Focused());
}

TEST_F(BaseEditTest, AutoSelectByTabButNotByClick) {
    auto* first = Place<FixedEditor>({10, 40, 210, 61});
    first->SetTabOrder(0);
    edit->SetTabOrder(1);
    edit->SetText("hello");
    edit->AutoSelect = true;
    first->SetFocus();
    vcl::testing::ProcessMessages();
    form.SelectNext(first, true, true);
    vcl::testing::ProcessMessages();
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), 5);

    // The focus goes away first, so that the click below is what brings it back. Pixel 22 is
    // position 3, and the caret must land there with nothing selected.
    first->SetFocus();
    vcl::testing::ProcessMessages();
    edit->Down(22);
    vcl::testing::ProcessMessages();
    edit->Up(22);
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->CaretPos(), 3);
}

class ContextMenuTest : public BaseEditTest {
protected:
    // The hook captures locals of Shown by reference, and these are gone once Shown returns. It
    // must be removed before another menu can call it.
    void TearDown() override {
        vcl::SetPopupMenuHook(nullptr);
        BaseEditTest::TearDown();
    }
    // The enabled state of each item of the menu the next right click shows.
    std::vector<std::string> Shown(const char* Pick = nullptr) {
        std::vector<std::string> items;
        // The hook stands in for the user: it gets the menu, notes its items and returns the one
        // to run, or null to close the menu without a choice. Captions are compared with their &
        // signs, so Pick must contain them too.
        vcl::SetPopupMenuHook([&](vcl::TPopupMenu& Menu, vcl::TPoint) -> vcl::TMenuItem* {
            vcl::TMenuItem* picked = nullptr;
            for (int i = 0; i < Menu.Items()->Count(); ++i) {
                vcl::TMenuItem* item = Menu.Items()->Items(i);
                // Separators have no state worth checking and are left out of the list.
                if (!item->IsLine())
                    items.push_back(item->Caption + (item->Enabled ? "+" : "-"));
                if (Pick != nullptr && item->Caption == Pick)
                    picked = item;
            }
            return picked;
        });
        // The list is filled while the click is handled. If no menu comes up the hook does not run
        // and the list stays empty, which is how a suppressed menu is recognised.
        edit->RightClick();
        return items;
    }
};

TEST_F(ContextMenuTest, ItemStatesFollowTheEdit) {
    vcl::Clipboard()->Clear();
    // Undo is listed as enabled even with an emptied undo buffer, so its state does not depend on
    // that buffer. The other items need a selection, text on the clipboard or text in the edit.
    edit->ClearUndo();
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"&Undo+", "&Cut-", "&Copy-", "&Paste-", "&Delete-", "Select all-"}));
    edit->Type(u"abc");
    Select(1, 2);
    vcl::Clipboard()->SetAsText("z");
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"&Undo+", "&Cut+", "&Copy+", "&Paste+", "&Delete+", "Select all+"}));
    // Read-only turns off Cut and Paste; the other four items keep the state they had.
    edit->SetReadOnly(true);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"&Undo+", "&Cut-", "&Copy+", "&Paste-", "&Delete+", "Select all+"}));
}

TEST_F(ContextMenuTest, PickedItemRunsAndHandlersOrOptionsSuppressTheMenu) {
    edit->SetText("abc");
    Shown("Select all");
    EXPECT_EQ(edit->SelLength(), 3);
    // Delete works on the selection that the picked "Select all" has just made, so the order of
    // the two calls matters.
    Shown("&Delete");
    EXPECT_EQ(edit->Text(), "");

    edit->OnContextPopup = [](vcl::TObject*, vcl::TPoint, bool& Handled) { Handled = true; };
    EXPECT_TRUE(Shown().empty());
    // The handler has to go before the option is tried, or it alone would explain the empty list.
    edit->OnContextPopup = nullptr;
    edit->SetOptions(eoSuppressDefaultMenu);
    EXPECT_TRUE(Shown().empty());
}

} // namespace
