// The library's combo box: a flat border that turns three-dimensional under the mouse or
// with the focus, a settable drop-down width, and a focus hand-over to FocusControl after
// a pick with the mouse or Enter (not after arrow keys).
#pragma once

#include "vcl/list_ctrls.h"

#include <cstdint>

namespace widgets {

class TVeskCustomComboBox : public vcl::TCustomComboBox {
public:
    explicit TVeskCustomComboBox(vcl::TComponent* AOwner);

    bool Flat() const { return flat_; }
    // Repaints the border.
    void SetFlat(bool Value);
    int32_t DropDownWidth() const { return dropDownWidth_; }
    // 0: the platform's width. Posted to the window as CB_SETDROPPEDWIDTH.
    void SetDropDownWidth(int32_t Value);
    // Where the focus goes after a pick; cleared when it is freed.
    vcl::TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(vcl::TWinControl* Value);

    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void WndProc(vcl::TMessage& Message) override;

protected:
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;
    void EditWndProc(vcl::TMessage& Message) override;
    // Paints the flat or the 3D border into the whole window.
    void PaintBorder();

private:
    bool UsesFlatLook() const;
    void HandFocusOn();
    void ExitBorder();

    bool editFocused_ = false;
    bool navigationKey_ = false;
    bool mouseOver_ = false;
    bool exiting_ = false;
    bool flat_ = false;
    int32_t dropDownWidth_ = 0;
    vcl::TWinControl* focusControl_ = nullptr;
};

} // namespace widgets
