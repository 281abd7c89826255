/*
 * Renders a flat quad that shows the scene mirrored in its plane. The constructor derives the
 * quad's plane, axes and rotation once and makes the device objects. BeginReflection saves the
 * camera's state, narrows the pass to the part of the quad the camera sees and switches to the
 * mirror's own target; EndReflection puts that state back, and RenderSurface later draws the quad
 * from the texture. Reflected and the viewport size link the two: the pass writes them and the
 * draw maps its texture coordinates by them. EndReflection belongs only after a BeginReflection
 * that returned 0.
 */
#include "env_mirror.h"

#include "os/log.h"
#include "scene/scene_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace scene {
namespace {

using namespace d3d;

// Must match the layout of TMirrorVertex: position, normal, then one pair of texture coordinates.
constexpr DWORD kMirrorFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
// The reflection's sides are whole steps of this many texels and at least one step.
constexpr float kExtentStep = 32;
// The part of an edge whose screen length tells the density at the edge's ends.
constexpr float kEdgeEnd = 1.0f / 8;
// The near side's place among the frustum planes.
constexpr size_t kNearSide = 5;

D3DXVECTOR3 Unit(const D3DXVECTOR3& V) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &V);
    return out;
}

// Rounding can leave a unit vector's component slightly outside -1 to 1, for which acos gives NaN;
// the clamp prevents that.
float Angle(float Cosine) {
    return std::acos(std::clamp(Cosine, -1.0f, 1.0f));
}

// With row vectors the turn about y applies first, then the one about x. The result's third column
// is the world direction that becomes the view's depth axis.
D3DXMATRIX Rotation(float A1, float A2) {
    D3DXMATRIX y, x, out;
    D3DXMatrixRotationY(&y, A1);
    D3DXMatrixRotationX(&x, A2);
    D3DXMatrixMultiply(&out, &y, &x);
    return out;
}

// Screen pixels per whole edge from A to B where the edge is densest on the screen: the
// longer end piece, scaled to the edge.
float DensestLength(const D3DXVECTOR2& A, const D3DXVECTOR2& AEnd, const D3DXVECTOR2& B,
                    const D3DXVECTOR2& BEnd) {
    // An edge seen at a slant is stretched towards its near end, so its total length would
    // understate the detail needed there. If the first eighth covers 50 pixels and the last 10,
    // the edge counts as 50 * 8 = 400.
    const D3DXVECTOR2 a = AEnd - A, b = B - BEnd;
    return std::max(D3DXVec2Length(&a), D3DXVec2Length(&b)) / kEdgeEnd;
}

