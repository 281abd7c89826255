/*
 * Computes sizes, containment, fits, rotations and extremes on plain values and keeps no state
 * between calls. Coordinates are 32-bit integers; fitting and turning pass through floating point
 * and come back to whole pixels, the first by truncation, the second by rounding. The searches for
 * extremes share one guard against empty input.
 */
#include "vesk_rect_utils.h"

#include "vcl/rounding.h"
#include "vcl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace widgets {

namespace {

// On an empty span the standard searches return the end iterator, which must not be dereferenced,
// so this check has to run first.
template <typename T> void RequireValues(std::span<const T> Values) {
    if (Values.empty())
        throw vcl::ERangeError("Range check error: no values to compare");
}

int32_t RoundToInt(double Value) {
    return static_cast<int32_t>(vcl::Round(Value));
}

} // namespace

void OffsetEdges(vcl::TRect& Rect, int32_t DLeft, int32_t DTop, int32_t DRight, int32_t DBottom) {
    Rect.Left += DLeft;
    Rect.Top += DTop;
    Rect.Right += DRight;
    Rect.Bottom += DBottom;
}

void RectSize(const vcl::TRect& Rect, int32_t& Width, int32_t& Height) {
    Width = Rect.Right - Rect.Left;
    Height = Rect.Bottom - Rect.Top;
}

bool RectInRect(const vcl::TRect& Inner, const vcl::TRect& Outer) {
    return vcl::PtInRect(Outer, Inner.TopLeft()) && vcl::PtInRect(Outer, Inner.BottomRight());
}

void FitRect(const vcl::TRect& Source, const vcl::TRect& Dest, vcl::TRect& Result) {
    const long double sourceWidth = Source.Width();
    const long double sourceHeight = Source.Height();
    if (sourceWidth == 0 || sourceHeight == 0)
        throw vcl::EZeroDivide("Floating point division by zero");
    // The smaller ratio keeps both sides within Dest: 200x100 into 50x50 gives 0.25 and 0.5, so
    // the result is 50x25.
    const long double scale = std::min(Dest.Width() / sourceWidth, Dest.Height() / sourceHeight);
    Result = vcl::Bounds(Dest.Left, Dest.Top, static_cast<int32_t>(std::trunc(sourceWidth * scale)),
                         static_cast<int32_t>(std::trunc(sourceHeight * scale)));
}

void RotateRect(vcl::TRect& Rect, int32_t Angle) {
    if (Angle == 0)
        return;
    const double r = Angle * std::numbers::pi / 180.0;
    const double s = std::sin(r);
    const double c = std::cos(r);
    // The halves are truncated, so an odd width of 101 turned by 180 degrees comes out as 100.
    const int32_t hw = (Rect.Right - Rect.Left) / 2;
    const int32_t hh = (Rect.Bottom - Rect.Top) / 2;
    const int32_t cx = Rect.Left + hw;
    const int32_t cy = Rect.Top + hh;

    const int32_t f = RoundToInt(hw * c - hh * s);
    const int32_t g = RoundToInt(hw * c + hh * s);
    // Opposite corners mirror each other about the centre, so two offsets per axis give all four.
    // A 100x50 rectangle at (0, 0) turned by 90 degrees spans x 25 to 75 and y -25 to 75, which
    // the final shift makes (0, 0, 50, 100).
    const int32_t xs[] = {cx - f, cx - g, cx + g, cx + f};
    const int32_t h = RoundToInt(hw * s - hh * c);
    const int32_t l = RoundToInt(hw * s + hh * c);
    const int32_t ys[] = {cy + h, cy + l, cy - l, cy - h};

    Rect.Left = *std::min_element(std::begin(xs), std::end(xs));
    Rect.Right = *std::max_element(std::begin(xs), std::end(xs));
    Rect.Top = *std::min_element(std::begin(ys), std::end(ys));
    Rect.Bottom = *std::max_element(std::begin(ys), std::end(ys));
    vcl::OffsetRect(Rect, -Rect.Left, -Rect.Top);
}

int32_t MaxOf(std::span<const int32_t> Values) {
    RequireValues(Values);
    return *std::max_element(Values.begin(), Values.end());
}

int32_t MinOf(std::span<const int32_t> Values) {
    RequireValues(Values);
    return *std::min_element(Values.begin(), Values.end());
}

long double MinOfFloats(std::span<const long double> Values) {
    RequireValues(Values);
    return *std::min_element(Values.begin(), Values.end());
}

vcl::TRect MoveByClipOffset(const vcl::TRect& Rect, int32_t Offset) {
    const auto bits = static_cast<uint32_t>(Offset);
    // The unsigned shift keeps the high half from being sign-extended: 0x00050003 moves by 3 and
    // 5, and -1 moves by 65535 both ways.
    const auto dx = static_cast<int32_t>(bits & 0xFFFF), dy = static_cast<int32_t>(bits >> 16);
    return {Rect.Left + dx, Rect.Top + dy, Rect.Right + dx, Rect.Bottom + dy};
}

} // namespace widgets
