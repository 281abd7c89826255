// The part of the screen that a frame's shadow volumes can have touched: the union of the
// screen rectangles of their bounding boxes. The darkening quad need not cover more.
#pragma once

#include "screen_rect.h"

namespace engine {

class TShadowArea {
public:
    // Empty, for volumes drawn with ViewProjection into Viewport.
    void Begin(const D3DXMATRIX& ViewProjection, const d3d::D3DVIEWPORT9& Viewport);
    // Adds the pixels that Box (coordinates of World) covers, clipped to the viewport; the
    // whole viewport once a corner of the box lies at or behind the eye, where no rectangle
    // bounds what it covers.
    void Add(const TBoundBox& Box, const D3DXMATRIX& World);
    // Nothing added, or nothing of it inside the viewport.
    bool Empty() const { return rect_.Empty(); }
    const TScreenRect& Rect() const { return rect_; }

private:
    D3DXMATRIX viewProjection_;
    TScreenRect viewport_, rect_;
};

} // namespace engine
