/*
 * Opens a button's menu at a corner of the button, then clears the mouse input left over from it.
 */
#include "drop_down_menu.h"

#include "vcl/mouse_state.h"

namespace widgets {

void PopupDropDownMenu(vcl::TPopupMenu* Menu, vcl::TControl* Button, bool Right, int32_t Indent,
                       vcl::TWinControl* QueueControl) {
    vcl::TPoint at;
    if (Right) {
        // With a width of 80 and an Indent of 4 the menu opens at client point (80, 4).
        at = Button->ClientToScreen({Button->Width(), 0});
        at.Y += Indent;
    } else {
        at = Button->ClientToScreen({0, Button->Height()});
        at.X += Indent;
    }
    Menu->PopupComponent = Button;
    Menu->Popup(at.X, at.Y);
    // Presses and moves made while the menu was open are not for the button.
    if (QueueControl != nullptr && QueueControl->HandleAllocated()) {
        vcl::TMsg pending;
        // The body is empty because PM_REMOVE already takes each message off the queue.
        while (vcl::PeekMessage(pending, QueueControl->Handle(), vcl::WM_MOUSEFIRST, vcl::WM_MOUSEWHEEL,
                                vcl::PM_REMOVE)) {
        }
    }
    if (vcl::GetCapture() != 0)
        vcl::SendMessage(vcl::GetCapture(), vcl::WM_CANCELMODE, 0, 0);
}

} // namespace widgets
