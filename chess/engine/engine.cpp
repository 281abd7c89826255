/*
 * Runs the engine's life cycle and resolves object handles. The constructor sets up what needs no
 * device (pak directory, Direct3D, audio, input hook); InitDevice then binds a window, creates the
 * device and its helper objects and sets DeviceReady, and Shutdown takes all that down again,
 * after which InitDevice may run anew. DeviceReady guards both ends: InitDevice returns at once
 * while it is set, and the destructor calls Shutdown only then. The lookups by handle and the
 * small drawing helpers work on the lists the engine owns and report a missing object by null,
 * false or no action.
 */
#include "engine.h"

#include "global_system.h"
#include "physics_contacts.h"
#include "release_ref.h"
#include "scene_factories.h"

#include "d3d/direct3d_create.h"

#include "os/log.h"
#include "vcl/application.h"
#include "vcl/ext_ctrls.h"
#include "vcl/virtual_keys.h"
#include "vcl/window_functions.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace engine {

using namespace d3d;

bool DebugMode = false;
TEngine* Engine = nullptr;
TBoundBox WorldBounds;
TGameSurface GameSurface;

TTexture::~TTexture() {
    if (Texture)
        Texture->Release();
}

TCubicEnv::~TCubicEnv() {
    if (CubeTexture)
        CubeTexture->Release();
}

namespace {

// The main form's window, 0 while the application has none.
vcl::HWND MainFormWindow() {
    // dynamic_cast gives null for a null MainForm too, so one test covers both a missing form and
    // one that is no window control.
    auto* form = dynamic_cast<vcl::TWinControl*>(vcl::Application->MainForm);
    return form ? form->Handle() : 0;
}

} // namespace

TEngine::TEngine(TTickSource Ticks) : Timer(std::move(Ticks)) {
    Created = false;
    OnNearCallback = DefaultNearCallback;
    ApplicationWindow = MainFormWindow();
    KeyMap = {vcl::VK_UP,
              vcl::VK_DOWN,
              vcl::VK_LEFT,
              vcl::VK_RIGHT,
              'A',
              'Y',
              vcl::VK_PRIOR,
              vcl::VK_NEXT,
              0,
              0,
              0,
              0,
              0};
    WorldBounds = {{-10000, -100, -10000}, {10000, 10000, 10000}};
    GameSurface = {};
    GameSurface.OneBody.Mu = 10000;
    GameSurface.OneBody.Erp = 0.6f;
    GameSurface.OneBody.Cfm = 0.0005f;
    GameSurface.TwoBody.Mu = 10000;
    GameSurface.TwoBody.Erp = 0.2f;
    GameSurface.TwoBody.Cfm = 5e-7f;
    PakDirectory = ReadPakDirectory(PakFilePath());
    Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    Direct3DAvailable = Direct3D != nullptr;
    // Audio and DirectShow start only when Direct3D is there; without it InitDevice gives up as
    // well.
    if (Direct3DAvailable) {
        InitDirectSound();
        InitDirectMusic();
        InitDirectShow();
    }
    InstallInputHook();
    if (DebugMode)
        SceneEditor = Construct(SceneFactories().FEdit, "TFEdit");
    // Set last, so Created stays false for code that runs during construction.
    Created = true;
}

TEngine::~TEngine() {
    if (DeviceReady)
        Shutdown();
    RemoveInputHook();
    DestroyPhysicsWorld();
    ReleaseAudio();
    ReleaseRef(Direct3D);
    framework_.DXUTShutdown();
    PakDirectory.clear();
    CollisionHits.clear();
    // Another engine may have taken the global pointer; it is cleared only if it still points
    // here.
    if (Engine == this)
        Engine = nullptr;
}

// ---- lifecycle

void TEngine::BindWindow(vcl::TPanel* Panel) {
    RenderPanel = Panel;
    HasPanel = Panel != nullptr;
    // Without a panel the desktop window stands in, and WindowRect, ClientRect and LastClientRect
    // keep their former values.
    if (!Panel) {
        RenderWindow = FindDesktopWindow();
        return;
    }
    RenderWindow = Panel->Handle();
    vcl::GetWindowRect(RenderWindow, WindowRect);
    ClientRect = Panel->ClientRect();
    LastClientRect = ClientRect;
}

// Cameras, LightObjects, Materials, XFiles and EffectFiles are not emptied here; Shutdown clears
// those.
void TEngine::EmptyLists() {
    Textures.Clear();
    CubeMaps.Clear();
    MD2Models.Clear();
    XObjects.Clear();
    Images.Clear();
    D3DTexts.Clear();
    ImageArrays.Clear();
    MD2Objects.Clear();
    Terrains.Clear();
    SimpleObjects.Clear();
    D2DTexts.Clear();
    TextureFonts.Clear();
    ParticleSystems.Clear();
    Waters.Clear();
    Sprites.Clear();
    Projectors.Clear();
    EffectLights.clear();
    LoggedObjects.clear();
    ScreenBackground.reset();
    BackgroundA.reset();
    BackgroundB.reset();
    SkyDome.reset();
    Mirror.reset();
    DXSpriteObject.reset();
}

