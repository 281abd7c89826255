// The text caret: one per window, solid or from a bitmap, placed in the window's client
// coordinates and drawn over its paint while shown, blinking at the process's blink time.
// A handle that names no windowed control makes every call answer false.
#pragma once

#include "vcl/messages.h"
#include "vcl/types.h"

#include <cstdint>

class QPainter;

namespace vcl {

class TBitmap;

// Makes the window's caret (replacing one it had), hidden at (0, 0): solid Width x Height
// when Bitmap is nullptr, else the bitmap's picture at its own size.
bool CreateCaret(HWND Wnd, const TBitmap* Bitmap, int Width, int Height);
// Removes the window's caret; false when it had none.
bool DestroyCaret(HWND Wnd);
bool SetCaretPos(HWND Wnd, int X, int Y);
bool ShowCaret(HWND Wnd);
bool HideCaret(HWND Wnd);

// Milliseconds per blink phase, 530 at start; a setting of the whole process.
uint32_t GetCaretBlinkTime();
bool SetCaretBlinkTime(uint32_t Milliseconds);

// What a window's caret is now, for tests and tools.
struct TCaretInfo {
    bool Shown = false;
    bool FromBitmap = false;
    TPoint Pos;
    int Width = 0;
    int Height = 0;
};
// False when the window has no caret.
bool GetCaretInfo(HWND Wnd, TCaretInfo& Info);

// Paints the window's caret, when shown and in its visible phase, inverting what lies under
// it; Offset is where the client area starts on the painter.
void PaintCaret(HWND Wnd, QPainter& Painter, TPoint Offset);

} // namespace vcl
