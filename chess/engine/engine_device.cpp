// Device creation, loss and reset of the engine object.
#include "engine.h"

#include "d3d/direct3d_create.h"
#include "os/log.h"
#include "vcl/ext_ctrls.h"

namespace engine {

using namespace d3d;

namespace {

// Each of these formats carries stencil bits. IsDeviceAcceptable needs just one of them to work,
// so their order does not affect its answer.
constexpr D3DFORMAT kAcceptedDepthFormats[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1, D3DFMT_D24FS8};
// Here the order matters: ModifyDeviceSettings takes the first format that passes. D16 has no
// stencil and comes last, for devices let in by the tests that do not ask about depth.
constexpr D3DFORMAT kPreferredDepthFormats[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D24FS8, D3DFMT_D15S1,
                                                D3DFMT_D16};
constexpr UINT kPostProcessSize = 512;

// The context must be the TEngine pointer that TryCreateDevice hands to the framework; the cast
// cannot check this.
TEngine& EngineOf(void* UserContext) {
    return *static_cast<TEngine*>(UserContext);
}

// Blending after the pixel shader on textures of the back-buffer format, and shader model 2.
bool BlendsAndShades(TEngine& engine, const D3DCAPS9& Caps, D3DFORMAT AdapterFormat,
                     D3DFORMAT BackBufferFormat) {
    if (Caps.DeviceType == D3DDEVTYPE_REF)
        return false;
    if (FAILED(engine.Direct3D->CheckDeviceFormat(Caps.AdapterOrdinal, Caps.DeviceType, AdapterFormat,
                                                  D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                                  BackBufferFormat)))
        return false;
    // The major version sits above the minor one in the low word, so a plain comparison works: 1.4
    // is 0xFFFF0104, below 0xFFFF0200 for 2.0.
    return Caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
}

} // namespace

// Any format not listed, D16 included, returns false and leaves both outputs untouched.
bool DepthStencilBits(D3DFORMAT Format, uint8_t& Depth, uint8_t& Stencil) {
    switch (Format) {
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8:
        Depth = 24, Stencil = 8;
        return true;
    case D3DFMT_D24X4S4:
        Depth = 24, Stencil = 4;
        return true;
    case D3DFMT_D15S1:
        Depth = 15, Stencil = 1;
        return true;
    case D3DFMT_D32:
        Depth = 32, Stencil = 0;
        return true;
    default:
        return false;
    }
}

// The strictest of the three tests: besides blending and shaders it wants a depth format with
// stencil that works with this back buffer.
bool TEngine::IsDeviceAcceptable(const D3DCAPS9& Caps, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                                 bool, void* UserContext) {
    TEngine& engine = EngineOf(UserContext);
    if (!BlendsAndShades(engine, Caps, AdapterFormat, BackBufferFormat))
        return false;
    for (D3DFORMAT depth : kAcceptedDepthFormats)
        if (engine.CheckDepthStencilFormat(depth, AdapterFormat, BackBufferFormat))
            return true;
    return false;
}

bool TEngine::IsDeviceAcceptableWindowed(const D3DCAPS9& Caps, D3DFORMAT AdapterFormat,
                                         D3DFORMAT BackBufferFormat, bool, void* UserContext) {
    return BlendsAndShades(EngineOf(UserContext), Caps, AdapterFormat, BackBufferFormat);
}

bool TEngine::IsDeviceAcceptableAny(const D3DCAPS9& Caps, D3DFORMAT, D3DFORMAT, bool, void*) {
    return Caps.DeviceType != D3DDEVTYPE_REF;
}

bool TEngine::ModifyDeviceSettings(DXUTDeviceSettings& Settings, const D3DCAPS9& Caps, void* UserContext) {
    // Frames are shown at the display's refresh, not faster.
    Settings.pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    // Without hardware transform, vertex shader 2.0 or blending of two matrices, vertices are
    // processed in software. The assignment replaces the whole flag word, so the hardware test
    // below then finds nothing to change.
    if ((Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0 ||
        Caps.VertexShaderVersion < D3DVS_VERSION(2, 0) || Caps.MaxVertexBlendMatrices < 2)
        Settings.BehaviorFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // Mixed mode lets a device switch between hardware and software vertex processing after
    // creation, which a pure hardware one cannot do.
    if ((Settings.BehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0)
        Settings.BehaviorFlags = (Settings.BehaviorFlags & ~D3DCREATE_HARDWARE_VERTEXPROCESSING) |
                                 D3DCREATE_MIXED_VERTEXPROCESSING;
    // If no format passes, the depth format chosen by the framework stays in the settings.
    for (D3DFORMAT depth : kPreferredDepthFormats) {
        if (EngineOf(UserContext)
                .CheckDepthStencilFormat(depth, Settings.AdapterFormat, Settings.pp.BackBufferFormat)) {
            Settings.pp.AutoDepthStencilFormat = depth;
            break;
        }
    }
    return true;
}

bool TEngine::CheckDepthStencilFormat(D3DFORMAT DepthFormat, D3DFORMAT AdapterFormat,
                                      D3DFORMAT BackBufferFormat) {
    // Three questions must all succeed: the depth format exists as a depth surface, the
    // back-buffer format can be a render target, and the two can be used together. They are put to
    // adapter 0 and its hardware device, whatever adapter the caller is examining.
    return SUCCEEDED(Direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, AdapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                                 D3DRTYPE_SURFACE, DepthFormat)) &&
           SUCCEEDED(Direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, AdapterFormat, D3DUSAGE_RENDERTARGET,
                                                 D3DRTYPE_SURFACE, BackBufferFormat)) &&
           SUCCEEDED(Direct3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, AdapterFormat, BackBufferFormat,
                                                      DepthFormat));
}

