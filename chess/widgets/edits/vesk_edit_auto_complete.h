// Completes what the user types in an edit from one list of a string list: inline (the
// rest of the first matching entry is added and selected) or in a popup list under the
// edit; and adds a new entry when the user leaves the edit or presses Enter.
#pragma once

#include "widgets/foundation/vesk_custom_component.h"
#include "widgets/lists/vesk_string_list.h"

#include "vcl/list_ctrls.h"
#include "vcl/messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace widgets {

class TVeskBaseEdit;

enum TVeskAutoCompleteSource : uint8_t { asStringList };
enum TVeskAutoCompleteMode : uint8_t { amText = 1, amPopup = 2 };
using TVeskAutoCompleteModes = uint8_t;
enum TVeskAutoCompleteAddOn : uint8_t { aaControlExit = 1, aaControlReturn = 2 };
using TVeskAutoCompleteAddOns = uint8_t;

using TVeskAutoCompleteAddEvent =
    std::function<void(vcl::TObject* Sender, TVeskBaseEdit* EditControl, std::string& AddText, bool& Add,
                       TVeskAutoCompleteSource& AddTo)>;

class TVeskEditAutoComplete : public TVeskCustomComponent {
public:
    explicit TVeskEditAutoComplete(vcl::TComponent* AOwner);
    // Gives the edit its window procedure back and frees the popup.
    ~TVeskEditAutoComplete() override;

    bool CaseSensitive = true;
    bool Enabled = true;
    TVeskAutoCompleteModes Mode = 0;
    TVeskAutoCompleteAddOns AddUnknownOn = 0;
    TVeskAutoCompleteAddEvent OnAdd;

    // Kept with a free notification: a freed list leaves none.
    TVeskStringList* StringList() const { return stringList_; }
    void SetStringList(TVeskStringList* Value);
    int32_t StringListIndex() const { return stringListIndex_; }
    // Only with a string list; a value past its lists becomes the last list.
    void SetStringListIndex(int32_t Value);
    // The popup while it is shown, else nullptr.
    vcl::TCustomListBox* Popup() const { return shown_ ? popup_.get() : nullptr; }
    // The text as the user typed it before the last completion.
    const std::string& LastTypedText() const { return lastTyped_; }

    // After each change the edit makes to its text: completes it inline (the added rest
    // selected) and shows or hides the popup.
    void EditTextChanged(TVeskBaseEdit* Edit, const std::string& Text);
    // Result: the first entry in list order that begins with Typed (with amText), else Typed.
    void Complete(TVeskBaseEdit* Edit, const std::string& Typed, std::string& Result);
    // Adds Text to the entries unless one equals it or OnAdd says no.
    void AddUnknown(TVeskBaseEdit* Edit, const std::string& Text);
    void HidePopup();

    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    // The entries of the chosen list, nullptr when there is none.
    vcl::TStrings* Entries() const;
    std::u16string Normalised(const std::string& Text) const;
    bool BeginsWith(const std::string& Entry, const std::string& Typed) const;
    void ShowCandidates(TVeskBaseEdit* Edit, const std::string& Typed);
    void ShowPopup(TVeskBaseEdit* Edit, const std::vector<std::string>& Candidates);
    void HookEdit(TVeskBaseEdit* Edit);
    void Unhook();
    void HookedWndProc(vcl::TMessage& Message);
    // The popup's item as the edit's text, all of it selected.
    void TakeItem(int Index);
    void RestoreTypedText();
    void DropPopup();

    std::string lastTyped_;
    TVeskStringList* stringList_ = nullptr;
    int32_t popupRows_ = 8;
    int32_t stringListIndex_ = 0;
    TVeskBaseEdit* served_ = nullptr;
    std::unique_ptr<vcl::TCustomListBox> popup_;
    vcl::TWndMethod savedWndProc_;
    bool hooked_ = false;
    bool shown_ = false;
};

} // namespace widgets
