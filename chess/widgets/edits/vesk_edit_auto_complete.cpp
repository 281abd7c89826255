/*
 * Each text change an edit reports goes through Complete, which picks the first matching entry for
 * the inline rest and, in popup mode, leads to ShowPopup. While the list is up, the component puts
 * its own window procedure in front of the edit's, so it sees keys and focus changes. served_,
 * hooked_, savedWndProc_ and shown_ hold that state together: ShowPopup sets it, HidePopup undoes
 * it, and Notification clears it when the edit is freed first. lastTyped_ keeps the user's own
 * text, which Escape or a loss of focus puts back.
 */
#include "vesk_edit_auto_complete.h"

#include "edit_text.h"
#include "vesk_base_edit.h"

#include "widgets/foundation/stream_properties.h"

#include "vcl/string_list.h"
#include "vcl/virtual_keys.h"
#include "vcl/window_functions.h"

#include <algorithm>

namespace widgets {

namespace {

// The popup: a list without a parent, a top-most tool window with a border.
class TAutoCompletePopup : public vcl::TListBox {
public:
    using vcl::TListBox::TListBox;

protected:
    // The inherited call comes first because it fills in the styles changed here. WS_CHILD has to
    // go as the list has no parent window; as a popup it is placed in screen coordinates, which
    // ShowPopup relies on.
    void CreateParams(vcl::TCreateParams& Params) override {
        vcl::TListBox::CreateParams(Params);
        Params.Style = (Params.Style & ~vcl::WS_CHILD) | vcl::WS_POPUP | vcl::WS_BORDER;
        Params.ExStyle |= vcl::WS_EX_TOOLWINDOW | vcl::WS_EX_TOPMOST;
    }
};

} // namespace

TVeskEditAutoComplete::TVeskEditAutoComplete(vcl::TComponent* AOwner) : TVeskCustomComponent(AOwner) {}

TVeskEditAutoComplete::~TVeskEditAutoComplete() {
    // The hook calls into this object, so it must be off the edit before the members go. Hiding
    // still uses popup_, hence the list is freed last.
    HidePopup();
    popup_.reset();
}

void TVeskEditAutoComplete::SetStringList(TVeskStringList* Value) {
    if (stringList_ == Value)
        return;
    // The registrations move with the pointer, since Notification is what clears stringList_ when
    // the list is freed.
    if (stringList_ != nullptr)
        stringList_->RemoveFreeNotification(this);
    stringList_ = Value;
    if (Value != nullptr)
        Value->FreeNotification(this);
}

void TVeskEditAutoComplete::SetStringListIndex(int32_t Value) {
    if (stringList_ == nullptr)
        return;
    const int32_t count = stringList_->GetCount();
    // Only the upper end is clamped: with 3 lists, 7 becomes 2. With no lists the result is -1,
    // which Entries answers with nullptr, as it does for a negative Value.
    stringListIndex_ = Value >= count ? count - 1 : Value;
}

void TVeskEditAutoComplete::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskCustomComponent::Notification(AComponent, Operation);
    if (Operation != vcl::TOperation::opRemove)
        return;
    if (AComponent == stringList_)
        stringList_ = nullptr;
    // Unhook is not used here, as it would write a window procedure into an edit being destroyed.
    // Clearing served_ also makes a HookedWndProc still on the stack stop once the saved procedure
    // returns.
    if (served_ != nullptr && AComponent == served_) {
        // The edit and its window procedure are going: only the popup is left to free.
        hooked_ = false;
        served_ = nullptr;
        DropPopup();
    }
}

// The index is checked at each use, because DefineProperties stores a streamed value unchecked:
// index 5 with 3 lists gives nullptr.
vcl::TStrings* TVeskEditAutoComplete::Entries() const {
    if (stringList_ == nullptr || stringListIndex_ < 0 || stringListIndex_ >= stringList_->GetCount())
        return nullptr;
    return stringList_->GetItem(stringListIndex_)->Items();
}

