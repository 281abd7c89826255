/*
 * Draws its own border over that of the platform combo box and passes the focus on after a pick.
 * WndProc lets the base class handle hover, enter, exit and paint messages first and then calls
 * PaintBorder, which asks UsesFlatLook which look applies. EditWndProc follows the focus of the
 * inner edit, and KeyDown marks navigation keys so that the selection change they cause is not
 * taken for a pick.
 */
#include "vesk_custom_combo_box.h"

#include "widgets/foundation/vesk_application.h"

#include "vcl/gdi.h"
#include "vcl/messages.h"
#include "vcl/virtual_keys.h"

namespace widgets {

TVeskCustomComboBox::TVeskCustomComboBox(vcl::TComponent* AOwner) : vcl::TCustomComboBox(AOwner) {
    ControlStyle.Include(vcl::TControlStyleFlag::csReplicatable);
}

void TVeskCustomComboBox::SetFlat(bool Value) {
    flat_ = Value;
    PaintBorder();
}

void TVeskCustomComboBox::SetDropDownWidth(int32_t Value) {
    dropDownWidth_ = Value;
    // Without a window the value is only stored; Loaded sends it again.
    if (HandleAllocated())
        vcl::PostMessage(Handle(), vcl::CB_SETDROPPEDWIDTH, static_cast<vcl::WPARAM>(Value), 0);
}

void TVeskCustomComboBox::SetFocusControl(vcl::TWinControl* Value) {
    focusControl_ = Value;
    // Asks for the opRemove notice on which Notification clears the pointer.
    if (Value != nullptr)
        Value->FreeNotification(this);
}

void TVeskCustomComboBox::Loaded() {
    vcl::TCustomComboBox::Loaded();
    SetDropDownWidth(dropDownWidth_);
}

void TVeskCustomComboBox::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TCustomComboBox::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == focusControl_)
        focusControl_ = nullptr;
}

bool TVeskCustomComboBox::UsesFlatLook() const {
    const bool designing = ComponentState().Contains(vcl::TComponentStateFlag::csDesigning);
    // exiting_ outweighs the rest: a flat box that still reports Focused() while it is being left
    // is painted flat. A designed one otherwise shows the 3D look.
    return flat_ && ((!designing && !mouseOver_ && !Focused() && !editFocused_) || exiting_);
}

void TVeskCustomComboBox::PaintBorder() {
    TVeskApplication* application = VeskApplication();
    if (!HandleAllocated() || (application != nullptr && application->ThemesInUse()))
        return;
    vcl::TCanvas* c = WholeWindowCanvas();
    const int32_t w = Width(), h = Height();
    c->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    if (UsesFlatLook()) {
        c->Brush()->SetColor(vcl::clBtnFace);
        // Three nested one-pixel frames cover the 3D border: for a width of 100 they span 0 to
        // 100, 1 to 99 and 2 to 98.
        c->FrameRect({0, 0, w, h});
        c->FrameRect({1, 1, w - 1, h - 1});
        c->Brush()->SetColor(vcl::clWindow);
        c->FrameRect({2, 2, w - 2, h - 2});
        return;
    }
    // The order matters. The second frame covers part of the first, and DrawEdge then takes the
    // outermost ring, which leaves the window frame colour just inside the top and left edges and
    // the button face just inside the bottom and right.
    c->Brush()->SetColor(vcl::clWindowFrame);
    c->FrameRect({1, 1, w, h});
    c->Brush()->SetColor(vcl::clBtnFace);
    c->FrameRect({0, 0, w - 1, h - 1});
    vcl::TRect r{0, 0, w, h};
    vcl::DrawEdge(c->Handle(), r, vcl::BDR_SUNKENOUTER, vcl::BF_RECT | vcl::BF_ADJUST);
}

void TVeskCustomComboBox::ExitBorder() {
    if (mouseOver_ || editFocused_)
        return;
    // Set for this one paint only, so later paints go by the real state again.
    exiting_ = true;
    PaintBorder();
    exiting_ = false;
}

void TVeskCustomComboBox::HandFocusOn() {
    if (focusControl_ == nullptr)
        return;
    const bool sameWindow = ParentForm() != nullptr && ParentForm() == focusControl_->ParentForm();
    if (sameWindow) {
        focusControl_->SetFocus();
    } else {
        // The posted message has not been handled yet, so the flag is cleared by hand; otherwise
        // ExitBorder would return without painting.
        editFocused_ = false;
        if (focusControl_->HandleAllocated())
            vcl::PostMessage(focusControl_->Handle(), vcl::WM_SETFOCUS, 0, 0);
    }
    ExitBorder();
}

void TVeskCustomComboBox::KeyDown(uint16_t& Key, vcl::TShiftState Shift) {
    // Worked out anew at each key, so a letter typed after an arrow key clears it. The range from
    // VK_LEFT to VK_DOWN holds the four arrows.
    navigationKey_ =
        Key == vcl::VK_PRIOR || Key == vcl::VK_NEXT || (Key >= vcl::VK_LEFT && Key <= vcl::VK_DOWN);
    vcl::TCustomComboBox::KeyDown(Key, Shift);
    // Key is a reference, so a base class or handler that changes it also prevents the hand-over.
    if (Key == vcl::VK_RETURN)
        HandFocusOn();
}

void TVeskCustomComboBox::EditWndProc(vcl::TMessage& Message) {
    if (Message.Msg == vcl::WM_SETFOCUS)
        editFocused_ = true;
    else if (Message.Msg == vcl::WM_KILLFOCUS)
        editFocused_ = false;
    vcl::TCustomComboBox::EditWndProc(Message);
}

void TVeskCustomComboBox::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::WM_LBUTTONDOWN:
    case vcl::WM_RBUTTONDOWN:
        // A click ends keyboard navigation, so the pick that follows counts.
        navigationKey_ = false;
        break;
    case vcl::CN_COMMAND:
        // The high word of WParam is the notification code. The base class runs first, so the
        // selection is processed before the focus leaves.
        if ((Message.WParam >> 16) == vcl::CBN_SELCHANGE) {
            vcl::TCustomComboBox::WndProc(Message);
            if (!DroppedDown() && !navigationKey_)
                HandFocusOn();
            return;
        }
        break;
    case vcl::CM_MOUSEENTER:
        vcl::TCustomComboBox::WndProc(Message);
        mouseOver_ = true;
        if (flat_ && !Focused())
            PaintBorder();
        return;
    case vcl::CM_MOUSELEAVE:
        vcl::TCustomComboBox::WndProc(Message);
        mouseOver_ = false;
        // An open list or a focused edit keeps the 3D look after the mouse has gone.
        if (flat_ && !Focused() && !DroppedDown() && !editFocused_)
            PaintBorder();
        return;
    case vcl::CM_ENTER:
        vcl::TCustomComboBox::WndProc(Message);
        PaintBorder();
        return;
    case vcl::CM_EXIT:
        vcl::TCustomComboBox::WndProc(Message);
        ExitBorder();
        return;
    case vcl::WM_PAINT:
        vcl::TCustomComboBox::WndProc(Message);
        // Last, because the base class paints over the border.
        PaintBorder();
        return;
    }
    vcl::TCustomComboBox::WndProc(Message);
}

} // namespace widgets