// The part of Polygon on the inner side of Plane.
std::vector<D3DXVECTOR3> ClipByPlane(const std::vector<D3DXVECTOR3>& Polygon, const D3DXPLANE& Plane) {
    std::vector<D3DXVECTOR3> out;
    // Walks the closed outline, so the last corner pairs with the first. An empty polygon never
    // enters the loop and stays empty.
    for (size_t i = 0; i < Polygon.size(); ++i) {
        const D3DXVECTOR3 &a = Polygon[i], &b = Polygon[(i + 1) % Polygon.size()];
        const float da = D3DXPlaneDotCoord(&Plane, &a), db = D3DXPlaneDotCoord(&Plane, &b);
        if (da >= 0)
            out.push_back(a);
        // The edge crosses the plane, so the crossing point is added. With da = 3 and db = -1 it
        // lies 3/4 of the way from a to b. The signs differ, so the divisor cannot be zero, and
        // the plane need not be normalised because its scale cancels.
        if ((da >= 0) != (db >= 0))
            out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// Rounds up to whole steps, so 33 pixels give 64 texels, 0 gives one step of 32, and anything
// above Side gives Side. Side must be at least one step for the clamp's bounds to be in order.
uint16_t FitSide(float Pixels, uint16_t Side) {
    const float steps = std::ceil(Pixels / kExtentStep);
    return uint16_t(std::clamp(steps * kExtentStep, kExtentStep, float(Side)));
}

} // namespace

std::pair<uint16_t, uint16_t> TD3DEnvMirror::ReflectionExtent(const std::array<D3DXVECTOR3, 4>& Corners,
                                                              const D3DXMATRIX& ViewProjection,
                                                              uint32_t ScreenWidth, uint32_t ScreenHeight,
                                                              uint16_t TargetWidth, uint16_t TargetHeight) {
    // In pixels: a point of the quad at (u, v) from P2 (0, 0) to P3 (1, 1).
    bool behind = false;
    // Blends the two opposite edges by U, then between them by V. The half-size factor turns the
    // -1 to 1 clip range into pixels; the screen's centre is left out since only differences of
    // these points are used.
    const auto screen = [&](float U, float V) {
        const D3DXVECTOR3 top = Corners[1] + (Corners[0] - Corners[1]) * U;
        const D3DXVECTOR3 bottom = Corners[2] + (Corners[3] - Corners[2]) * U;
        const D3DXVECTOR3 p = top + (bottom - top) * V;
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &p, &ViewProjection);
        // A point at or behind the eye has no usable projection. The flag makes the caller drop
        // the measured lengths, so the zero returned here never counts.
        if (clip.w <= 0) {
            behind = true;
            return D3DXVECTOR2(0, 0);
        }
        return D3DXVECTOR2(clip.x / clip.w * 0.5f * float(ScreenWidth),
                           clip.y / clip.w * 0.5f * float(ScreenHeight));
    };
    const float e = kEdgeEnd, f = 1 - kEdgeEnd;
    // Along u at the edges v = 0 and v = 1, along v at the edges u = 0 and u = 1.
    const float across = std::max(DensestLength(screen(0, 0), screen(e, 0), screen(1, 0), screen(f, 0)),
                                  DensestLength(screen(0, 1), screen(e, 1), screen(1, 1), screen(f, 1)));
    const float down = std::max(DensestLength(screen(0, 0), screen(0, e), screen(0, 1), screen(0, f)),
                                DensestLength(screen(1, 0), screen(1, e), screen(1, 1), screen(1, f)));
    // Tested only after both measurements, since the calls to screen above are what set the flag.
    // The full target is the answer that cannot be too coarse.
    if (behind)
        return {TargetWidth, TargetHeight};
    return {FitSide(across, TargetWidth), FitSide(down, TargetHeight)};
}

std::optional<TQuadPart> TD3DEnvMirror::VisiblePart(const std::array<D3DXVECTOR3, 4>& Corners,
                                                    const engine::TFrustumPlanes& Planes) {
    // A part thinner than this shows no pixel worth a pass.
    constexpr float kThinnest = 1e-4f;
    std::vector<D3DXVECTOR3> polygon(Corners.begin(), Corners.end());
    // Each plane cuts what the previous one left, so the loop can stop as soon as nothing remains.
    for (const D3DXPLANE& plane : Planes)
        if ((polygon = ClipByPlane(polygon, plane)).empty())
            return std::nullopt;
    // Projecting on each side separately gives the quad's coordinates only when the sides meet at
    // a right angle, and both sides must have a length because their squares are divisors.
    const D3DXVECTOR3 u = Corners[0] - Corners[1], v = Corners[2] - Corners[1];
    const float uu = D3DXVec3Dot(&u, &u), vv = D3DXVec3Dot(&v, &v);
    // Starts inside out, so the first point sets all four limits.
    TQuadPart part{1, 1, 0, 0};
    for (const D3DXVECTOR3& p : polygon) {
        const D3DXVECTOR3 offset = p - Corners[1];
        const float pu = std::clamp(D3DXVec3Dot(&offset, &u) / uu, 0.0f, 1.0f);
        const float pv = std::clamp(D3DXVec3Dot(&offset, &v) / vv, 0.0f, 1.0f);
        part = {std::min(part.U0, pu), std::min(part.V0, pv), std::max(part.U1, pu), std::max(part.V1, pv)};
    }
    // Also catches a quad that merely touches a frustum plane, which clipping keeps as a line or a
    // point. RenderSurface divides by these two extents, so they must not reach zero.
    if (part.U1 - part.U0 < kThinnest || part.V1 - part.V0 < kThinnest)
        return std::nullopt;
    return part;
}

