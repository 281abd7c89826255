// One frame of the engine: the scene passes around the mirror's reflection, the shadowed
// frame, the overlay, presenting with its lost-device handling, then timing and update.
#include "effect_params.h"
#include "engine.h"
#include "engine_log.h"

#include "d3d/direct3d_create.h"
#include "d3d/dxut_text_helper.h"

namespace engine {

using namespace d3d;

namespace {

// Draws and presents one frame, then advances the engine. Render guards the frame, DrawScene
// orders the passes from the reflection to the overlay and post-process, PresentFrame shows the
// result or restores a lost device, and timing and update follow. Tick does only those last two.
// The passes share the device's render states, its transforms, RenderFlags and FrameStats, so the
// order of the calls and the places where states are saved and put back matter.
constexpr uint32_t kSkipWater = KindMask(KIND_WATER);
constexpr int32_t kOverlayLineHeight = 15;
constexpr int32_t kTextureFontPrimitives = 6;
constexpr int32_t kSpritePrimitives = 4;
// How far below the lowest object the shadow volumes end.
constexpr float kShadowFloorMargin = 0.1f;

} // namespace

void SetIdentityWorld(IDirect3DDevice9* Device) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    Device->SetTransform(D3DTS_WORLD, &identity);
}

// A paused engine skips the drawing but still runs timing and update. When PresentFrame returns
// true, the function leaves at once, without timing, update or new LastFrameStats.
HRESULT TEngine::Render() {
    if (!DeviceReady)
        return 0;
    const double t0 = Timer.TimerCommand(TIMER_GETABSOLUTETIME);
    HRESULT result = 0;
    if (!RenderPaused) {
        // A nested frame must leave the outer one's flags and counters as they were.
        const uint8_t outerFlags = RenderFlags;
        const TFrameStats outerStats = FrameStats;
        const double outerStart = FrameStartTime;
        FrameStartTime = t0;
        RenderFlags = 0;
        FrameStats = {};
        bool drawn = true;
        if (OnCustomRender) {
            // The handler replaces the whole scene, BeginScene and EndScene included; what it
            // draws is still presented.
            OnCustomRender(Device);
        } else if (FAILED(Device->BeginScene())) {
            if (DebugMode)
                TEngineLog().WriteLog("Rendering skipped");
            // BeginScene fails while another scene is open, so a nested call lands here. The outer
            // values go back and Present is skipped.
            RenderFlags = outerFlags;
            FrameStats = outerStats;
            FrameStartTime = outerStart;
            drawn = false;
        } else {
            DrawScene();
            Device->EndScene();
        }
        // A frame that began no scene has nothing of its own to show.
        if (drawn && PresentFrame(result))
            return result;
    }
    // DrawScene turns fog on after the background. The state stays on the device, so it must be
    // off again before the next frame's background.
    Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    const double t1 = Timer.TimerCommand(TIMER_GETABSOLUTETIME);
    UpdateTiming();
    const double t2 = Timer.TimerCommand(TIMER_GETABSOLUTETIME);
    UpdateFrame();
    // With t0 = 10.0, t1 = 10.5 and t2 = 10.6, DrawTime is 0.5 and TimingTime 0.1. DrawTime
    // includes Present. The copy to LastFrameStats comes last, so it holds a complete set even
    // after the next frame resets FrameStats.
    FrameStats.DrawTime = t1 - t0;
    FrameStats.TimingTime = t2 - t1;
    FrameStats.UpdateTime = Timer.TimerCommand(TIMER_GETABSOLUTETIME) - t2;
    LastFrameStats = FrameStats;
    return result;
}

void TEngine::Tick() {
    if (!DeviceReady)
        return;
    // The frame-rate clock starts again from now, since no frame was drawn in this call.
    LastFpsTime = Timer.TimerCommand(TIMER_GETABSOLUTETIME);
    LowFpsCount = 0;
    UpdateTiming();
    UpdateFrame();
}

