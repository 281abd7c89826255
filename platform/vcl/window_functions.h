// Window-manager queries and placement on window handles (the handles of windowed
// controls and forms). A handle that names no windowed control answers 0, false or an
// empty rectangle, and changes nothing.
#pragma once

#include "vcl/messages.h"
#include "vcl/types.h"

#include <cstdint>

namespace vcl {

enum : int { GWL_EXSTYLE = -20, GWL_STYLE = -16 };

// GWL_STYLE: the window's styles (WS_VISIBLE while it is shown, WS_MINIMIZE while it is
// minimised); GWL_EXSTYLE: its extended styles; 0 for other indexes.
int32_t GetWindowLong(HWND Wnd, int Index);

// The window's bounds in screen coordinates (a form's own bounds; a child's position
// mapped through its parent).
bool GetWindowRect(HWND Wnd, TRect& Rect);

bool IsWindowVisible(HWND Wnd);
// True for a form that is minimised.
bool IsIconic(HWND Wnd);

enum : uint32_t {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOACTIVATE = 0x0010,
};
constexpr HWND HWND_TOP = 0;

// Moves the window to X, Y (screen coordinates for a form, the parent's client
// coordinates for a child) and sizes it to CX, CY, unless SWP_NOMOVE or SWP_NOSIZE. The
// window is never activated here, and its place in the z-order is kept: InsertAfter is
// accepted and not used. False for an unknown handle.
bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, uint32_t Flags);

enum : int { SW_HIDE = 0, SW_SHOWNOACTIVATE = 4 };
// Hides or shows the window. A control without a parent shows as a window of its own at
// its bounds in screen coordinates, without taking the activation: WS_EX_TOOLWINDOW makes
// it a tool window, WS_EX_TOPMOST keeps it above the others and WS_POPUP leaves out the
// title bar. False for an unknown handle or another command.
bool ShowWindow(HWND Wnd, int CmdShow);

} // namespace vcl
