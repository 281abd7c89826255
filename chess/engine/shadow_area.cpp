/*
 * Gathers one rectangle over a frame: Begin stores the matrix and viewport and empties it, then
 * each Add widens it. Add reads both, so Begin comes first.
 */
#include "shadow_area.h"

#include <algorithm>

namespace engine {

using namespace d3d;

void TShadowArea::Begin(const D3DXMATRIX& ViewProjection, const D3DVIEWPORT9& Viewport) {
    viewProjection_ = ViewProjection;
    viewport_ = ViewportRect(Viewport);
    rect_ = {};
}

void TShadowArea::Add(const TBoundBox& Box, const D3DXMATRIX& World) {
    D3DXMATRIX transform;
    D3DXMatrixMultiply(&transform, &World, &viewProjection_);
    const TScreenRect added = ScreenRectOfBox(Box, transform, viewport_);
    if (added.Empty())
        return;
    // Replaced, not merged: the zeros of an empty rectangle would drag the union to the origin.
    if (Empty()) {
        rect_ = added;
        return;
    }
    rect_ = {std::min(rect_.Left, added.Left), std::min(rect_.Top, added.Top),
             std::max(rect_.Right, added.Right), std::max(rect_.Bottom, added.Bottom)};
}

} // namespace engine