uint16_t TD3DEnvMirror::TargetSideFor(uint32_t MaxWidth, uint32_t MaxHeight, uint32_t ScreenWidth,
                                      uint32_t ScreenHeight) {
    const uint32_t limit = std::min(MaxWidth, MaxHeight), screen = std::max(ScreenWidth, ScreenHeight);
    // Takes the largest side that fits both limits. With textures up to 4096 and a 1280 by 720
    // screen, 2048 exceeds the screen and 1024 is taken; a screen 200 wide still gets 256. A zero
    // screen size leaves the texture limit alone to decide.
    for (uint16_t side : {2048, 1024, 512, 256})
        if (limit >= side && (screen == 0 || side <= screen || side == 256))
            return side;
    return 0;
}

TD3DEnvMirror::TD3DEnvMirror(const D3DXVECTOR3& P1, const D3DXVECTOR3& P2, const D3DXVECTOR3& P3,
                             const D3DXVECTOR3& P4) {
    const D3DXVECTOR3 across = Unit(P3 - P4);
    D3DXVECTOR3 normal;
    const D3DXVECTOR3 along = P3 - P1;
    D3DXVec3Cross(&normal, &along, &across);
    Normal = Unit(normal);
    // AxisU runs from P3 to P1, against growing V of the quad, and AxisV from P4 to P3, along
    // growing U: up and right in the reflected picture, so V = 0 belongs at its top.
    AxisU = Unit(P1 - P3);
    AxisV = across;
    Point = P1;
    // P4 comes before P3 so that the corners go round the outline; the index list, Corners and the
    // static helpers rely on this order.
    const std::array<D3DXVECTOR3, 4> corners{P1, P2, P4, P3};
    const std::array<std::pair<float, float>, 4> uv{{{1, 0}, {0, 0}, {0, 1}, {1, 1}}};
    for (size_t i = 0; i < 4; ++i)
        MirrorQuad[i] = {corners[i], Normal, uv[i].first, uv[i].second};
    D3DXPlaneFromPointNormal(&MirrorPlane, &P1, &Normal);
    D3DXMatrixReflect(&ReflectMatrix, &MirrorPlane);
    Box = {corners[0], corners[0]};
    for (const D3DXVECTOR3& c : corners) {
        Box.Min = D3DXVECTOR3(std::min(Box.Min.x, c.x), std::min(Box.Min.y, c.y), std::min(Box.Min.z, c.z));
        Box.Max = D3DXVECTOR3(std::max(Box.Max.x, c.x), std::max(Box.Max.y, c.y), std::max(Box.Max.z, c.z));
    }

    const float a1 = Angle(AxisV.x); // the angles to the x and the y axis
    const float a2 = Angle(AxisU.y);
    MirrorRotation = Rotation(a1, a2);
    // acos loses the sign of an angle, so the view may face away from the normal, and the opposite
    // turn is then taken. With AxisV.x = 0 and AxisU.y = 1 the first try looks along (-1, 0, 0);
    // for a normal of (1, 0, 0) the second one fits.
    const D3DXVECTOR3 third(MirrorRotation._13, MirrorRotation._23, MirrorRotation._33);
    if (D3DXVec3Dot(&Normal, &third) < 0)
        MirrorRotation = Rotation(-a1, a2);

    engine::TEngine* eng = engine::Engine;
    FarPlane = eng ? eng->FarPlane : 0;
    CameraBehind = false;
    const uint16_t side =
        eng && eng->Device
            ? TargetSideFor(eng->Caps.MaxTextureWidth, eng->Caps.MaxTextureHeight,
                            eng->PresentParams.BackBufferWidth, eng->PresentParams.BackBufferHeight)
            : 0;
    // A side of 0 marks a mirror that cannot have a target; OnResetDevice then makes nothing
    // either.
    TargetWidth = TargetHeight = side;
    if (side == 0) {
        os::Log("Mirror: the device's textures are too small for a reflection");
        return;
    }
    if (ResetDeviceObjects() != 0) {
        os::Log("Create Mirror failed");
        return;
    }
    DeviceObjectsMade = true;
}

