// Rectangle and number routines shared by the library.
#pragma once

#include "vcl/types.h"

#include <cstdint>
#include <span>

namespace widgets {

// Moves each edge by its own amount.
void OffsetEdges(vcl::TRect& Rect, int32_t DLeft, int32_t DTop, int32_t DRight, int32_t DBottom);
void RectSize(const vcl::TRect& Rect, int32_t& Width, int32_t& Height);
// True when both the top-left and the bottom-right corner of Inner lie in Outer (right
// and bottom edges excluded), so a rectangle is never in itself.
bool RectInRect(const vcl::TRect& Inner, const vcl::TRect& Outer);
// Source's size scaled by the smaller of the two ratios Dest / Source, each product
// truncated, placed at Dest's top-left. Raises vcl::EZeroDivide for a Source of zero
// width or height.
void FitRect(const vcl::TRect& Source, const vcl::TRect& Dest, vcl::TRect& Result);
// The bounding box of Rect turned by Angle degrees about its centre, moved to (0, 0);
// nothing for Angle 0.
void RotateRect(vcl::TRect& Rect, int32_t Angle);
// Rect moved by a packed clip offset: its low 16 bits (x) and high 16 bits (y), both
// read as unsigned.
vcl::TRect MoveByClipOffset(const vcl::TRect& Rect, int32_t Offset);
// The largest and smallest of the values; vcl::ERangeError for none.
int32_t MaxOf(std::span<const int32_t> Values);
int32_t MinOf(std::span<const int32_t> Values);
long double MinOfFloats(std::span<const long double> Values);

} // namespace widgets
