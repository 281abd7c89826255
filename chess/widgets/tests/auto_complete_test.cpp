// Completion of an edit's text from a string list: inline, in the popup, restoring the
// typed text, adding unknown entries, and the references it holds.
#include "edit_fixture.h"
#include "property_stream.h"

#include "widgets/edits/vesk_edit.h"
#include "widgets/edits/vesk_edit_auto_complete.h"
#include "widgets/lists/vesk_string_list.h"

#include "vcl/class_registry.h"
#include "vcl/virtual_keys.h"
#include "vcl/window_functions.h"
#include "vcl_testing/message_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgets;
using namespace widgets::testing;

namespace {

using Edit = Scripted<TVeskEdit>;

// One list with four entries serves the edit under test, while the other edit is there to take the
// focus or share the component. All of them belong to the form. The entries are deliberately
// unsorted, because inline completion follows list order and the popup sorts.
class AutoCompleteTest : public EditFormTest {
protected:
    void SetUp() override {
        EditFormTest::SetUp();
        edit = Place<Edit>({10, 10, 150, 31});
        other = Place<Edit>({10, 60, 150, 81});
        lists = new TVeskStringList(&form);
        entries = lists->GetItem(lists->Add(nullptr))->Items();
        for (const char* entry : {"Springer", "Spiel", "Dame", "Schach"})
            entries->Add(entry);
        complete = new TVeskEditAutoComplete(&form);
        complete->SetStringList(lists);
        edit->SetAutoComplete(complete);
        edit->SetFocus();
        // Lets the focus change reach the edit before a test starts typing.
        vcl::testing::ProcessMessages();
    }
    Edit* edit = nullptr;
    Edit* other = nullptr;
    TVeskStringList* lists = nullptr;
    vcl::TStrings* entries = nullptr;
    TVeskEditAutoComplete* complete = nullptr;
};

// SelStart counts from 1, and the selection covers just the completed part: after "Sp" the text
// "Springer" is selected from position 3 over 8 - 2 = 6 characters. "Springer" wins over "Spiel"
// because it comes first in the list. Without a match the caret merely stands behind the typed
// letter, at 2.
TEST_F(AutoCompleteTest, InlineCompletionTakesTheFirstEntryInListOrder) {
    const struct {
        bool caseSensitive;
        const char16_t* typed;
        const char* text;
        int32_t selStart, selLength;
    } cases[] = {
        {true, u"Sp", "Springer", 3, 6}, {true, u"Sc", "Schach", 3, 4},
        {true, u"s", "s", 2, 0},         {false, u"s", "Springer", 2, 7}, // shown as the list writes it
        {false, u"x", "x", 2, 0},
    };
    complete->Mode = amText;
    for (const auto& c : cases) {
        complete->CaseSensitive = c.caseSensitive;
        edit->SetText("");
        edit->Type(c.typed);
        EXPECT_EQ(edit->Text(), c.text) << FromEditText(c.typed);
        EXPECT_EQ(edit->SelStart(), c.selStart) << FromEditText(c.typed);
        EXPECT_EQ(edit->SelLength(), c.selLength) << FromEditText(c.typed);
    }
}

// After "Spi" the "el" of "Spiel" is selected. Backspace removes that and the "i" too; removing
// only the selection would leave "Spi", which would complete to "Spiel" again, and the user could
// never get back.
TEST_F(AutoCompleteTest, BackspaceTakesTheCompletionAndTheLetter) {
    complete->Mode = amText;
    edit->Type(u"Spi");
    EXPECT_EQ(edit->Text(), "Spiel");
    edit->Press(vcl::VK_BACK);
    EXPECT_EQ(edit->Text(), "Springer"); // "Sp" completes again
    EXPECT_EQ(edit->SelStart(), 3);
    entries->Clear();
    entries->Add("Dame");
    edit->SetText("");
    edit->Type(u"D");
    EXPECT_EQ(edit->Text(), "Dame");
    edit->Press(vcl::VK_BACK);
    // Empty text is a prefix of each entry but must not complete, or the edit could not be
    // emptied.
    EXPECT_EQ(edit->Text(), "");
}

// The first half types with the Mode a new component starts with, which completes nothing. The
// second half sets a Mode but switches Enabled off.
TEST_F(AutoCompleteTest, EmptyModeOrDisabledCompletesNothing) {
    edit->Type(u"Sp");
    EXPECT_EQ(edit->Text(), "Sp");
    complete->Mode = amText;
    complete->Enabled = false;
    edit->Type(u"r");
    EXPECT_EQ(edit->Text(), "Spr");
}

TEST_F(AutoCompleteTest, AListIndexOutsideTheListCompletesNothing) {
    complete->Mode = amText | amPopup;
    // The fixture's only list has index 0, so 5 is cut down to it. The empty list component set
    // next has no valid index at all, and typing must cope with that.
    complete->SetStringListIndex(5);
    EXPECT_EQ(complete->StringListIndex(), 0);           // limited to the last list
    complete->SetStringList(new TVeskStringList(&form)); // no lists at all
    edit->Type(u"Sp");
    EXPECT_EQ(edit->Text(), "Sp");
    EXPECT_EQ(complete->Popup(), nullptr);
}

TEST_F(AutoCompleteTest, PopupShowsTheCandidatesUnderTheEdit) {
    complete->Mode = amPopup;
    edit->Type(u"S");
    vcl::TCustomListBox* popup = complete->Popup();
    ASSERT_NE(popup, nullptr);
    // "Springer", "Spiel" and "Schach" begin with the typed letter; "Dame" doesn't.
    EXPECT_EQ(popup->Items()->Count(), 3);
    EXPECT_EQ(popup->Items()->Strings(0), "Schach"); // sorted
    EXPECT_TRUE(vcl::IsWindowVisible(popup->Handle()));
    // Without a parent the popup isn't confined to the form's client area, and the rectangles
    // compared below are both in screen coordinates.
    EXPECT_EQ(popup->Parent(), nullptr);
    vcl::TRect editRect, popupRect;
    vcl::GetWindowRect(edit->Handle(), editRect);
    vcl::GetWindowRect(popup->Handle(), popupRect);
    EXPECT_EQ(popupRect.Left, editRect.Left);
    EXPECT_EQ(popupRect.Top, editRect.Bottom);
    EXPECT_EQ(popupRect.Width(), editRect.Width());
    EXPECT_EQ(edit->Text(), "S"); // no inline completion without amText

    edit->Type(u"x"); // no entry begins with "Sx": the popup stays as it was
    ASSERT_EQ(complete->Popup(), popup);
    EXPECT_EQ(popup->Items()->Count(), 3);
    edit->Press(vcl::VK_BACK);
    edit->Type(u"chach"); // one exact match closes it
    EXPECT_EQ(complete->Popup(), nullptr);
}

// The candidates for "Sp" are sorted, so the first Down takes "Spiel" and the second "Springer".
// Nothing is chosen when the popup opens, or the first Down would skip an entry. The arrows act on
// WM_KEYUP and Enter on WM_CHAR, so these messages are sent directly.
TEST_F(AutoCompleteTest, ArrowsAndEnterTakeAnItem) {
    complete->Mode = amPopup;
    edit->Type(u"Sp");
    ASSERT_NE(complete->Popup(), nullptr);
    edit->Perform(vcl::WM_KEYUP, vcl::VK_DOWN, 0);
    EXPECT_EQ(edit->Text(), "Spiel");
    edit->Perform(vcl::WM_KEYUP, vcl::VK_DOWN, 0);
    EXPECT_EQ(edit->Text(), "Springer");
    edit->Perform(vcl::WM_KEYUP, vcl::VK_UP, 0);
    EXPECT_EQ(edit->Text(), "Spiel");
    // The taken entry is selected as a whole, all five letters of "Spiel".
    EXPECT_EQ(edit->SelLength(), 5);
    edit->Perform(vcl::WM_CHAR, vcl::VK_RETURN, 0);
    EXPECT_EQ(complete->Popup(), nullptr);
    EXPECT_EQ(edit->Text(), "Spiel");
}

TEST_F(AutoCompleteTest, AClickOnACandidateTakesIt) {
    complete->Mode = amPopup;
    edit->Type(u"S");
    vcl::TCustomListBox* popup = complete->Popup();
    ASSERT_NE(popup, nullptr);
    // Row 1 of the sorted candidates "Schach", "Spiel", "Springer"; the 2 pixels added below put
    // the click inside that row.
    const vcl::TRect second = popup->ItemRect(1);
    popup->Perform(vcl::WM_LBUTTONDOWN, 0, vcl::MakeLParam(5, second.Top + 2));
    popup->Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(5, second.Top + 2));
    EXPECT_EQ(edit->Text(), "Spiel");
    EXPECT_EQ(complete->Popup(), nullptr);
}

