#include "shadow_area.h"

#include "global_math.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace d3d;

namespace {

// Points nearer the eye's plane than this (in clip w) count as behind it.
constexpr float kNearestW = 1e-5f;

} // namespace

void TShadowArea::Begin(const D3DXMATRIX& ViewProjection, const D3DVIEWPORT9& Viewport) {
    viewProjection_ = ViewProjection;
    viewport_ = {int32_t(Viewport.X), int32_t(Viewport.Y), int32_t(Viewport.X + Viewport.Width),
                 int32_t(Viewport.Y + Viewport.Height)};
    rect_ = {};
}

void TShadowArea::Add(const TBoundBox& Box, const D3DXMATRIX& World) {
    D3DXMATRIX transform;
    D3DXMatrixMultiply(&transform, &World, &viewProjection_);
    float left = 1, right = -1, top = 1, bottom = -1; // normalised device coordinates
    for (int corner = 0; corner < 8; ++corner) {
        const D3DXVECTOR3 p = BoxCorner(Box, corner);
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &p, &transform);
        if (!(clip.w > kNearestW)) {
            rect_ = viewport_;
            return;
        }
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        left = corner == 0 ? x : std::min(left, x);
        right = corner == 0 ? x : std::max(right, x);
        top = corner == 0 ? y : std::max(top, y);
        bottom = corner == 0 ? y : std::min(bottom, y);
    }
    const float width = float(viewport_.Right - viewport_.Left),
                height = float(viewport_.Bottom - viewport_.Top);
    const auto column = [&](float x) {
        return std::clamp(viewport_.Left + (x + 1) * 0.5f * width, -1e6f, 1e6f);
    };
    const auto row = [&](float y) {
        return std::clamp(viewport_.Top + (1 - y) * 0.5f * height, -1e6f, 1e6f);
    };
    // A pixel more on each side for the rasteriser's rounding.
    const TScreenRect added{std::max(viewport_.Left, int32_t(std::floor(column(left))) - 1),
                            std::max(viewport_.Top, int32_t(std::floor(row(top))) - 1),
                            std::min(viewport_.Right, int32_t(std::ceil(column(right))) + 1),
                            std::min(viewport_.Bottom, int32_t(std::ceil(row(bottom))) + 1)};
    if (added.Right <= added.Left || added.Bottom <= added.Top)
        return;
    if (Empty()) {
        rect_ = added;
        return;
    }
    rect_ = {std::min(rect_.Left, added.Left), std::min(rect_.Top, added.Top),
             std::max(rect_.Right, added.Right), std::max(rect_.Bottom, added.Bottom)};
}

} // namespace engine