// For comparing only; texts that are shown or stored keep their own case.
std::u16string TVeskEditAutoComplete::Normalised(const std::string& Text) const {
    return CaseSensitive ? ToEditText(Text) : UpperText(ToEditText(Text));
}

bool TVeskEditAutoComplete::BeginsWith(const std::string& Entry, const std::string& Typed) const {
    // An empty text begins no entry.
    const std::u16string typed = Normalised(Typed);
    return !typed.empty() && Normalised(Entry).starts_with(typed);
}

void TVeskEditAutoComplete::EditTextChanged(TVeskBaseEdit* Edit, const std::string& Text) {
    if (!Enabled)
        return;
    std::string result;
    Complete(Edit, Text, result);
    // With CaseSensitive off, an entry that differs from the text only in case counts as equal, so
    // "mainz" is not rewritten to "Mainz".
    if (Normalised(result) == Normalised(Text))
        return;
    const int32_t typedLength = static_cast<int32_t>(ToEditText(Text).size());
    Edit->SetText(result);
    // Caret positions count from 1. For "Ma" completed to "Mainz", typedLength is 2, the caret
    // goes to 3 and the 3 added characters are selected, so the next key typed replaces them.
    Edit->SetCaretPos(typedLength + 1);
    Edit->SetSelLength(Edit->TextLength() - typedLength);
}

void TVeskEditAutoComplete::Complete(TVeskBaseEdit* Edit, const std::string& Typed, std::string& Result) {
    Result = Typed;
    // Stored even when no entry matches or amText is off, so that RestoreTypedText has the latest
    // text in popup mode too.
    lastTyped_ = Typed;
    if ((Mode & amText) != 0)
        if (vcl::TStrings* entries = Entries())
            for (int i = 0; i < entries->Count(); ++i)
                if (BeginsWith(entries->Strings(i), Typed)) {
                    Result = entries->Strings(i);
                    break;
                }
    if ((Mode & amPopup) != 0) {
        if (!Typed.empty())
            ShowCandidates(Edit, Typed);
        else
            HidePopup();
    }
}

// Without a chosen list there is nothing to compare with, yet OnAdd still runs; only the final Add
// needs the list.
void TVeskEditAutoComplete::AddUnknown(TVeskBaseEdit* Edit, const std::string& Text) {
    if (!Enabled)
        return;
    vcl::TStrings* entries = Entries();
    if (entries != nullptr)
        for (int i = 0; i < entries->Count(); ++i)
            if (Normalised(entries->Strings(i)) == Normalised(Text))
                return;
    // OnAdd gets these by reference and may change the text or refuse it. Without a handler the
    // defaults add Text unchanged.
    std::string text = Text;
    bool add = true;
    TVeskAutoCompleteSource addTo = asStringList;
    if (OnAdd)
        OnAdd(this, Edit, text, add, addTo);
    if (add && addTo == asStringList && entries != nullptr)
        entries->Add(text);
}

void TVeskEditAutoComplete::ShowCandidates(TVeskBaseEdit* Edit, const std::string& Typed) {
    vcl::TStrings* entries = Entries();
    if (entries == nullptr)
        return;
    // A copy is sorted, because the order of the real list decides which entry Complete picks.
    vcl::TStringList sorted;
    sorted.Assign(entries);
    sorted.Sort();
    std::vector<std::string> candidates;
    int i = 0;
    while (i < sorted.Count() && !BeginsWith(sorted.Strings(i), Typed))
        ++i;
    for (; i < sorted.Count() && BeginsWith(sorted.Strings(i), Typed); ++i)
        candidates.push_back(sorted.Strings(i));
    ShowPopup(Edit, candidates);
}