TEST_F(AutoCompleteTest, EscapeOrLeavingPutsTheTypedTextBack) {
    complete->Mode = amText | amPopup;
    edit->Type(u"Sp");
    EXPECT_EQ(edit->Text(), "Springer");
    edit->Perform(vcl::WM_CHAR, vcl::VK_ESCAPE, 0);
    EXPECT_EQ(edit->Text(), "Sp");
    EXPECT_EQ(complete->Popup(), nullptr);
    // The restored text is selected, so End has to come before the next letter, which would
    // otherwise replace "Sp" instead of extending it.
    EXPECT_EQ(edit->SelLength(), 2);

    edit->Press(vcl::VK_END);
    edit->Type(u"i");
    ASSERT_NE(complete->Popup(), nullptr);
    other->SetFocus();
    vcl::testing::ProcessMessages();
    // Inline completion had turned "Spi" into "Spiel"; leaving the edit drops the completed part
    // just as Escape does.
    EXPECT_EQ(edit->Text(), "Spi");
    EXPECT_EQ(complete->Popup(), nullptr);
}

TEST_F(AutoCompleteTest, UnknownTextIsAddedOnExitOrReturnUnlessVetoed) {
    std::vector<std::string> offered;
    bool allow = true;
    // The handler decides through the Add reference whether the offered text goes into the list,
    // and records each offer so that the test can tell a veto from an offer never made.
    complete->OnAdd = [&](vcl::TObject*, TVeskBaseEdit* Edit, std::string& Text, bool& Add,
                          TVeskAutoCompleteSource&) {
        EXPECT_EQ(Edit, edit);
        offered.push_back(Text);
        Add = allow;
    };
    complete->AddUnknownOn = aaControlExit | aaControlReturn;
    edit->SetText("Turm");
    edit->Press(vcl::VK_RETURN);
    // The new entry goes to the end: the four from the fixture hold 0 to 3.
    EXPECT_EQ(entries->IndexOf("Turm"), 4);
    edit->SetText("dame"); // an entry already, case aside
    complete->CaseSensitive = false;
    other->SetFocus();
    vcl::testing::ProcessMessages();
    // Leaving with "dame" made no second offer, since it equals "Dame" without regard to case.
    EXPECT_EQ(offered, std::vector<std::string>{"Turm"});

    allow = false;
    // Called directly, AddUnknown still asks the handler first, and the veto keeps "Bauer" out.
    complete->AddUnknown(edit, "Bauer");
    EXPECT_EQ(entries->IndexOf("Bauer"), -1);
    complete->SetStringList(nullptr);
    allow = true;
    complete->AddUnknown(edit, "Laeufer"); // no list: offered, added nowhere
    EXPECT_EQ(offered.back(), "Laeufer");
}

