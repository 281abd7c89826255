// The single-line edit: the text (or a row of password characters) in one line with a 3D
// text effect, the selection highlighted, the line scrolled to keep the caret visible,
// mouse positions mapped to characters, a height that can follow the font, and a row of
// small custom buttons at the right end.
#pragma once

#include "vesk_base_edit.h"
#include "vesk_edit_auto_complete.h"

#include "widgets/buttons/vesk_special_buttons.h"
#include "widgets/foundation/vesk_button_base.h"

#include <functional>
#include <memory>

namespace widgets {

// (Sender: the edit, Btn: the custom button's control, index).
using TVeskOnBtnClick = std::function<void(vcl::TObject* Sender, vcl::TObject* Btn, int Index)>;

class TVeskCustomEdit : public TVeskBaseEdit, public IVeskButtonEdit {
public:
    explicit TVeskCustomEdit(vcl::TComponent* AOwner);
    ~TVeskCustomEdit() override;

    // u'\0': plain text. A change rebuilds the display text and fires OnChange.
    char16_t PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char16_t Value);
    // The text as shown.
    const std::u16string& DisplayText() const { return displayText_; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value);
    TVeskSpecialButtons* CustomButtons() const { return customButtons_.get(); }
    int32_t CustomButtonWidth() const { return customButtonWidth_; }
    // Lays the buttons out again.
    void SetCustomButtonWidth(int32_t Value);
    TVeskUserButtonStyle CustomButtonsStyle() const { return customButtonsStyle_; }
    virtual void SetCustomButtonsStyle(TVeskUserButtonStyle Value);
    bool CustomButtonParentCtlXP() const { return customButtonParentCtlXP_; }
    // Turned on, every custom button takes the edit's CtlXP.
    void SetCustomButtonParentCtlXP(bool Value);
    TVeskOnBtnClick OnBtnClick;
    // Completes the typed text; cleared when the component is freed.
    TVeskEditAutoComplete* AutoComplete() const { return autoComplete_; }
    void SetAutoComplete(TVeskEditAutoComplete* Value);

    // IVeskButtonEdit: a custom button was clicked.
    void SpecialButtonClicked(TVeskSpeedButton* Button, int Index) override { ButtonClick(Button, Index); }
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;

    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void WndProc(vcl::TMessage& Message) override;
    void DefineProperties(vcl::TFiler& Filer) override;

    // Where the caret stands in client coordinates (for tests and tools).
    int32_t CaretX();

protected:
    virtual void GetDisplayText(std::u16string& Text);
    // With AutoSize: the height from the font, the width at least the buttons plus 30.
    virtual void ApplyAutoSize();
    virtual void ButtonClick(vcl::TObject* Btn, int Index);
    virtual void AfterEraseText(vcl::TCanvas*, const vcl::TRect&) {}

    void UpdateRects() override;
    void UpdateRectsAndBuffer() override;
    int32_t GetCharLine(int32_t) override { return 0; }
    int32_t GetCharIndex(int32_t) override { return 0; }
    void UpdateCaret() override;
    void TextSet() override;
    void TextGet() override {}
    void TextChangedAt(int32_t Position) override;
    void DrawText(int32_t Position) override;
    int32_t CharFromPos(int32_t X) override;
    int32_t GetTextHeight(const std::string& Text) override;
    bool CanCopy() override { return passwordChar_ == u'\0'; }
    // Completes inline and shows the candidates.
    void AfterChange() override;
    // With inline completion Backspace takes the completed rest along.
    bool ExtendBackspace() override;
    void ProcessKey(uint16_t& Key) override;
    void ThemeChanged() override;
    void Paint() override;
    // The rectangles need the window's final client area.
    void CreateHandle() override;

    // The text area inside the frame.
    virtual void AdjustClientArea(vcl::TRect& Area);
    // Takes the buttons' room off the text area and places them.
    virtual void AdjustTextArea(vcl::TRect& Area);
    virtual void RectsUpdated() {}
    // Fills Rect with the background on the painting canvas.
    virtual void EraseRect(const vcl::TRect& Rect);

private:
    vcl::TCanvas* PaintCanvas();
    void PrepareFont(vcl::TCanvas* Canvas);
    int32_t WidthOf(vcl::TCanvas* Canvas, size_t Characters);
    // The text's left edge and the caret x of an empty text, by Alignment.
    void TextOrigin(vcl::TCanvas* Canvas, int32_t& X0, int32_t& EmptyX);
    int32_t CaretXFor(vcl::TCanvas* Canvas);
    void PaintText();
    void PaintSelection(vcl::TCanvas* Canvas, const vcl::TRect& R);
    void SendSizeMessage();
    void CopyCtlXPToButtons();

    char16_t passwordChar_ = u'\0';
    std::u16string displayText_;
    bool autoSize_ = false;
    std::unique_ptr<TVeskSpecialButtons> customButtons_;
    int32_t customButtonWidth_ = 16;
    TVeskUserButtonStyle customButtonsStyle_ = ubsIntegrated;
    bool customButtonParentCtlXP_ = false;
    bool painting_ = false;
    TVeskEditAutoComplete* autoComplete_ = nullptr;
};

} // namespace widgets