void TEngine::InitDevice(vcl::TPanel* Panel) {
    if (DeviceReady)
        return;
    ResourcesReady = true;
    ObjectLogging = false;
    BindWindow(Panel);

    ReleaseRef(PostProcessTarget);
    ReleaseRef(Device);
    EmptyLists();

    Timer.TimerCommand(TIMER_INIT);
    Timer.TimerCommand(TIMER_RESET);
    Timer.TimerCommand(TIMER_START);
    LastFpsTime = EngineTime = 0;
    FrameTime = AverageFrameTime = FrameTimeSum = 0;
    FrameTimeCount = 0;
    PhysicsAccumulator = 0;
    KeyState = {};
    MouseState = {};
    GameSurface = {};
    LastPick = {};

    // The order of the test keeps CreateDevice from running without Direct3D. On this early return
    // DeviceReady stays false, so InitDevice can be tried again and the destructor skips Shutdown.
    if (!Direct3D || FAILED(CreateDevice()))
        return;

    SetDefaultRenderStates();
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ClearColour, 1.0f, 0);
    CreateBlankTexture();
    CurrentCamera = AddCamera();
    DXSpriteObject = std::make_unique<TDXSprite>(Device);
    // Not fatal: the device stays usable and only the statistics are lost.
    if (FAILED(D3DXCreateFontA(Device, 15, 0, 700, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0, "Arial", &Font)))
        os::Log("3D engine: the statistics font cannot be made; statistics are not shown");
    D3DXCreateSprite(Device, &TextSprite);
    ShadowQuad = std::make_unique<TD3DShadowQuad>(Device);
    MeshPool = Construct(SceneFactories().D3DMeshPool, "TD3DMeshPool");

    FieldOfView = 0.2618f;
    // Perspective depth spends most of its precision close to the near plane, so a coarse buffer
    // needs a small ratio of far to near: 100 / 1 = 100 with up to 16 bits, against 150 / 0.1 =
    // 1500 with more.
    if (DepthBits <= 16) {
        NearPlane = 1.0f;
        FarPlane = 100.0f;
    } else {
        NearPlane = 0.1f;
        FarPlane = 150.0f;
    }
    UpdateProjection();
    UpdateView();
    // Set before the callback, so a handler already finds the engine ready.
    DeviceReady = true;
    if (OnDeviceCreated)
        OnDeviceCreated(this);
}

void TEngine::CreateBlankTexture() {
    // The managed pool lets the texture survive a device reset without being made again.
    if (FAILED(Device->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &BlankTexture, nullptr)))
        return;
    D3DLOCKED_RECT locked{};
    if (FAILED(BlankTexture->LockRect(0, &locked, nullptr, 0)))
        return;
    auto* bytes = static_cast<uint8_t*>(locked.pBits);
    // A row is 2 texels of 4 bytes, 8 in all. With a pitch of 8 both rows lie together and one
    // fill of 16 bytes covers them; with a larger pitch, say 32, the second row starts at byte 32
    // and the padding between is left alone. 0xFE in each channel is 254, almost white.
    if (locked.Pitch == 8) {
        std::memset(bytes, 0xFE, 16);
    } else {
        std::memset(bytes, 0xFE, 8);
        std::memset(bytes + locked.Pitch, 0xFE, 8);
    }
    BlankTexture->UnlockRect(0);
}

void TEngine::SetDefaultRenderStates() {
    // Only samplers 0 and 1 are set; the others keep the state they have.
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        Device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        Device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        Device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        Device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        Device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    Device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    Device->SetRenderState(D3DRS_CLIPPING, TRUE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // Takes effect only when a drawer turns alpha testing on: alpha 8 then passes and 7 is
    // dropped.
    Device->SetRenderState(D3DRS_ALPHAREF, 8);
    Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    Device->SetRenderState(D3DRS_AMBIENT, 0xFF505050);
    Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    Device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, PresentParams.MultiSampleType != D3DMULTISAMPLE_NONE);
    // Stencil testing starts off; the stencil states below merely wait for whoever enables it.
    Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    Device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    Device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    Device->SetRenderState(D3DRS_STENCILREF, 1);
    Device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    Device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    Device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    Device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
}