void TEngine::DrawScene() {
    // The target is switched first, so that the main clear and the passes after it land in the
    // post-process texture. Null means drawing goes straight to the current target.
    IDirect3DSurface9* backBuffer = BeginPostProcess();
    RenderReflection();
    UpdateProjection();
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ClearColour, 1.0f, 0);
    RenderBackground();
    if (ScreenBackground)
        ScreenBackground->Render();
    // Fog comes on only now, which leaves the background and sky unfogged.
    if (FogEnabled)
        Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    if (OnBeforeScenePass)
        OnBeforeScenePass(0);
    SetIdentityWorld(Device);
    if (ShadowsOn) {
        // Colour is left out of this clear, so the background stays. Depth is reset so that the
        // background cannot hide the scene, and the stencil must start at 0 because the shadow
        // volumes count up and down from there.
        Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
        RenderShadowedScene(0, 0);
    } else {
        RenderPass(2, 0);
        if (Mirror)
            Mirror->RenderSurface();
        RenderPass(4, 0);
    }
    RenderOverlay();
    if (backBuffer)
        RenderPostProcess(backBuffer);
}

// The surface returned carries a reference that RenderPostProcess releases. On null nothing was
// switched, and DrawScene skips the post-process step.
IDirect3DSurface9* TEngine::BeginPostProcess() {
    if (!PostProcessEffect || !PostProcessTarget)
        return nullptr;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(PostProcessTarget->GetSurfaceLevel(0, &surface)))
        return nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    Device->GetRenderTarget(0, &backBuffer);
    Device->SetRenderTarget(0, surface);
    // The device keeps its own reference to a render target that is set, so the one from
    // GetSurfaceLevel can go.
    surface->Release();
    return backBuffer;
}

void TEngine::RenderPostProcess(IDirect3DSurface9* BackBuffer) {
    // The texture must stop being the render target before the effect reads from it.
    Device->SetRenderTarget(0, BackBuffer);
    BackBuffer->Release();
    EffectParams = {};
    EffectParams.EffectIndex = 0;
    PostProcessTarget->AddRef(); // the effect parameters release what they are handed
    EffectParams.TextureObjects[0] = PostProcessTarget;
    EffectParams.EffectName = PostProcessEffect->GetName();
    ApplyEffectParams(EffectParams, {}, true);
    // An effect without a slot for the frame leaves it handed over but not taken.
    if (IDirect3DBaseTexture9*& untaken = EffectParams.TextureObjects[0]) {
        untaken->Release();
        untaken = nullptr;
    }
    ID3DXEffect* effect = PostProcessEffect->Effect;
    // The technique is looked up by EffectName, filled above with the post-process object's name.
    // Without a match no quad is drawn.
    const D3DXHANDLE technique = effect->GetTechniqueByName(EffectParams.EffectName.c_str());
    if (!technique || FAILED(effect->SetTechnique(technique)))
        return;
    UINT passes = 0;
    if (!PostProcessQuad || FAILED(effect->Begin(&passes, 0)))
        return;
    for (UINT pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        PostProcessQuad->Render();
        effect->EndPass();
    }
    effect->End();
}

void TEngine::RenderReflection() {
    if (!Mirror || Mirror->BeginReflection() != 0)
        return;
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ClearColour, 1.0f, 0);
    // With the camera behind the mirror only the clear is done, but EndReflection still has to
    // follow the successful BeginReflection.
    if (!Mirror->IsCameraBehind()) {
        if (OnBeforeScenePass)
            OnBeforeScenePass(1);
        RenderFlags = RENDER_REFLECTION | RENDER_EFFECTS_OFF;
        RenderPass(1, kSkipWater);
        RenderFlags = 0;
        if (OnAfterScenePass)
            OnAfterScenePass(1);
    }
    Mirror->EndReflection();
    // World and view are set afresh, because the main scene must not be drawn with the
    // reflection's transforms.
    SetIdentityWorld(Device);
    UpdateView();
}