void TVeskEditAutoComplete::ShowPopup(TVeskBaseEdit* Edit, const std::vector<std::string>& Candidates) {
    if (Candidates.empty())
        return;
    // A single candidate that the edit already holds in full leaves nothing to choose, so the list
    // closes.
    if (Candidates.size() == 1 && Normalised(Candidates[0]) == Normalised(Edit->Text())) {
        HidePopup();
        return;
    }
    if (!popup_) {
        // Created without an owner, so popup_ alone frees it. It is built once and refilled for
        // each later popup.
        popup_ = std::make_unique<TAutoCompletePopup>(nullptr);
        // A click on a candidate takes it, as Enter does.
        popup_->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
            if (Button != vcl::TMouseButton::mbLeft || !shown_)
                return;
            // A click below the last item gives -1, which TakeItem refuses; the list then closes
            // with the text untouched. TakeItem must run first, as it needs served_ and shown_.
            TakeItem(popup_->ItemAtPos({X, Y}, true));
            HidePopup();
        };
    }
    // HookEdit does nothing while a hook is in place, so the previous edit must get its procedure
    // back before another is served.
    if (hooked_ && served_ != Edit)
        Unhook();
    HookEdit(Edit);
    vcl::TRect bounds;
    vcl::GetWindowRect(Edit->Handle(), bounds);
    popup_->Items()->Clear();
    for (const std::string& candidate : Candidates)
        popup_->Items()->Add(candidate);
    const int32_t rows = std::min(static_cast<int32_t>(Candidates.size()), popupRows_);
    // A row as high as the list lays its items out, at least the text's height.
    popup_->HandleNeeded();
    // ItemRect needs the items filled in above and the window made by HandleNeeded. With 20
    // candidates, popupRows_ 8 and a row of 16, the height is 16 * 8 + 5 = 133.
    const int32_t row = std::max(Edit->Canvas()->TextHeight(Candidates[0]), popup_->ItemRect(0).Height());
    const int32_t height = row * rows + 5;
    popup_->SetBounds(bounds.Left, bounds.Bottom, bounds.Width(), height);
    // Shown without activation, so the focus stays in the edit. Losing it would reach
    // HookedWndProc as WM_KILLFOCUS and close the list at once.
    vcl::ShowWindow(popup_->Handle(), vcl::SW_SHOWNOACTIVATE);
    shown_ = true;
}

void TVeskEditAutoComplete::HookEdit(TVeskBaseEdit* Edit) {
    // Hooking twice would save the hook as its own predecessor, and HookedWndProc would then call
    // itself without end.
    if (hooked_)
        return;
    served_ = Edit;
    Edit->FreeNotification(this);
    savedWndProc_ = Edit->WindowProc;
    Edit->WindowProc = [self = this](vcl::TMessage& Message) { self->HookedWndProc(Message); };
    hooked_ = true;
}

// popup_ may still be empty here; shown_ is tested first because it is true only after ShowPopup
// has created the list.
void TVeskEditAutoComplete::DropPopup() {
    // Hidden, not freed: the window may be in the middle of an activation change (the
    // focus loss that closes it), and the next popup shows it again.
    if (shown_ && popup_->HandleAllocated())
        vcl::ShowWindow(popup_->Handle(), vcl::SW_HIDE);
    shown_ = false;
}

// The state is cleared before the procedure goes back, so a HookedWndProc that is still running
// finds no served edit and stops.
void TVeskEditAutoComplete::Unhook() {
    if (!hooked_ || served_ == nullptr)
        return;
    TVeskBaseEdit* edit = served_;
    served_ = nullptr;
    hooked_ = false;
    // May run inside the hook: nothing of the hook's closure is used after this.
    edit->WindowProc = std::move(savedWndProc_);
    savedWndProc_ = nullptr;
}

void TVeskEditAutoComplete::HidePopup() {
    Unhook();
    DropPopup();
}

