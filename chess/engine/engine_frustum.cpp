// The engine's frustum tests.
#include "engine.h"
#include "frustum.h"

namespace engine {

namespace {
// A bit of RenderFlags; while it is set, all three tests report visible without looking at the
// planes.
constexpr uint8_t kCullingOff = 2;
}

bool TEngine::IsBoxVisible(const TBoundBox& Box) const {
    return (RenderFlags & kCullingOff) || BoxInFrustum(Box.Min, Box.Max, FrustumPlanes);
}

bool TEngine::IsSphereVisible(const TBoundSphere& Sphere) const {
    // SphereInFrustum returns a number, and any value but 0 counts as visible.
    return (RenderFlags & kCullingOff) || SphereInFrustum(Sphere.Center, FrustumPlanes, Sphere.Radius) != 0;
}

bool TEngine::IsPointVisible(const D3DXVECTOR3& P) const {
    return (RenderFlags & kCullingOff) || PointInFrustum(P, FrustumPlanes);
}

} // namespace engine
