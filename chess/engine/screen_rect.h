// Rectangles of screen pixels, and the one a box covers when it is drawn.
#pragma once

#include "global_types.h"

#include "d3d/d3d.h"

#include <cstdint>

namespace engine {

// Pixels from Left, Top up to Right, Bottom (excluded).
struct TScreenRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TScreenRect&) const = default;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
};

TScreenRect ViewportRect(const d3d::D3DVIEWPORT9& Viewport);

// The pixels that Box covers when Transform (its coordinates to clip space) draws it into
// Viewport, a pixel more on each side for the rasteriser's rounding, clipped to Viewport
// (empty when it lies beside it). The whole viewport once a corner of the box lies at or
// behind the eye, where no rectangle bounds what it covers.
TScreenRect ScreenRectOfBox(const TBoundBox& Box, const d3d::D3DXMATRIX& Transform,
                            const TScreenRect& Viewport);

} // namespace engine
