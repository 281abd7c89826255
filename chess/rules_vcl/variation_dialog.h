// The small modal dialog that asks which line to follow where the game branches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vcl/forms.h"
#include "vcl/list_ctrls.h"

namespace rules {

class TVariationDialog : public vcl::TForm {
public:
    // English selects the caption's language.
    TVariationDialog(vcl::TComponent* AOwner, bool English);
    vcl::TListBox* List() { return list_; }
    // Shows Entries with the first selected and waits for the user: Enter, Space, Right
    // or a mouse button on the list take the selected entry, Escape and Left cancel.
    // Answers the taken entry's index, -1 when cancelled.
    int32_t Choose(const std::vector<std::string>& Entries);

protected:
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;

private:
    void Take();
    vcl::TListBox* list_;
    int32_t choice_ = -1;
};

// Answers the dialog instead of the user (tests): once the dialog is shown modally, the
// hook gets it and presses its keys or clicks its list; a dialog the hook leaves open is
// cancelled. nullptr restores the user.
void SetVariationDialogHook(std::function<void(TVariationDialog&)> Hook);

} // namespace rules