HRESULT TEngine::TryCreateDevice(bool Windowed, LPDXUTCALLBACKISDEVICEACCEPTABLE Acceptable) {
    return framework_.DXUTCreateDevice(Windowed, 800, 600, Acceptable, ModifyDeviceSettings, this);
}

HRESULT TEngine::CreateDevice() {
    AdapterIndex = 0;
    framework_.DXUTSetD3D9Object(Direct3D);
    const HWND window = reinterpret_cast<HWND>(RenderWindow);
    if (FAILED(framework_.DXUTSetWindow(window, window, window)))
        return E_FAIL;
    // Each attempt runs only if the one before failed, with weaker demands each time: first the
    // full test in the mode HasPanel gives, then windowed without the depth test, then windowed on
    // whatever is not the reference device.
    if (FAILED(TryCreateDevice(HasPanel, IsDeviceAcceptable)) &&
        FAILED(TryCreateDevice(true, IsDeviceAcceptableWindowed)) &&
        FAILED(TryCreateDevice(true, IsDeviceAcceptableAny))) {
        os::Log("3D engine: no usable 3D device; the game runs without 3D");
        Direct3DAvailable = false;
        return E_FAIL;
    }
    // This must come first, as the steps below use the Device, Direct3D and PresentParams it fills
    // in.
    TakeDevice();
    // A failure here is kept in LastDeviceResult and does not make device creation fail.
    LastDeviceResult = CreatePostProcessTarget();
    PostProcessQuad = std::make_unique<TScreenQuad>(Device);
    ReadAdapters();
    DepthStencilBits(PresentParams.AutoDepthStencilFormat, DepthBits, StencilBits);
    return S_OK;
}

