// A planar mirror: a quad whose surface shows the scene reflected in its plane. The engine
// renders the reflected scene into the mirror's own target between BeginReflection and
// EndReflection and later draws the quad with RenderSurface.
#pragma once

#include "engine/frustum.h"
#include "engine/scene_classes.h"

#include <array>
#include <optional>
#include <utility>

namespace scene {

using d3d::D3DXMATRIX;
using d3d::D3DXPLANE;
using engine::D3DXVECTOR3;

// A rectangle of the quad in its texture coordinates, U along P2 -> P1, V along P2 -> P4.
struct TQuadPart {
    float U0 = 0, V0 = 0, U1 = 1, V1 = 1;
};

struct TMirrorVertex {
    D3DXVECTOR3 Position;
    D3DXVECTOR3 Normal;
    float U, V;
};

class TD3DEnvMirror : public engine::TD3DEnvMirror {
public:
    // P1, P2 one edge, P3, P4 the opposite one (P3 facing P1). Ready (DeviceObjectsMade) only
    // when the device takes textures of at least 256 texels and the device objects were made.
    TD3DEnvMirror(const D3DXVECTOR3& P1, const D3DXVECTOR3& P2, const D3DXVECTOR3& P3, const D3DXVECTOR3& P4);
    ~TD3DEnvMirror() override;

    // 0 when the pass is set up: view, projection and frustum of the reflected eye, the
    // mirror's target and depth surface. 1 when hidden, the camera is behind the mirror or
    // a target cannot be set; then everything switched is put back.
    int32_t BeginReflection() override;
    // The saved target, depth surface, view, projection and frustum planes again.
    void EndReflection() override;
    bool IsCameraBehind() override { return CameraBehind; }
    // Draws the quad with the reflection, blended with SrcBlend and DestBlend.
    void RenderSurface() override;
    void OnLostDevice() override;
    // 0 when the target and buffers were made; 1 (and nothing kept) otherwise.
    void OnResetDevice() override;
    int32_t ResetDeviceObjects();

    void SetSrcBlend(uint32_t Value) { SrcBlend = Value; }
    void SetDestBlend(uint32_t Value) { DestBlend = Value; }

    // The side of the reflection texture for maximum texture sizes; 0 below 256. With a
    // screen size, no larger than the screen's larger side needs (but not below 256): a
    // finer reflection shows nothing more and costs a software renderer its fill.
    static uint16_t TargetSideFor(uint32_t MaxWidth, uint32_t MaxHeight, uint32_t ScreenWidth = 0,
                                  uint32_t ScreenHeight = 0);
    // The part of the target a pass renders into: as many texels along the quad's two axes
    // as the quad covers pixels on the screen where it is densest (its near end), rounded up
    // to whole steps and kept between a floor and the target's size. The whole target when
    // a corner lies behind the eye. Corners in quad order (P1, P2, P4, P3); ViewProjection
    // and the screen size those of the camera the quad is seen with.
    static std::pair<uint16_t, uint16_t> ReflectionExtent(const std::array<D3DXVECTOR3, 4>& Corners,
                                                          const D3DXMATRIX& ViewProjection,
                                                          uint32_t ScreenWidth, uint32_t ScreenHeight,
                                                          uint16_t TargetWidth, uint16_t TargetHeight);

    // The smallest rectangle of the quad that holds all of it inside Planes (a camera's
    // frustum, normals inwards); none when no part of it is. Corners in quad order (P1, P2,
    // P4, P3).
    static std::optional<TQuadPart> VisiblePart(const std::array<D3DXVECTOR3, 4>& Corners,
                                                const engine::TFrustumPlanes& Planes);

    std::array<TMirrorVertex, 4> MirrorQuad{};
    static constexpr std::array<uint16_t, 6> QuadIndices{0, 1, 2, 0, 2, 3};
    D3DXVECTOR3 Normal, AxisU, AxisV, Point;
    D3DXPLANE MirrorPlane;
    D3DXMATRIX ReflectMatrix, MirrorRotation;
    engine::TBoundBox Box{};
    uint32_t SrcBlend = 10;  // inverse destination colour
    uint32_t DestBlend = 13; // both inverse source alpha
    uint16_t TargetWidth = 0, TargetHeight = 0;
    // The part of the target the last pass drew (from its top left); the surface samples
    // only that.
    uint16_t ViewportWidth = 0, ViewportHeight = 0;
    // The part of the quad the last pass reflected: what the camera saw of it.
    TQuadPart Reflected;
    float FarPlane = 0;
    bool CameraBehind = false;

private:
    bool CreateRenderTarget();
    bool CreateBuffers();
    void ReleaseSaved();
    // Puts back what BeginReflection switched.
    void RestoreView();
    // Fits the pass's viewport to the reflected part's size on the screen seen through View
    // and Projection.
    void FitViewport(const D3DXMATRIX& View, const D3DXMATRIX& Projection);
    // The quad's point at (U, V).
    D3DXVECTOR3 QuadPoint(float U, float V) const;
    // The corners of Part in quad order.
    std::array<D3DXVECTOR3, 4> Corners(const TQuadPart& Part) const;

    d3d::IDirect3DTexture9* Texture = nullptr;
    d3d::IDirect3DSurface9* Surface = nullptr;
    d3d::IDirect3DSurface9* DepthSurface = nullptr;
    d3d::IDirect3DVertexBuffer9* VertexBuffer = nullptr;
    d3d::IDirect3DIndexBuffer9* IndexBuffer = nullptr;
    d3d::IDirect3DSurface9* SavedTarget = nullptr;
    d3d::IDirect3DSurface9* SavedDepth = nullptr;
    engine::TFrustumPlanes SavedPlanes{};
    D3DXMATRIX SavedView, SavedProjection;
    d3d::D3DVIEWPORT9 SavedViewport{};
};

} // namespace scene
