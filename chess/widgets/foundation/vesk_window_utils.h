// The screen's rectangles, the placement of a dialog window, and the geometry of a
// window's caption bar (which the form styler needs to paint captions itself).
#pragma once

#include "vcl/messages.h"
#include "vcl/types.h"

#include <cstdint>

namespace widgets {

enum TVeskDlgPosition {
    bpCustom = 0,
    bpTopLeft = 1,
    bpTopCenter = 2,
    bpTopRight = 3,
    bpCenterLeft = 4,
    bpCenter = 5,
    bpCenterRight = 6,
    bpBottomLeft = 7,
    bpBottomCenter = 8,
    bpBottomRight = 9,
};

enum TVeskDlgPosRel { brScreen = 0, brScreenWorkArea = 1, brMainForm = 2, brActiveWindow = 3 };

// Flags of the caption routines. In: cfTextEnd (the caption rectangle ends where the text
// area ends), cfNoIcon (the icon area is left out of the caption rectangle), cfThinBorder
// (treat the window as having one thin border). Out: cfSmallCaption (a tool-window
// caption), cfSystemIcon (the caption shows the system icon), cfIconic (the window is
// minimised and shows its icon).
enum : uint16_t {
    cfTextEnd = 0x01,
    cfNoIcon = 0x02,
    cfSmallCaption = 0x04,
    cfSystemIcon = 0x08,
    cfIconic = 0x10,
    cfThinBorder = 0x20,
};

// (0, 0, screen width, screen height).
vcl::TRect ScreenRect();
// The widest a dialog may be: the screen's width, or the main form's while it shows and is
// narrower.
int32_t DialogWidthLimit();
// The screen's work area, the main form's or the active form's bounds; the screen for
// brScreen and when there is no such form.
void DialogAreaRect(TVeskDlgPosRel Rel, vcl::TRect& Rect);
// Moves the window to Position within Area, kept on the screen (the left and top edges
// win when it is larger), without activating it or changing its size or z-order.
void PlaceWindow(vcl::HWND Wnd, const vcl::TRect& Area, TVeskDlgPosition Position);
// The caption bar of the window and the part of it that holds the caption text, in the
// coordinates of the window's own rectangle.
void CaptionGeometry(vcl::HWND Wnd, vcl::TRect& CaptionRect, vcl::TRect& TextRect, uint16_t& Flags);
// The text area of CaptionRect for a window of Style and ExStyle: the caption buttons
// and the system icon taken away. Nothing for a window that does not exist or is hidden.
void CaptionTextRect(vcl::HWND Wnd, const vcl::TRect& CaptionRect, uint32_t Style, vcl::TRect& TextRect,
                     uint16_t& Flags, uint32_t ExStyle);

} // namespace widgets