TD3DEnvMirror::~TD3DEnvMirror() {
    OnLostDevice();
}

bool TD3DEnvMirror::CreateRenderTarget() {
    IDirect3DDevice9* device = Device();
    D3DDISPLAYMODE mode{};
    if (!device || FAILED(device->GetDisplayMode(0, &mode)))
        return false;
    // A render target must live in the default pool, so it has to be released before a device
    // reset. Surface holds its own reference to the texture's only level and is released
    // separately.
    return SUCCEEDED(D3DXCreateTexture(device, TargetWidth, TargetHeight, 1, D3DUSAGE_RENDERTARGET,
                                       mode.Format, D3DPOOL_DEFAULT, &Texture)) &&
           SUCCEEDED(Texture->GetSurfaceLevel(0, &Surface));
}

bool TD3DEnvMirror::CreateBuffers() {
    IDirect3DDevice9* device = Device();
    // The device is not tested here: ResetDeviceObjects calls this only after CreateRenderTarget
    // succeeded, which required one.
    void* data = nullptr;
    if (FAILED(device->CreateVertexBuffer(sizeof(MirrorQuad), 0, kMirrorFVF, D3DPOOL_MANAGED, &VertexBuffer,
                                          nullptr)) ||
        FAILED(VertexBuffer->Lock(0, 0, &data, 0))) {
        os::Log("Create Vertexbuffer for EnvMirror failed");
        return false;
    }
    std::memcpy(data, MirrorQuad.data(), sizeof(MirrorQuad));
    VertexBuffer->Unlock();
    if (FAILED(device->CreateIndexBuffer(sizeof(QuadIndices), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &IndexBuffer, nullptr)) ||
        FAILED(IndexBuffer->Lock(0, 0, &data, 0))) {
        os::Log("Create Indexbuffer for EnvMirror failed");
        return false;
    }
    std::memcpy(data, QuadIndices.data(), sizeof(QuadIndices));
    IndexBuffer->Unlock();
    // Has the target's size and no multisampling, because it is bound together with the plain
    // texture surface.
    if (FAILED(device->CreateDepthStencilSurface(TargetWidth, TargetHeight, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                                 0, TRUE, &DepthSurface, nullptr))) {
        os::Log("CreateDepthStencilSurface in class D3DEnvMirror failed");
        return false;
    }
    return true;
}

int32_t TD3DEnvMirror::ResetDeviceObjects() {
    // A failure halfway drops whatever was already made. The create calls overwrite the pointers,
    // so earlier objects must have been released through OnLostDevice first.
    if (!CreateRenderTarget() || !CreateBuffers()) {
        OnLostDevice();
        return 1;
    }
    return 0;
}

void TD3DEnvMirror::OnResetDevice() {
    DeviceObjectsMade = TargetWidth > 0 && ResetDeviceObjects() == 0;
}

void TD3DEnvMirror::OnLostDevice() {
    ReleaseRef(Surface);
    ReleaseRef(Texture);
    ReleaseRef(DepthSurface);
    ReleaseRef(VertexBuffer);
    ReleaseRef(IndexBuffer);
    ReleaseSaved();
}

void TD3DEnvMirror::ReleaseSaved() {
    ReleaseRef(SavedTarget);
    ReleaseRef(SavedDepth);
}

