/*
 * Builds a modal list dialog and turns the user's pick into an index. Take records the selected
 * entry and sets ModalResult, which ends the ShowModal call inside Choose; keys and mouse both go
 * through it. A hook installed beforehand can play the user from a message handled while the
 * dialog is open.
 */
#include "variation_dialog.h"

#include "vcl/virtual_keys.h"

namespace rules {

using namespace vcl;

namespace {

std::function<void(TVariationDialog&)>& DialogHook() {
    static std::function<void(TVariationDialog&)> hook;
    return hook;
}

} // namespace

void SetVariationDialogHook(std::function<void(TVariationDialog&)> Hook) {
    DialogHook() = std::move(Hook);
}

TVariationDialog::TVariationDialog(TComponent* AOwner, bool English) : TForm(AOwner) {
    SetCaption(English ? "Select move" : "Variante wählen");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    Font()->SetName("MS Sans Serif");
    Font()->SetSize(8);
    SetBounds(0, 0, 255, 147);
    KeyPreview = true;
    list_ = new TListBox(this);
    list_->SetParent(this);
    list_->SetAlign(TAlign::alClient);
    TFontStyles bold;
    bold.Include(TFontStyle::fsBold);
    list_->Font()->SetStyle(bold);
    // ItemAtPos answers a negative index for a click below the last entry; the selection then
    // stays and that entry is taken.
    list_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
        // The entry under the mouse is the one the user meant, selected or not yet.
        if (const int index = list_->ItemAtPos({X, Y}, true); index >= 0)
            list_->SetItemIndex(index);
        Take();
    };
}

int32_t TVariationDialog::Choose(const std::vector<std::string>& Entries) {
    for (const std::string& entry : Entries)
        list_->Items()->Add(entry);
    list_->SetItemIndex(0);
    choice_ = -1;
    ModalResult = mrNone;
    HWND answer = 0;
    if (DialogHook()) {
        // The hook can't be called before ShowModal, as the dialog would not be open yet, nor
        // after it, as the call blocks. A message posted to a helper window waits in the queue
        // until the modal loop dispatches it.
        answer = AllocateHWnd([this](TMessage&) {
            DialogHook()(*this);
            if (ModalResult == mrNone)
                ModalResult = mrCancel;
        });
        PostMessage(answer, WM_USER, 0, 0);
    }
    const TModalResult result = ShowModal();
    if (answer != 0)
        DeallocateHWnd(answer);
    return result == mrOk ? choice_ : -1;
}

void TVariationDialog::KeyDown(uint16_t& Key, TShiftState Shift) {
    TForm::KeyDown(Key, Shift);
    switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
    case VK_RIGHT:
        Take();
        Key = 0;
        break;
    case VK_ESCAPE:
    case VK_LEFT:
        ModalResult = mrCancel;
        Key = 0;
        break;
    default:
        break;
    }
}

// With nothing selected the index is -1, and the dialog ends as cancelled.
void TVariationDialog::Take() {
    choice_ = list_->ItemIndex();
    ModalResult = choice_ >= 0 ? mrOk : mrCancel;
}

} // namespace rules
