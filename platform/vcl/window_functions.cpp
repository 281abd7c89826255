/*
 * Each call resolves its handle with FindControl and works on the control behind it, so nothing is
 * kept here between calls. Queries read live state: GetWindowLong combines the styles from
 * WindowParams with the answers of IsWindowVisible and IsIconic. Placement goes through SetBounds,
 * while ShowWindow acts on the Qt widget and, for a parentless control that is not a form, first
 * sets its window flags and geometry.
 */
#include "vcl/window_functions.h"

#include "vcl/forms.h"
#include "vcl/win_control.h"

#include <QWidget>

namespace vcl {

int32_t GetWindowLong(HWND Wnd, int Index) {
    TWinControl* control = FindControl(Wnd);
    if (control == nullptr)
        return 0;
    const TCreateParams params = control->WindowParams();
    if (Index == GWL_EXSTYLE)
        return static_cast<int32_t>(params.ExStyle);
    if (Index != GWL_STYLE)
        return 0;
    // CreateParams may ask for these two bits whatever the window's present state, so they are
    // cleared and set again from that state: 0x50000000 (child, visible) reads as 0x40000000 while
    // the control is not showing.
    uint32_t style = params.Style & ~(WS_VISIBLE | WS_MINIMIZE);
    if (IsWindowVisible(Wnd))
        style |= WS_VISIBLE;
    if (IsIconic(Wnd))
        style |= WS_MINIMIZE;
    return static_cast<int32_t>(style);
}

bool GetWindowRect(HWND Wnd, TRect& Rect) {
    TWinControl* control = FindControl(Wnd);
    if (control == nullptr) {
        Rect = {};
        return false;
    }
    // Bounds are relative to the parent's client area: a child at (10, 20) whose parent's client
    // area starts at (100, 200) on screen gives (110, 220). Without a parent they already count as
    // screen coordinates.
    TPoint origin = control->BoundsRect().TopLeft();
    if (control->Parent() != nullptr)
        origin = control->Parent()->ClientToScreen(origin);
    Rect = Bounds(origin.X, origin.Y, control->Width(), control->Height());
    return true;
}

bool IsWindowVisible(HWND Wnd) {
    TWinControl* control = FindControl(Wnd);
    return control != nullptr && control->Showing();
}

bool IsIconic(HWND Wnd) {
    const auto* form = dynamic_cast<TCustomForm*>(FindControl(Wnd));
    return form != nullptr && form->WindowState() == TWindowState::wsMinimized;
}

bool SetWindowPos(HWND Wnd, HWND, int X, int Y, int CX, int CY, uint32_t Flags) {
    TWinControl* control = FindControl(Wnd);
    if (control == nullptr)
        return false;
    const TRect bounds = control->BoundsRect();
    const int left = (Flags & SWP_NOMOVE) != 0 ? bounds.Left : X;
    const int top = (Flags & SWP_NOMOVE) != 0 ? bounds.Top : Y;
    const int width = (Flags & SWP_NOSIZE) != 0 ? bounds.Width() : CX;
    const int height = (Flags & SWP_NOSIZE) != 0 ? bounds.Height() : CY;
    control->SetBounds(left, top, width, height);
    return true;
}

namespace {

Qt::WindowFlags OwnWindowFlags(const TCreateParams& Params) {
    Qt::WindowFlags flags = (Params.ExStyle & WS_EX_TOOLWINDOW) != 0 ? Qt::Tool : Qt::Window;
    if ((Params.ExStyle & WS_EX_TOPMOST) != 0)
        flags |= Qt::WindowStaysOnTopHint;
    if ((Params.Style & WS_POPUP) != 0)
        flags |= Qt::FramelessWindowHint;
    return flags | Qt::WindowDoesNotAcceptFocus;
}

} // namespace

bool ShowWindow(HWND Wnd, int CmdShow) {
    TWinControl* control = FindControl(Wnd);
    if (control == nullptr || (CmdShow != SW_HIDE && CmdShow != SW_SHOWNOACTIVATE))
        return false;
    QWidget* widget = control->Widget();
    if (CmdShow == SW_HIDE) {
        widget->hide();
        return true;
    }
    if (control->Parent() == nullptr && dynamic_cast<TCustomForm*>(control) == nullptr) {
        const Qt::WindowFlags flags = OwnWindowFlags(control->WindowParams());
        // Qt hides a widget when its window flags are set, so this runs only on a difference and
        // before show().
        if (widget->windowFlags() != flags)
            widget->setWindowFlags(flags);
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
        widget->setGeometry(control->Left(), control->Top(), control->Width(), control->Height());
    }
    control->SetVisible(true);
    widget->show();
    return true;
}

} // namespace vcl
