// TD3DWater: construction, device objects, the two texture passes and the surface draw.
#include "water.h"

#include "engine/engine.h"
#include "engine/frame_loop.h"
#include "engine/global_math.h"
#include "engine/scene_random.h"
#include "os/log.h"
#include "scene/scene_device.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include <algorithm>
#include <cmath>

namespace scene {
namespace {

using namespace d3d;

constexpr D3DCOLOR kSurfaceColour = 0xFF050505;
constexpr UINT kTargetWidth = 512;
constexpr float kClipMargin = 0.01f;
constexpr uint8_t kPassAll = 1;
// The texture passes draw with updates and effects off.
constexpr uint8_t kTexturePassFlags = engine::RENDER_REFLECTION | engine::RENDER_EFFECTS_OFF;
constexpr int32_t kBlueSide = 16;
// Multiplied into the reflection: white comes out as (184, 200, 216), darkened a little and most
// in red.
constexpr D3DCOLOR kReflectionTint = 0xFFB8C8D8;

} // namespace

// Makes its textures at once through OnResetDevice; without a device that call makes nothing and a
// later one has to.
TD3DWater::TD3DWater(const D3DXVECTOR3& Position, float Width, float Depth, const std::string& TextureName)
    : Height(Position.y), Width(Width), Depth(Depth), TextureName(TextureName) {
    Surface = std::make_unique<TSObjGrid>(-1, Position, 1, 1, Width, Depth, kSurfaceColour);
    Surface->CastShadow = false;
    ReflectionClipPlane = engine::MakePlane(D3DXVECTOR3(0, -1, 0), true, Height - kClipMargin);
    RefractionClipPlane = engine::MakePlane(D3DXVECTOR3(0, -1, 0), false, Height + kClipMargin);
    D3DXMatrixIdentity(&ReflectionView);
    OnResetDevice();
}

TD3DWater::~TD3DWater() {
    OnLostDevice();
    Surface.reset();
}

int32_t TD3DWater::AddToEngine(engine::TEngine& Engine, const D3DXVECTOR3& Position, float Width, float Depth,
                               const std::string& TextureName) {
    return Engine.Waters.PlaceNew(
        [&](int32_t) { return std::make_unique<TD3DWater>(Position, Width, Depth, TextureName); });
}

// ---- device objects

void TD3DWater::OnLostDevice() {
    // Direct3D 9 cannot reset a device while default-pool objects such as render targets are
    // alive. OnResetDevice and the destructor come through here too, so the pointers may already
    // be null.
    ReleaseRef(ReflectionTexture);
    ReleaseRef(RefractionTexture);
    ReleaseRef(DepthStencil);
}

// Fills ReflectionTexture when there is no reflection target. If the picture fails, a 16 x 16 blue
// bitmap takes its place, so that the water still has something to reflect.
void TD3DWater::LoadReflectionPicture() {
    engine::TEngine& eng = *engine::Engine;
    D3DXIMAGE_INFO info{};
    if (SUCCEEDED(eng.LoadTextureFile(TextureName, false, 0, ReflectionTexture, info)) && ReflectionTexture)
        return;
    os::Log("Water: the picture \"" + TextureName + "\" did not load; the reflection is plain blue");
    vcl::TBitmap blue(kBlueSide, kBlueSide);
    blue.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    blue.Canvas()->Brush()->SetColor(0xFF0000); // 0x00BBGGRR
    blue.Canvas()->FillRect({0, 0, kBlueSide, kBlueSide});
    eng.LoadTextureFromBitmap(blue, false, 0, ReflectionTexture, info, 0);
}

// Rebuilds every device object from nothing. The result is 0 even when a creation fails: the
// failure shows as a null pointer, which the passes and BeforeDrawSurface test for.
HRESULT TD3DWater::OnResetDevice() {
    OnLostDevice();
    IDirect3DDevice9* device = Device();
    if (!device)
        return 0;
    D3DDISPLAYMODE mode{};
    device->GetDisplayMode(0, &mode);
    // Keeps the display's shape: 1920 x 1080 gives 512 x 288, and 1280 x 1024 gives 409.6, rounded
    // to 410.
    const UINT height =
        mode.Width ? UINT(engine::RoundHalfEven(double(kTargetWidth) * mode.Height / mode.Width)) : 0;
    const auto target = [&](IDirect3DTexture9*& Texture) {
        if (FAILED(device->CreateTexture(kTargetWidth, height, 1, D3DUSAGE_RENDERTARGET, mode.Format,
                                         D3DPOOL_DEFAULT, &Texture, nullptr)))
            Texture = nullptr;
    };
    if (ReflectionTarget)
        target(ReflectionTexture);
    else
        LoadReflectionPicture();
    target(RefractionTexture);
    // A depth surface must be at least as large as the render target it serves; the display's size
    // covers the 512-wide targets in any mode at least that wide.
    if (FAILED(device->CreateDepthStencilSurface(mode.Width, mode.Height, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0,
                                                 FALSE, &DepthStencil, nullptr)))
        DepthStencil = nullptr;
    if (!RefractionTexture || !DepthStencil || !ReflectionTexture)
        os::Log("Water: some of its textures could not be made; those passes are skipped");
    return 0;
}

void TD3DWater::SetReflectionTarget(bool On) {
    ReflectionTarget = On;
    OnResetDevice();
}

// ---- the texture passes

bool TD3DWater::BeginTargetPass(IDirect3DTexture9* Target) {
    // True means that the target is bound and cleared and that EndTargetPass must follow; after
    // false there is nothing for the caller to end.
    IDirect3DDevice9* device = Device();
    IDirect3DSurface9* surface = nullptr;
    if (!device || !Target || !DepthStencil || FAILED(Target->GetSurfaceLevel(0, &surface)))
        return false;
    // Saved before the switch because SetRenderTarget resets the viewport to the whole new target.
    device->GetViewport(&SavedViewport);
    if (FAILED(device->GetRenderTarget(0, &SavedTarget)) ||
        FAILED(device->GetDepthStencilSurface(&SavedDepth))) {
        // Nothing has been switched yet, so dropping the references is enough.
        ReleaseRef(SavedTarget);
        ReleaseRef(SavedDepth);
        ReleaseRef(surface);
        return false;
    }
    const bool set = SUCCEEDED(device->SetDepthStencilSurface(DepthStencil)) &&
                     SUCCEEDED(device->SetRenderTarget(0, surface));
    ReleaseRef(surface);
    if (!set) {
        EndTargetPass();
        return false;
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    return true;
}

void TD3DWater::EndTargetPass() {
    IDirect3DDevice9* device = Device();
    // The viewport goes last, since setting the render target overwrites it. The Get calls added
    // references to the saved surfaces, which are given up here.
    device->SetRenderTarget(0, SavedTarget);
    device->SetDepthStencilSurface(SavedDepth);
    device->SetViewport(&SavedViewport);
    ReleaseRef(SavedTarget);
    ReleaseRef(SavedDepth);
}

void TD3DWater::RenderClippedScene(const D3DXPLANE& Plane) {
    engine::TEngine& eng = *engine::Engine;
    eng.Device->SetClipPlane(0, &Plane.a);
    eng.Device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    // The engine gets a pointer to the caller's plane, so it is cleared again below before the
    // plane can go away.
    eng.ClipPlane = &Plane;
    eng.RenderFlags = kTexturePassFlags;
    eng.RenderPass(kPassAll, engine::KindMask(engine::KIND_WATER));
    eng.RenderFlags = 0;
    eng.Device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    eng.ClipPlane = nullptr;
}

void TD3DWater::RenderRefraction() {
    if (!BeginTargetPass(RefractionTexture))
        return;
    // With ClipRefraction off the texture is just cleared to black.
    if (ClipRefraction)
        RenderClippedScene(RefractionClipPlane);
    EndTargetPass();
}

void TD3DWater::RenderReflection() {
    engine::TEngine& eng = *engine::Engine;
    eng.RenderFlags = kTexturePassFlags;
    if (BeginTargetPass(ReflectionTexture)) {
        eng.Device->SetClipPlane(0, &ReflectionClipPlane.a);
        eng.RenderBackground();
        // This call leaves RenderFlags at 0, so whatever needs the texture-pass flags, like the
        // background, has to be drawn before it.
        RenderClippedScene(ReflectionClipPlane);
        EndTargetPass();
    }
    eng.RenderFlags = 0;
}

// ---- drawing

void TD3DWater::BeforeDrawSurface() {
    ReflectionBound = false;
    engine::TEngine& eng = *engine::Engine;
    if (!ReflectionTexture)
        return;
    // Camera space of the frame's view -> clip space of the mirrored view -> texels.
    D3DXMATRIX inverseView, toClip, toTexels, texture;
    D3DXMatrixInverse(&inverseView, nullptr, &eng.ViewMatrix);
    toClip =
        engine::MatrixMultiply(engine::MatrixMultiply(inverseView, ReflectionView), eng.ProjectionMatrix);
    D3DXMatrixIdentity(&toTexels);
    // Maps clip space to texture space with v pointing down: (-1, 1) goes to (0, 0) and (1, -1) to
    // (1, 1).
    toTexels._11 = 0.5f, toTexels._22 = -0.5f, toTexels._41 = 0.5f, toTexels._42 = 0.5f;
    texture = engine::MatrixMultiply(toClip, toTexels);
    IDirect3DDevice9* device = eng.Device;
    device->SetTransform(D3DTS_TEXTURE0, &texture);
    // The texture coordinates are made from each vertex's camera-space position, so the grid's own
    // coordinates are not used; the projected flag divides them by the fourth component.
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);
    device->SetTexture(0, ReflectionTexture);
    ReflectionBound = true;
}

int32_t TD3DWater::DrawReflectiveSurface() {
    IDirect3DDevice9* device = engine::Engine->Device;
    const TSObjGrid& grid = *Surface;
    if (grid.Indices.empty())
        return 0;
    device->SetTransform(D3DTS_WORLD, &grid.WorldMatrix);
    device->SetFVF(engine::FVF_VertexNormColTex);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, kReflectionTint);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    const UINT faces = UINT(grid.Indices.size() / 3);
    const bool drawn = SUCCEEDED(device->DrawIndexedPrimitiveUP(
        D3DPT_TRIANGLELIST, 0, UINT(grid.Vertices.size()), faces, grid.Indices.data(), D3DFMT_INDEX32,
        grid.Vertices.data(), sizeof(engine::TVertexNormColTex)));
    // Puts stage 0 back to plain texture coordinates for later draws. Unbinding matters too: the
    // texture may be the render target of the next reflection pass, and Direct3D 9 does not
    // support sampling a texture while drawing into it.
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTexture(0, nullptr);
    return drawn ? int32_t(faces) : 0;
}

