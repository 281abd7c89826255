// The mouse as windows see it: which window holds the capture, and where the cursor is.
#pragma once

#include "vcl/messages.h"
#include "vcl/types.h"

namespace vcl {

// The window that holds the mouse capture: the capturing control's, or for a windowless
// control its parent's (the window that receives its mouse messages); 0 when none does.
HWND GetCapture();
// Gives the mouse capture to the control of Wnd (0 or an unknown handle releases it);
// answers the window that held it before.
HWND SetCapture(HWND Wnd);
// Ends the mouse capture; the control that held it gets WM_CAPTURECHANGED. True also when
// nothing held it.
bool ReleaseCapture();

// The cursor's screen position: the last one given to SetCursorPos or carried by a mouse
// message, whichever came later; before either, where the window system has it.
bool GetCursorPos(TPoint& Point);
// Moves the cursor (without a display only the remembered position changes).
bool SetCursorPos(int X, int Y);
// Remembers where a mouse message happened (the framework calls it for each one).
void NoteCursorPos(TPoint Point);

} // namespace vcl