void TEngine::Shutdown() {
    // Cleared before anything is released, so the handler below already sees the engine as not
    // ready, while the objects it may want to clean up still exist.
    DeviceReady = false;
    if (OnBeforeRelease)
        OnBeforeRelease(this);
    BackgroundA.reset();
    BackgroundB.reset();
    SkyDome.reset();
    Mirror.reset();
    ScreenBackground.reset();
    ShadowQuad.reset();
    FadeSprite.reset();
    MeshPool.reset();
    EffectLights.clear();
    LoggedObjects.clear();

    // Scene objects go first, then the textures, cube maps, mesh files and effects, and the device
    // comes last in ReleaseDeviceObjects, after everything made on it.
    XObjects.Clear();
    MD2Objects.Clear();
    MD2Models.Clear();
    Terrains.Clear();
    Waters.Clear();
    Sprites.Clear();
    Images.Clear();
    ImageArrays.Clear();
    D3DTexts.Clear();
    SimpleObjects.Clear();
    D2DTexts.Clear();
    TextureFonts.Clear();
    Cameras.Clear();
    LightObjects.Clear();
    ParticleSystems.Clear();
    Materials.Clear();
    Textures.Clear();
    ReleaseRef(BlankTexture);
    CubeMaps.Clear();
    XFiles.Clear();
    EffectFiles.Clear();
    PostProcessEffect.reset();

    OverlayTexts.clear();
    DXSpriteObject.reset();
    PostProcessQuad.reset();
    ReleaseRef(Font);
    ReleaseRef(TextSprite);
    DestroyPhysicsWorld();
    ReleaseDeviceObjects();
}

void TEngine::ReleaseDeviceObjects() {
    ReleaseRef(Device);
    ReleaseRef(PostProcessTarget);
    framework_.ReleaseDevice();
}

// ---- objects by handle

TRenderList* TEngine::GetObjectList(uint8_t Kind) {
    // Only kinds kept in a render list appear here. KIND_SOUND has no case, so a sound's handle
    // finds nothing through GetObjectInfo.
    switch (Kind) {
    case KIND_XOBJECT:
        return &XObjects;
    case KIND_MD2OBJECT:
        return &MD2Objects;
    case KIND_IMAGE:
        return &Images;
    case KIND_IMAGEARRAY:
        return &ImageArrays;
    case KIND_D3DTEXT:
        return &D3DTexts;
    case KIND_TERRAIN:
        return &Terrains;
    case KIND_SIMPLEOBJECT:
        return &SimpleObjects;
    case KIND_PARTICLESYSTEM:
        return &ParticleSystems;
    default:
        return nullptr;
    }
}

bool TEngine::GetObjectInfo(int32_t Id, TObjectInfo& Info) {
    // Reset first, so a caller that gets false is left with defaults rather than old data.
    Info = {};
    Info.Group = 0;
    // Integer division truncates toward zero, so -1 would otherwise pass as kind 0 with index -1.
    if (Id < 0)
        return false;
    // A handle is kind * ObjectIdBase + index: 3 * ObjectIdBase + 7 splits into kind 3 and slot 7.
    const TRenderList* list = GetObjectList(static_cast<uint8_t>(Id / ObjectIdBase));
    TRenderobject* object = list ? list->Object(Id % ObjectIdBase) : nullptr;
    if (!object)
        return false;
    object->GetObjectInfo(Info);
    // An object keeps the slot, and so the handle, it was made with.
    assert(Info.Index == Id % ObjectIdBase && GetObjectList(Info.Kind) == list);
    return true;
}

TRenderList* TEngine::GetObjectListById(int32_t Id) {
    TObjectInfo info;
    // The object itself must exist: a handle to an empty slot gives null even when its kind has a
    // list.
    return GetObjectInfo(Id, info) ? GetObjectList(info.Kind) : nullptr;
}

TRenderobject* TEngine::GetRenderobject(int32_t Id) {
    TObjectInfo info;
    if (!GetObjectInfo(Id, info))
        return nullptr;
    const TRenderList* list = GetObjectList(info.Kind);
    return list ? list->Object(info.Index) : nullptr;
}

// ---- drawing helpers

bool TEngine::ApplyMaterial(int32_t Index) {
    const TMaterial* material = Materials[Index];
    return material && Device && SUCCEEDED(Device->SetMaterial(&material->Material));
}

void TEngine::ApplyTexture(int32_t Stage, int32_t Index) {
    const TTexture* texture = Textures[Index];
    // A missing texture changes nothing, so the stage keeps its former texture and blending.
    if (!texture || !Device)
        return;
    // Blending belongs to the whole device, not to one stage, so the last call decides for all
    // stages. The else branch matters for that reason: it ends the blending a colour-keyed texture
    // left on.
    if (texture->ColourKeyed) {
        Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        Device->SetTextureStageState(DWORD(Stage), D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    } else {
        Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    Device->SetTexture(DWORD(Stage), texture->Texture);
}

bool TEngine::SetShadows(bool On) {
    // The shadows need a stencil buffer; without one a request to turn them on is refused, and the
    // return value tells the caller.
    ShadowsOn = On && StencilBits != 0;
    return ShadowsOn;
}

void TEngine::SetShadowIntensity(int32_t Value) {
    if (!ShadowQuad)
        return;
    // Clamped before narrowing, so 300 becomes 255; a bare cast to uint8_t would wrap it to 44.
    const auto intensity = uint8_t(std::clamp(Value, 0, 255));
    // A lost device takes no new state blocks: the reset builds the quad with it.
    if (ResourcesReady)
        ShadowQuad->SetIntensity(intensity);
    else
        ShadowQuad->Intensity = intensity;
}

int32_t TEngine::AddCamera() {
    return Cameras.Append(std::make_unique<TKamera>());
}

} // namespace engine