// False means the frame went through, or the device is usable although Present failed. True tells
// Render to stop and return Result.
bool TEngine::PresentFrame(HRESULT& Result) {
    if (SUCCEEDED(Device->Present(nullptr, nullptr, nullptr, nullptr)))
        return false;
    const HRESULT level = Device->TestCooperativeLevel();
    if (SUCCEEDED(level))
        return false;
    if (level == D3DERR_DEVICELOST) {
        if (DebugMode)
            TEngineLog().WriteLog("Device Lost");
        // A lost device cannot be reset yet, so the caller gets 0 and not the outcome of the
        // attempt.
        Result = 0;
        RestoreLostDevice();
    } else if (level == D3DERR_DEVICENOTRESET) {
        // A window follows the desktop format, which may have changed meanwhile, so it is read
        // again. Zero width and height make the reset take the size of the window's client area.
        if (PresentParams.Windowed) {
            D3DDISPLAYMODE& mode = Adapters[size_t(AdapterIndex)].DisplayMode;
            Direct3D->GetAdapterDisplayMode(0, &mode);
            PresentParams.BackBufferFormat = mode.Format;
            PresentParams.BackBufferWidth = 0;
            PresentParams.BackBufferHeight = 0;
            PresentParams.hDeviceWindow = CurrentDeviceWindow();
        }
        Result = RestoreLostDevice();
    } else {
        Result = level;
    }
    return true;
}

void TEngine::RenderBackground() {
    if (BackgroundA)
        BackgroundA->Draw();
    if (BackgroundB)
        BackgroundB->Draw();
    if (SkyDome) {
        // Under the reflection flag the dome is drawn but not advanced, so a mirror does not make
        // it move twice in a frame.
        if ((RenderFlags & RENDER_REFLECTION) == 0)
            SkyDome->Update();
        SkyDome->Draw();
    }
}

// ---- stencil shadows

bool TEngine::RenderShadowedScene(uint8_t, uint32_t SkipMask) {
    DWORD lighting = TRUE;
    // Saved here because RenderShadowVolumes switches lighting off and leaves it off.
    Device->GetRenderState(D3DRS_LIGHTING, &lighting);
    RenderPass(2, SkipMask);
    if (Mirror)
        Mirror->RenderSurface();
    RenderPass(4, SkipMask);
    // The volumes are tested against the depth that passes 2 and 4 leave, so they come after both.
    // The quad then covers just the rectangle in ShadowArea, and is skipped when that is empty.
    RenderShadowVolumes();
    if (ShadowQuad && !ShadowArea.Empty())
        ShadowQuad->Render(&ShadowArea.Rect());
    Device->SetRenderState(D3DRS_LIGHTING, lighting);
    Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    RenderFlags = 0;
    return true;
}

// Counts in the stencil the volume faces that pass the depth test: front faces add one, back faces
// take one away. On a surface inside one volume the back face is hidden behind it, so 1 remains
// and it lies in shadow. On a surface beyond the volume both faces pass, and 1 - 1 gives 0.
bool TEngine::RenderShadowVolumes() {
    DWORD cullMode = D3DCULL_CCW, colourWrites = 0xF;
    Device->GetRenderState(D3DRS_CULLMODE, &cullMode);
    Device->GetRenderState(D3DRS_COLORWRITEENABLE, &colourWrites);
    // Volumes touch only the stencil: colour writes blend to the target unchanged, and are
    // masked off too, which spares a software rasteriser the colour work.
    Device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    // Without depth writes one volume cannot hide the faces of another and spoil the count.
    Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    Device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    Device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    Device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    Device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    Device->SetRenderState(D3DRS_STENCILREF, 1);
    Device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    Device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    // Floor and area must both be ready before the first volume is drawn.
    FindShadowFloor();
    BeginShadowArea();
    // Two-sided stencil handles both windings in one draw with culling off. Otherwise the volumes
    // are drawn twice with opposite culling, and FrameStats.Primitives then counts them twice.
    if (Caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED) {
        Device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
        Device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
        Device->SetRenderState(D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP);
        // DECR wraps and does not clamp, so the order of the faces is free: in an eight-bit
        // stencil a back face drawn first gives 0, 255 and then 0 again.
        Device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
        Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        DrawShadowVolumeObjects();
        Device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    } else {
        DrawShadowVolumeObjects();
        Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        Device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
        DrawShadowVolumeObjects();
    }
    // Only cull mode and colour writes get their saved values back; the states below get fixed
    // ones. The stencil test stays on for the shadow quad.
    Device->SetRenderState(D3DRS_CULLMODE, cullMode);
    Device->SetRenderState(D3DRS_COLORWRITEENABLE, colourWrites);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    Device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    return true;
}

