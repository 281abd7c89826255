/*
 * Bounds a box in pixels by projecting its eight corners, gathering their extremes in normalised
 * device coordinates and mapping those to the viewport. A single corner too near the eye's plane
 * ends the work early.
 */
#include "screen_rect.h"

#include "global_math.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace d3d;

namespace {

// Points nearer the eye's plane than this (in clip w) count as behind it.
constexpr float kNearestW = 1e-5f;

} // namespace

TScreenRect ViewportRect(const D3DVIEWPORT9& Viewport) {
    return {int32_t(Viewport.X), int32_t(Viewport.Y), int32_t(Viewport.X + Viewport.Width),
            int32_t(Viewport.Y + Viewport.Height)};
}

TScreenRect ScreenRectOfBox(const TBoundBox& Box, const D3DXMATRIX& Transform, const TScreenRect& Viewport) {
    float left = 1, right = -1, top = 1, bottom = -1; // normalised device coordinates
    for (int corner = 0; corner < 8; ++corner) {
        const D3DXVECTOR3 p = BoxCorner(Box, corner);
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &p, &Transform);
        // Written as a negated comparison so that a w that is not a number also takes this exit.
        if (!(clip.w > kNearestW))
            return Viewport;
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        left = corner == 0 ? x : std::min(left, x);
        right = corner == 0 ? x : std::max(right, x);
        // Device y points up and pixel rows run down, so the top edge is the largest y.
        top = corner == 0 ? y : std::max(top, y);
        bottom = corner == 0 ? y : std::min(bottom, y);
    }
    const float width = float(Viewport.Right - Viewport.Left), height = float(Viewport.Bottom - Viewport.Top);
    // The clamp keeps the conversion to int32_t in range when a tiny w makes x huge. In a viewport
    // from 0 to 800, x of -0.5 gives 200 and 0.5 gives 600, which widen to 199 and 601 below.
    const auto column = [&](float x) {
        return std::clamp(Viewport.Left + (x + 1) * 0.5f * width, -1e6f, 1e6f);
    };
    const auto row = [&](float y) { return std::clamp(Viewport.Top + (1 - y) * 0.5f * height, -1e6f, 1e6f); };
    return {std::max(Viewport.Left, int32_t(std::floor(column(left))) - 1),
            std::max(Viewport.Top, int32_t(std::floor(row(top))) - 1),
            std::min(Viewport.Right, int32_t(std::ceil(column(right))) + 1),
            std::min(Viewport.Bottom, int32_t(std::ceil(row(bottom))) + 1)};
}

} // namespace engine