int32_t TD3DEnvMirror::BeginReflection() {
    engine::TEngine* eng = engine::Engine;
    IDirect3DDevice9* device = Device();
    // Nothing has been switched or saved yet, so this exit needs no clean-up. CameraBehind keeps
    // its value from an earlier pass.
    if (!eng || !device || !Surface || !DepthSurface || !eng->IsBoxVisible(Box))
        return 1;
    SavedPlanes = eng->FrustumPlanes;
    // Drops references a pass without an EndReflection may have left, since the two getters below
    // each add one.
    ReleaseSaved();
    if (FAILED(device->GetRenderTarget(0, &SavedTarget)) ||
        FAILED(device->GetDepthStencilSurface(&SavedDepth))) {
        ReleaseSaved();
        return 1;
    }
    const engine::TKamera* camera = eng->Cameras[eng->CurrentCamera];
    const D3DXVECTOR3 eye = camera ? camera->Position : D3DXVECTOR3(0, 0, 0);
    const D3DXVECTOR3 offset = eye - Point;
    // The eye's height above the mirror plane, positive on the side the normal points to. It
    // becomes the near distance of the projection, which must be above zero, so an eye in the
    // plane counts as behind.
    const float d = D3DXVec3Dot(&offset, &Normal);
    CameraBehind = d <= 0;
    if (CameraBehind) {
        ReleaseSaved();
        return 1;
    }
    // Only what the camera sees of the quad is reflected: the pass culls whatever cannot
    // show through that part, and all its texels land on the screen.
    const std::optional<TQuadPart> seen = VisiblePart(Corners(TQuadPart{}), SavedPlanes);
    if (!seen) {
        ReleaseSaved();
        return 1;
    }
    Reflected = *seen;
    // The reflected eye looks along the normal through the quad: the view is the mirror's
    // own frame moved to that eye, and the seen part's corners bound the frustum at its plane.
    D3DXVECTOR3 reflected, turned;
    D3DXVec3TransformCoord(&reflected, &eye, &ReflectMatrix);
    D3DXVec3TransformCoord(&turned, &reflected, &MirrorRotation);
    D3DXMATRIX shift, view, projection;
    // The shift follows the rotation, so it uses the already turned eye and brings it to the
    // origin. An eye 5 units above the mirror is reflected to 5 below, which puts the quad at
    // depth 5 in this view.
    D3DXMatrixTranslation(&shift, -turned.x, -turned.y, -turned.z);
    D3DXMatrixMultiply(&view, &MirrorRotation, &shift);
    float left = 0, right = 0, bottom = 0, top = 0;
    bool first = true;
    // The corners lie at the near distance, so their x and y serve directly as the projection's
    // bounds, without scaling by depth. The frustum is usually off centre.
    for (const D3DXVECTOR3& corner : Corners(Reflected)) {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corner, &view);
        left = first ? p.x : std::min(left, p.x);
        right = first ? p.x : std::max(right, p.x);
        bottom = first ? p.y : std::min(bottom, p.y);
        top = first ? p.y : std::max(top, p.y);
        first = false;
    }
    D3DXMatrixPerspectiveOffCenterLH(&projection, left, right, bottom, top, d, FarPlane);

    device->GetTransform(D3DTS_VIEW, &SavedView);
    device->GetTransform(D3DTS_PROJECTION, &SavedProjection);
    device->GetViewport(&SavedViewport);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_VIEW, &view);
    // The engine culls by these planes during the pass, so they must describe the reflected view
    // until RestoreView returns the camera's own.
    engine::ExtractFrustumPlanes(view, projection, eng->FrustumPlanes);
    // The projection clips at the mirror itself, where the extracted near side lies halfway
    // to the eye: whatever lies wholly under the mirror (the board, its stand, the floor)
    // would be transformed and clipped away.
    eng->FrustumPlanes[kNearSide] = MirrorPlane;
    if (FAILED(device->SetRenderTarget(0, Surface)) || FAILED(device->SetDepthStencilSurface(DepthSurface))) {
        RestoreView();
        return 1;
    }
    // Must follow SetRenderTarget, which resets the viewport to the whole new target. It takes the
    // saved camera matrices because the texel count depends on how the real camera sees the quad.
    FitViewport(SavedView, SavedProjection);
    // RenderSurface leaves the mirror's texture on this stage, and a texture must not be sampled
    // while it is the render target.
    device->SetTexture(0, nullptr);
    return 0;
}

D3DXVECTOR3 TD3DEnvMirror::QuadPoint(float U, float V) const {
    // Corner 1 (P2) is the origin, corner 0 (P1) lies at U = 1 and corner 2 (P4) at V = 1. P3 is
    // not read, so (1, 1) meets it only when the quad is a parallelogram.
    const D3DXVECTOR3& origin = MirrorQuad[1].Position;
    return origin + (MirrorQuad[0].Position - origin) * U + (MirrorQuad[2].Position - origin) * V;
}