int32_t TD3DWater::Render() {
    engine::TEngine* eng = engine::Engine;
    if (!Visible || !Surface || !eng || !eng->Device || !Surface->IsVisible())
        return 0;
    IDirect3DDevice9* device = eng->Device;
    if (!Reflective) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Each channel becomes s * s + d * (1 - s), so a black texel leaves what lies behind
        // unchanged.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_CURRENT);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        // The factor's alpha of 5 / 255 mixes about 2% of the current colour with 98% of the
        // texture.
        device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x05000000);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
        const int32_t drawn = Surface->Draw();
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        return std::max(drawn, 0);
    }
    // Runs with the frame's own view, so it has to come before the view is replaced below.
    RenderRefraction();
    D3DXMatrixIdentity(&ReflectionView);
    D3DXVECTOR3 p;
    Surface->GetPosition(p);
    const engine::TKamera* camera = eng->Cameras[eng->CurrentCamera];
    if (camera && p.y < camera->Position.y) {
        D3DXVECTOR3 eye = camera->Position;
        // Eye and target are mirrored in the plane y = Height: with Height 0.5 an eye at 3 goes to
        // -2.
        eye.y = 2 * Height - eye.y;
        D3DXVECTOR3 at = camera->Position + camera->LookAxis;
        at.y = 2 * Height - at.y;
        const D3DXVECTOR3 forward = at - eye;
        D3DXVECTOR3 up;
        D3DXVec3Cross(&up, &camera->RightAxis, &forward);
        // A look-at matrix turns and moves but does not mirror, so triangle winding is kept. The
        // same matrix later projects the texture, so the roll that this up vector gives the image
        // cancels out.
        D3DXMatrixLookAtLH(&ReflectionView, &eye, &at, &up);
        eng->SetViewMatrix(ReflectionView);
    } else {
        // With the camera level with the surface or below it, or with no camera, the reflection
        // uses the frame's view.
        ReflectionView = eng->ViewMatrix;
    }
    // A picture instead of a render target is the reflection as it is.
    if (ReflectionTarget)
        RenderReflection();
    // BeforeDrawSurface inverts eng->ViewMatrix as the frame's view, so the mirrored one must be
    // gone by then.
    eng->UpdateView();
    BeforeDrawSurface();
    if (ReflectionBound)
        return DrawReflectiveSurface();
    return std::max(Surface->Draw(), 0);
}

bool TD3DWater::IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                             float& Distance, D3DXVECTOR3& HitPoint, uint8_t SkipBoxTest, bool IncludeFlag) {
    // Without a surface the ray misses and the outputs are left as they were.
    return Surface && Surface->IntersectRay(From, To, U, V, Distance, HitPoint, SkipBoxTest, IncludeFlag);
}

} // namespace scene
