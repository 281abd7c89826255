// Frames, borders, arrows and rectangle alignment shared by the controls.
#pragma once

#include "vcl/canvas.h"
#include "vcl/colors.h"
#include "vcl/types.h"

#include <cstdint>

namespace widgets {

enum TVeskBevelStyle : uint8_t {
    bvNone,
    bvLowered,
    bvRaised,
    bvFrameLowered,
    bvFrameRaised,
    bvNormal,
    bvShadow,
};

enum TVeskBorderStyle : uint8_t {
    lsNone,
    lsSingle,
    lsLowered,
    lsRaised,
    lsRaisedspb,
    lsLoweredspb,
    lsRaisedExt,
    lsLoweredExt,
    lsFrameInset,
    lsFrameOffset,
    lsWindowBorder,
    lsSingleRaised,
    lsSingleLowered,
    lsDoubleRaised,
    lsDoubleLowered,
};

enum TVeskAlignment : uint8_t {
    agTopLeft,
    agTopCenter,
    agTopRight,
    agCenterLeft,
    agCenter,
    agCenterRight,
    agBottomLeft,
    agBottomCenter,
    agBottomRight,
};

// One bevel ring of Width pixels just inside Rect; Rect narrows to the inside (the frame
// styles take one pixel more than their width). False, and nothing drawn, for Width 0,
// bvNone and bvShadow.
bool DrawBevelFrame(vcl::TCanvas* Canvas, vcl::TRect& Rect, TVeskBevelStyle Style, vcl::TColor LightColor,
                    vcl::TColor ShadowColor, int32_t Width);
// The drop-shadow look: a shadow of ShadowWidth right and below, the notches it leaves in
// BorderColor unless Transparent, then FrameWidth light rings; Rect narrows to the inside.
bool DrawShadowFrame(vcl::TCanvas* Canvas, vcl::TRect& Rect, vcl::TColor LightColor, vcl::TColor ShadowColor,
                     vcl::TColor BorderColor, int32_t ShadowWidth, int32_t FrameWidth, bool Transparent);
// 0 for lsNone, 1 for the single styles, 2 for all others.
int32_t StandardBorderWidth(TVeskBorderStyle Style);
// One of the fifteen border styles drawn with the platform's edges; Rect narrows to the
// inside. ExtraFlags are added to the edges' side flags.
bool DrawStandardBorder(vcl::TCanvas* Canvas, vcl::TRect& Rect, TVeskBorderStyle Style, uint16_t ExtraFlags);
// A filled triangle with its top-left at (X, Y): pointing down it is 2·Size−1 wide and Size
// high. Nothing for Size below 2 or above 15. Disabled: a clHighlightText arrow one pixel
// down and right under a clGrayText one.
void DrawArrow(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int32_t Size, vcl::TColor Color, bool Down,
               bool Enabled);
// A rectangle of ItemRect's size placed in AreaRect by Alignment (negative offsets when
// the item is larger than the area).
void AlignRect(TVeskAlignment Alignment, const vcl::TRect& ItemRect, const vcl::TRect& AreaRect,
               vcl::TRect& Result);

} // namespace widgets
