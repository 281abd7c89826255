// The window system's standard icons, drawn by the framework itself: LoadIcon with the IDI_
// names, DrawIcon to put one on a canvas. The message boxes show them.
#pragma once

#include "vcl/gdi.h"
#include "vcl/icon.h"

#include <cstdint>

namespace vcl {

using HICON = TIcon*;

enum : uintptr_t {
    IDI_HAND = 32513,
    IDI_QUESTION = 32514,
    IDI_EXCLAMATION = 32515,
    IDI_ASTERISK = 32516,
    IDI_ERROR = IDI_HAND,
    IDI_WARNING = IDI_EXCLAMATION,
    IDI_INFORMATION = IDI_ASTERISK,
};

// The standard icon Name (32 x 32 with transparency): IDI_HAND a red disc with a white
// cross, IDI_QUESTION a blue disc with "?", IDI_EXCLAMATION a yellow triangle with "!",
// IDI_ASTERISK a blue disc with "i". Instance must be 0 (the program has no icon
// resources); anything else, or another name, answers nullptr. The icons are shared and
// live as long as the program: never free one.
HICON LoadIcon(uintptr_t Instance, uintptr_t Name);
// Draws Icon at (X, Y) blended over the canvas; false for a null canvas or icon.
bool DrawIcon(HDC DC, int X, int Y, HICON Icon);

} // namespace vcl
