/*
 * Translates between window handles and the framework's capturing control, and keeps the last
 * known cursor position in one optional that SetCursorPos and NoteCursorPos write and GetCursorPos
 * prefers to QCursor.
 */
#include "vcl/mouse_state.h"

#include "vcl/win_control.h"

#include <QCursor>

#include <optional>

namespace vcl {

namespace {

std::optional<TPoint>& KnownCursorPos() {
    static std::optional<TPoint> pos;
    return pos;
}

} // namespace

HWND GetCapture() {
    TControl* capture = GetCaptureControl();
    if (capture == nullptr)
        return 0;
    auto* win = dynamic_cast<TWinControl*>(capture);
    if (win == nullptr)
        win = capture->Parent();
    // A capturing control whose window is not allocated yet answers 0.
    return win != nullptr && win->HandleAllocated() ? win->Handle() : 0;
}

HWND SetCapture(HWND Wnd) {
    // Read before the change, since afterwards GetCapture would name the new holder.
    const HWND old = GetCapture();
    SetCaptureControl(FindControl(Wnd));
    return old;
}

bool ReleaseCapture() {
    SetCaptureControl(nullptr);
    return true;
}

bool GetCursorPos(TPoint& Point) {
    if (KnownCursorPos()) {
        Point = *KnownCursorPos();
    } else {
        const QPoint p = QCursor::pos();
        Point = {p.x(), p.y()};
    }
    return true;
}

bool SetCursorPos(int X, int Y) {
    NoteCursorPos({X, Y});
    QCursor::setPos(X, Y);
    return true;
}

void NoteCursorPos(TPoint Point) {
    KnownCursorPos() = Point;
}

} // namespace vcl