TEST_F(AutoCompleteTest, TheLinksTravelWithTheForm) {
    // Reading creates components by class name, so the classes must be registered first.
    // References between components are stored by name, which is why each one is named before the
    // copy.
    vcl::RegisterClass<Edit>();
    vcl::RegisterClass<TVeskEditAutoComplete>();
    vcl::RegisterClass<TVeskStringList>();
    form.SetName("Form");
    edit->SetName("Edit");
    other->SetName("Other");
    lists->SetName("Lists");
    complete->SetName("Complete");
    complete->Mode = amText;
    complete->CaseSensitive = false;
    complete->AddUnknownOn = aaControlReturn;
    vcl::TForm copy(nullptr);
    CopyComponentThroughStream(form, copy);
    auto* readEdit = dynamic_cast<TVeskEdit*>(copy.FindComponent("Edit"));
    auto* readComplete = dynamic_cast<TVeskEditAutoComplete*>(copy.FindComponent("Complete"));
    ASSERT_NE(readEdit, nullptr);
    ASSERT_NE(readComplete, nullptr);
    EXPECT_EQ(readEdit->AutoComplete(), readComplete);
    // The link must lead to the copy's own list component, not back to the original form's.
    EXPECT_EQ(readComplete->StringList(), copy.FindComponent("Lists"));
    EXPECT_EQ(readComplete->Mode, amText);
    EXPECT_FALSE(readComplete->CaseSensitive);
    EXPECT_EQ(readComplete->AddUnknownOn, aaControlReturn);
}

// Two edits share the component here. Each partner is deleted in turn while the others live on,
// and each time the survivor's pointer must become null. Deleting a component also takes it off
// the form, so the form doesn't free it again.
TEST_F(AutoCompleteTest, FreedPartnersLeaveNoReference) {
    other->SetAutoComplete(complete);
    complete->Mode = amPopup;
    edit->Type(u"S");
    ASSERT_NE(complete->Popup(), nullptr);
    delete edit; // the served edit goes: popup and hook with it
    edit = nullptr;
    EXPECT_EQ(complete->Popup(), nullptr);
    delete lists;
    EXPECT_EQ(complete->StringList(), nullptr);
    delete complete;
    EXPECT_EQ(other->AutoComplete(), nullptr);
}

// The component goes while its popup is open and its hook is in the edit. Typing afterwards runs
// through the edit's window procedure, which would call into the freed object if the hook were
// still there.
TEST_F(AutoCompleteTest, FreeingTheComponentGivesTheEditItsProcedureBack) {
    complete->Mode = amPopup;
    edit->Type(u"S");
    ASSERT_NE(complete->Popup(), nullptr);
    delete complete;
    EXPECT_EQ(edit->AutoComplete(), nullptr);
    edit->Type(u"p");
    EXPECT_EQ(edit->Text(), "Sp");
}

} // namespace
