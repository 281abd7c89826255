// System metrics, device capabilities and the frame style flag. The window system here
// draws no frames of the framework's kind, so the frame and caption metrics come from a
// fixed table: the classic desktop scheme at 96 pixels per inch, which is what the
// framework's own drawing (3D edges, system colours) follows as well.
#pragma once

#include "vcl/canvas.h"

#include <cstdint>

namespace vcl {

enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CYVTHUMB = 9,
    SM_CXHTHUMB = 10,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXCURSOR = 13,
    SM_CYCURSOR = 14,
    SM_CYMENU = 15,
    SM_CYVSCROLL = 20,
    SM_CXHSCROLL = 21,
    SM_CXFRAME = 32,
    SM_CYFRAME = 33,
    SM_CXSIZE = 30,
    SM_CYSIZE = 31,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CXSMICON = 49,
    SM_CYSMICON = 50,
    SM_CYSMCAPTION = 51,
    SM_CXSMSIZE = 52,
    SM_CYSMSIZE = 53,
};

// The metric of Index: the screen's size for SM_CXSCREEN/SM_CYSCREEN (0 without a
// screen), the classic table for the others listed above, 0 for any other index (as
// the platform answers an index it does not know).
int32_t GetSystemMetrics(int Index);

// The framework's flag for platforms with new-style window frames (small captions, tool
// windows, 3D edges). Windows here have them, so it is set; the older frames' branches of
// the routines that ask are kept and can be taken by clearing it (tests).
inline bool NewStyleControls = true;

enum : int {
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
};

// A capability of a device context: for the screen's context (GetDC(0)) and the contexts
// of windows, the screen's colour depth, its size and pixels per inch; for a bitmap's
// canvas, the depth and size of its image. PLANES is always 1; 0 for nullptr or an unknown index.
int32_t GetDeviceCaps(HDC DC, int Index);

} // namespace vcl