void TEngine::BeginShadowArea() {
    D3DXMATRIX view, projection, viewProjection;
    D3DVIEWPORT9 viewport{};
    Device->GetTransform(D3DTS_VIEW, &view);
    Device->GetTransform(D3DTS_PROJECTION, &projection);
    Device->GetViewport(&viewport);
    // Vectors are rows in D3DX, so view comes before projection in the product.
    ShadowArea.Begin(*D3DXMatrixMultiply(&viewProjection, &view, &projection), viewport);
}

// Finds the lowest bottom of the visible objects' world boxes. The first visible object sets the
// value whatever it is. Bottoms at 0.5, -2 and 1 give -2, and the margin makes it -2.1.
void TEngine::FindShadowFloor() {
    ShadowFloorSet = false;
    const auto lower = [this](const TRenderobject& object) {
        if (object.Visible && (!ShadowFloorSet || object.WorldBox.Min.y < ShadowFloor)) {
            ShadowFloor = object.WorldBox.Min.y;
            ShadowFloorSet = true;
        }
        return true;
    };
    Terrains.ForEachUsed(lower);
    XObjects.ForEachUsed(lower);
    MD2Objects.ForEachUsed(lower);
    SimpleObjects.ForEachUsed(lower);
    ShadowFloor -= kShadowFloorMargin;
}

void TEngine::DrawShadowVolumeObjects() {
    const auto draw = [this](auto& object) {
        FrameStats.Primitives += object.RenderShadowVolume();
        return true;
    };
    // The world transform is reset before each list, so a matrix set for one list's objects does
    // not carry over to the next.
    SetIdentityWorld(Device);
    Terrains.ForEachUsed(draw);
    SetIdentityWorld(Device);
    XObjects.ForEachUsed(draw);
    SetIdentityWorld(Device);
    MD2Objects.ForEachUsed(draw);
    SetIdentityWorld(Device);
    SimpleObjects.ForEachUsed(draw);
}

// ---- the overlay

bool TEngine::RenderOverlay() {
    SetIdentityWorld(Device);
    for (int32_t i = 0; i < TextureFonts.Count(); ++i) {
        TD3DTextureFont* font = TextureFonts[i];
        if (!font)
            continue;
        font->Update();
        font->Render();
        FrameStats.Primitives += kTextureFontPrimitives;
        // Tested after drawing, so the font gets its last frame. Removal only empties the slot,
        // and the loop goes by index and skips null, so it can carry on.
        if (font->Finished)
            RemoveObject(KIND_TEXTUREFONT, i);
    }
    SetIdentityWorld(Device);
    for (int32_t i = 0; i < Sprites.Count(); ++i) {
        TD3DSprite* sprite = Sprites[i];
        if (!sprite)
            continue;
        sprite->Update();
        sprite->Render(-1, nullptr);
        FrameStats.Primitives += kSpritePrimitives;
        if (sprite->Finished)
            RemoveObject(KIND_SPRITE, i);
    }
    if (!OverlayTexts.empty()) {
        CDXUTTextHelper text(Font, TextSprite, kOverlayLineHeight);
        text.Begin();
        for (const TSText& line : OverlayTexts) {
            text.SetForegroundColor(line.Colour);
            text.SetInsertionPos(line.X, line.Y);
            text.DrawTextLine(line.Text);
        }
        text.End();
    }
    // Drawn last so that the fade covers the texts too. It is not in the Sprites list, so it is
    // reset directly.
    if (FadeSprite) {
        SetIdentityWorld(Device);
        FadeSprite->Update();
        FadeSprite->Render(-1, nullptr);
        if (FadeSprite->Finished)
            FadeSprite.reset();
    }
    return true;
}

// Only queues the line; RenderOverlay draws the lines in the order they were added.
void TEngine::AddTimedText(const std::string& Text, int32_t X, int32_t Y, const D3DXCOLOR& Colour) {
    OverlayTexts.push_back({Text, X, Y, Colour});
}

} // namespace engine