void TVeskEditAutoComplete::TakeItem(int Index) {
    // Refuses the -1 of a list without a selection, so Enter before any arrow key leaves the text
    // as it is.
    if (served_ == nullptr || !shown_ || Index < 0 || Index >= popup_->Count())
        return;
    TVeskBaseEdit* edit = served_;
    edit->SetText(popup_->Items()->Strings(Index));
    edit->SetCaretPos(edit->TextLength() + 1);
    edit->SelectAll();
}

// Needs a served edit, which HookedWndProc has checked. HidePopup comes last because it ends the
// service.
void TVeskEditAutoComplete::RestoreTypedText() {
    TVeskBaseEdit* edit = served_;
    edit->SetText(lastTyped_);
    edit->SetCaretPos(edit->TextLength() + 1);
    edit->SelectAll();
    HidePopup();
}

void TVeskEditAutoComplete::HookedWndProc(vcl::TMessage& Message) {
    // The saved procedure may end up freeing the edit; keep a copy of it for the call.
    const vcl::TWndMethod saved = savedWndProc_;
    // The edit handles the message first, so its own reaction to a key cannot overwrite the text
    // set below. That call may also free the edit or close the list, hence the test after it.
    saved(Message);
    if (served_ == nullptr || !shown_)
        return;
    const bool escape = Message.Msg == vcl::WM_CHAR && Message.WParam == vcl::VK_ESCAPE;
    const bool enter = Message.Msg == vcl::WM_CHAR && Message.WParam == vcl::VK_RETURN;
    if (Message.Msg == vcl::WM_KILLFOCUS || Message.Msg == vcl::WM_CANCELMODE || escape) {
        RestoreTypedText();
    } else if (Message.Msg == vcl::WM_KEYUP && Message.WParam == vcl::VK_UP) {
        // At the first item the selection stays and its text is taken again; with none selected,
        // TakeItem gets -1 and does nothing.
        const int index = popup_->ItemIndex();
        if (index > 0)
            popup_->SetItemIndex(index - 1);
        TakeItem(popup_->ItemIndex());
    } else if (Message.Msg == vcl::WM_KEYUP && Message.WParam == vcl::VK_DOWN) {
        // With nothing selected the index is -1, so the first Down selects item 0. At the last
        // item the selection stays.
        const int index = popup_->ItemIndex();
        if (index + 1 < popup_->Count())
            popup_->SetItemIndex(index + 1);
        TakeItem(popup_->ItemIndex());
    } else if (enter) {
        // The item must be taken before HidePopup, which clears the served_ and shown_ that
        // TakeItem tests.
        TakeItem(popup_->ItemIndex());
        HidePopup();
    }
}

void TVeskEditAutoComplete::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomComponent::DefineProperties(Filer);
    DefineBoolean(Filer, "CaseSensitive", CaseSensitive, true, [this](bool v) { CaseSensitive = v; });
    DefineBoolean(Filer, "Enabled", Enabled, true, [this](bool v) { Enabled = v; });
    DefineSetProperty(Filer, "Mode", {"amText", "amPopup"}, Mode, 0,
                      [this](uint32_t v) { Mode = static_cast<TVeskAutoCompleteModes>(v); });
    DefineSetProperty(Filer, "AddUnknownOn", {"aaControlExit", "aaControlReturn"}, AddUnknownOn, 0,
                      [this](uint32_t v) { AddUnknownOn = static_cast<TVeskAutoCompleteAddOns>(v); });
    // A reference to a component of another class turns into nullptr in the cast, which
    // SetStringList takes as no list. The property is written only while a list is set.
    Filer.DefineProperty(
        "StringList",
        [this](vcl::TReader& r) {
            r.ReadComponentRef(
                [this](vcl::TComponent* c) { SetStringList(dynamic_cast<TVeskStringList*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(stringList_); }, stringList_ != nullptr);
    // Stored as it is: the list it names may be read after this component.
    DefineInteger(Filer, "StringListIndex", stringListIndex_, 0, [this](int32_t v) { stringListIndex_ = v; });
}

} // namespace widgets