void TEngine::TakeDevice() {
    IDirect3D9* direct3D = framework_.DXUTGetD3D9Object();
    // The new reference is taken before the old one is released. CreateDevice gave the framework
    // this engine's own object, so both pointers may be the same, and releasing first could
    // destroy it.
    direct3D->AddRef();
    if (Direct3D)
        Direct3D->Release();
    Direct3D = direct3D;
    Device = framework_.DXUTGetD3D9Device();
    Device->AddRef();
    PresentParams = framework_.DXUTGetD3D9PresentParameters();
    Caps = framework_.DXUTGetD3D9DeviceCaps();
    HardwareTnL = (Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    HardwareRaster = (Caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
}

void TEngine::ReadAdapters() {
    // The count is capped at the size of Adapters, so the loop cannot write past its end.
    AdapterCount = static_cast<int32_t>(std::min<UINT>(Direct3D->GetAdapterCount(), UINT(Adapters.size())));
    for (int32_t i = 0; i < AdapterCount; ++i) {
        TAdapterInfo& adapter = Adapters[size_t(i)];
        if (SUCCEEDED(Direct3D->GetAdapterIdentifier(UINT(i), 0, &adapter.Identifier)))
            Direct3D->GetAdapterDisplayMode(UINT(i), &adapter.DisplayMode);
    }
}

HRESULT TEngine::CreatePostProcessTarget() {
    if (PostProcessTarget)
        PostProcessTarget->Release();
    // Cleared before creation, so that a failed CreateTexture does not leave a released pointer
    // behind.
    PostProcessTarget = nullptr;
    // The texture lives in the default pool, which Direct3D requires to be emptied before Reset.
    // LoseAllResources therefore releases it and ResetAllResources builds it anew.
    return Device->CreateTexture(kPostProcessSize, kPostProcessSize, 1, D3DUSAGE_RENDERTARGET,
                                 PresentParams.BackBufferFormat, D3DPOOL_DEFAULT, &PostProcessTarget,
                                 nullptr);
}

// ---- loss and reset

HRESULT TEngine::ResetDevice(const D3DPRESENT_PARAMETERS* Params) {
    if (!Device)
        return D3DERR_INVALIDCALL;
    // The flag keeps resources from being released again when an earlier reset failed and left it
    // false.
    if (ResourcesReady) {
        ResourcesReady = false;
        LoseAllResources();
    }
    // Only these five fields are taken over; the depth format, presentation interval and the rest
    // stay as they were. Null keeps all current settings.
    if (Params) {
        PresentParams.BackBufferWidth = Params->BackBufferWidth;
        PresentParams.BackBufferHeight = Params->BackBufferHeight;
        PresentParams.BackBufferFormat = Params->BackBufferFormat;
        PresentParams.hDeviceWindow = Params->hDeviceWindow;
        PresentParams.Windowed = Params->Windowed;
        HasPanel = Params->Windowed != 0;
    }
    // Windowed mode overrides what was just copied. A request for 1024 by 768 becomes 0 by 0,
    // which makes Direct3D use the client area of the device window, and the format follows the
    // desktop.
    if (HasPanel) {
        D3DDISPLAYMODE mode{};
        if (SUCCEEDED(Direct3D->GetAdapterDisplayMode(UINT(AdapterIndex), &mode)))
            PresentParams.BackBufferFormat = mode.Format;
        PresentParams.BackBufferWidth = 0;
        PresentParams.BackBufferHeight = 0;
        PresentParams.hDeviceWindow = CurrentDeviceWindow();
        PresentParams.Windowed = TRUE;
    }
    return ResetWith(false);
}

HWND TEngine::CurrentDeviceWindow() {
    // The handle is read from the panel afresh, so a window recreated since the last call is
    // picked up.
    if (RenderPanel)
        RenderWindow = RenderPanel->Handle();
    return DeviceWindowFor(reinterpret_cast<HWND>(RenderWindow));
}

HRESULT TEngine::RestoreLostDevice() {
    if (!Device)
        return D3DERR_INVALIDCALL;
    if (ResourcesReady) {
        ResourcesReady = false;
        LoseAllResources();
    }
    // PresentParams is unchanged, so the device returns with its former settings. While Reset
    // still fails, the error goes to the caller, who may call again.
    return ResetWith(true);
}

HRESULT TEngine::ResetWith(bool RestartTimer) {
    HRESULT result = Device->Reset(&PresentParams);
    if (SUCCEEDED(result)) {
        // Reset puts render states and transforms back to Direct3D's defaults, so the engine's own
        // are set again before resources are restored.
        SetDefaultRenderStates();
        if (Cameras[CurrentCamera]) {
            UpdateProjection();
            UpdateView();
        }
        result = ResetAllResources();
        // A partial restore is undone, so that the next Reset does not fail on default-pool
        // resources still held.
        if (FAILED(result))
            LoseAllResources();
        else if (RestartTimer) {
            Timer.TimerCommand(TIMER_RESET);
            Timer.TimerCommand(TIMER_START);
        }
    }
    // Set before the callback, which therefore runs only after a complete restore and sees the
    // flag true.
    ResourcesReady = SUCCEEDED(result);
    if (ResourcesReady && OnDeviceReset)
        OnDeviceReset(this);
    return result;
}

HRESULT TEngine::LoseAllResources() {
    if (Mirror)
        Mirror->OnLostDevice();
    if (ScreenBackground)
        ScreenBackground->OnLostDevice();
    if (ShadowQuad)
        ShadowQuad->Release();
    if (DXSpriteObject)
        DXSpriteObject->ReleaseSprite();
    if (PostProcessQuad)
        PostProcessQuad->Release();
    if (PostProcessTarget)
        PostProcessTarget->Release();
    PostProcessTarget = nullptr;
    if (TextSprite)
        TextSprite->Release();
    // The null pointer is what makes ResetAllResources create the sprite again.
    TextSprite = nullptr;
    if (Font)
        Font->OnLostDevice();
    // The comma operator drops the result of OnLostDevice and yields true, so a failure in one
    // object is not reported to ForEachUsed.
    XFiles.ForEachUsed([](TXFile& file) { return file.OnLostDevice(), true; });
    MD2Models.ForEachUsed([](TQuakeModel& model) { return model.OnLostDevice(), true; });

    const auto lose = [](auto& object) { return object.OnLostDevice(), true; };
    Terrains.ForEachUsed(lose);
    XObjects.ForEachUsed(lose);
    MD2Objects.ForEachUsed(lose);
    Images.ForEachUsed(lose);
    ImageArrays.ForEachUsed(lose);
    Waters.ForEachUsed(lose);
    D2DTexts.ForEachUsed(lose);
    D3DTexts.ForEachUsed(lose);
    TextureFonts.ForEachUsed(lose);
    ParticleSystems.ForEachUsed(lose);
    SimpleObjects.ForEachUsed(lose);
    LightObjects.ForEachUsed(lose);
    EffectFiles.ForEachUsed(lose);
    if (PostProcessEffect)
        PostProcessEffect->OnLostDevice();
    return S_OK;
}

HRESULT TEngine::ResetAllResources() {
    // Results for files and models are ignored, unlike those of the objects below.
    XFiles.ForEachUsed([](TXFile& file) { return file.OnResetDevice(), true; });
    MD2Models.ForEachUsed([](TQuakeModel& model) { return model.OnResetDevice(), true; });

    const auto reset = [](auto& object) { return SUCCEEDED(object.OnResetDevice()); };
    // The chain stops at the first list that fails, leaving later ones unrestored. ResetWith then
    // calls LoseAllResources on all of them, so OnLostDevice must cope with objects not reset
    // since their last loss.
    const bool all = Terrains.ForEachUsed(reset) && XObjects.ForEachUsed(reset) &&
                     MD2Objects.ForEachUsed(reset) && Images.ForEachUsed(reset) &&
                     ImageArrays.ForEachUsed(reset) && Waters.ForEachUsed(reset) &&
                     D2DTexts.ForEachUsed(reset) && D3DTexts.ForEachUsed(reset) &&
                     TextureFonts.ForEachUsed(reset) && ParticleSystems.ForEachUsed(reset) &&
                     SimpleObjects.ForEachUsed(reset) && LightObjects.ForEachUsed(reset) &&
                     EffectFiles.ForEachUsed(reset) && (!PostProcessEffect || reset(*PostProcessEffect));
    if (!all)
        return E_FAIL;

    if (Mirror)
        Mirror->OnResetDevice();
    if (ScreenBackground)
        ScreenBackground->OnResetDevice();
    if (ShadowQuad)
        ShadowQuad->Build();
    if (DXSpriteObject)
        DXSpriteObject->CreateSprite();
    if (PostProcessQuad)
        PostProcessQuad->Build();
    if (!TextSprite)
        D3DXCreateSprite(Device, &TextSprite);
    if (Font)
        Font->OnResetDevice();
    // As at creation, a missing target is only recorded; the reset still counts as successful.
    LastDeviceResult = CreatePostProcessTarget();
    return S_OK;
}

float TEngine::GetShaderVersion(bool Pixel) const {
    const DWORD version = Pixel ? Caps.PixelShaderVersion : Caps.VertexShaderVersion;
    // The second byte is the major version and the lowest the minor: 0xFFFF0104 gives 1 + 4 / 10 =
    // 1.4.
    return float((version >> 8) & 0xFF) + float(version & 0xFF) / 10.0f;
}

} // namespace engine