std::array<D3DXVECTOR3, 4> TD3DEnvMirror::Corners(const TQuadPart& Part) const {
    return {QuadPoint(Part.U1, Part.V0), QuadPoint(Part.U0, Part.V0), QuadPoint(Part.U0, Part.V1),
            QuadPoint(Part.U1, Part.V1)};
}

void TD3DEnvMirror::FitViewport(const D3DXMATRIX& View, const D3DXMATRIX& Projection) {
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &View, &Projection);
    std::tie(ViewportWidth, ViewportHeight) =
        ReflectionExtent(Corners(Reflected), viewProjection, SavedViewport.Width, SavedViewport.Height,
                         TargetWidth, TargetHeight);
    // Starts at the target's top left, where RenderSurface's texture transform expects the
    // picture.
    const D3DVIEWPORT9 viewport{0, 0, ViewportWidth, ViewportHeight, 0, 1};
    Device()->SetViewport(&viewport);
}

void TD3DEnvMirror::RestoreView() {
    IDirect3DDevice9* device = Device();
    if (SavedTarget)
        device->SetRenderTarget(0, SavedTarget);
    if (SavedDepth)
        device->SetDepthStencilSurface(SavedDepth);
    // Comes after the target is put back, as setting a target would overwrite the viewport.
    device->SetViewport(&SavedViewport);
    device->SetTransform(D3DTS_VIEW, &SavedView);
    device->SetTransform(D3DTS_PROJECTION, &SavedProjection);
    engine::Engine->FrustumPlanes = SavedPlanes;
    ReleaseSaved();
}

void TD3DEnvMirror::EndReflection() {
    if (Device() && engine::Engine)
        RestoreView();
}

void TD3DEnvMirror::RenderSurface() {
    IDirect3DDevice9* device = Device();
    if (!device || !VertexBuffer || !IndexBuffer)
        return;
    // The quad's vertices are already in world space.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, SrcBlend);
    device->SetRenderState(D3DRS_DESTBLEND, DestBlend);
    device->SetTexture(0, Texture);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The reflection alone: a texture the last object left on the next stage must not tint it.
    DWORD nextStage = D3DTOP_DISABLE;
    // Kept so the next stage's operation can be put back after the draw. Stage 0 is instead left
    // at modulate, whatever it held before.
    device->GetTextureStageState(1, D3DTSS_COLOROP, &nextStage);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    const TQuadPart& r = Reflected;
    const bool whole = r.U0 == 0 && r.V0 == 0 && r.U1 == 1 && r.V1 == 1;
    // Before the first pass the viewport width is 0, and the texture is then mapped without a
    // transform.
    const bool part =
        ViewportWidth > 0 && (ViewportWidth < TargetWidth || ViewportHeight < TargetHeight || !whole);
    if (part) {
        // The quad samples the drawn texels only, the reflected part's edges at the centres of
        // the first and the last texel.
        D3DXMATRIX scale;
        D3DXMatrixIdentity(&scale);
        // For a 1024 texel target, a 512 texel viewport and the whole quad, the scale is 511/1024
        // and the offset 0.5/1024: U = 0 samples texel 0.5 and U = 1 texel 511.5. Filtering at the
        // edges thus never reaches texels outside the drawn part.
        scale._11 = float(ViewportWidth - 1) / float(TargetWidth) / (r.U1 - r.U0);
        scale._22 = float(ViewportHeight - 1) / float(TargetHeight) / (r.V1 - r.V0);
        // With two texture coordinates the offset sits in the third row of the matrix, not the
        // fourth. Subtracting U0 times the scale moves the reflected part's start to the first
        // texel.
        scale._31 = 0.5f / float(TargetWidth) - r.U0 * scale._11;
        scale._32 = 0.5f / float(TargetHeight) - r.V0 * scale._22;
        device->SetTransform(D3DTS_TEXTURE0, &scale);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    }
    device->SetStreamSource(0, VertexBuffer, 0, sizeof(TMirrorVertex));
    device->SetFVF(kMirrorFVF);
    device->SetIndices(IndexBuffer);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, nextStage);
    // The transform would otherwise shift the texture coordinates of whatever is drawn next on
    // stage 0.
    if (part)
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

} // namespace scene
