#include "init_graphics.h"

#include "device_setup_guard.h"
#include "frame_report.h"

#include "main_views.h"
#include "net_handover.h"
#include "network.h"
#include "splash.h"
#include "umain.h"

#include "game/game_objects.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/scenes/board_look.h"
#include "game/scenes/scene_lighting.h"
#include "game/scenes/scene_preload.h"

#include "engine/engine.h"
#include "engine/frame_loop.h"
#include "engine/global_system.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules/turn_state.h"

#include "os/log.h"

#include "vcl/application.h"
#include "vcl/forms.h"

#include <ode/ode.h>

#include <optional>

namespace shell {

namespace {

// The device's texture-blend capability that the reflections on the pieces need.
constexpr uint32_t ReflectionCapability = 0x800;

void SetSplashStatus(const std::string& Text) {
    if (FMain != nullptr && FMain->Splash != nullptr)
        FMain->Splash->SetStatus(Text);
}

void Show2DView(TFMain& Form) {
    Form.p2D->Show();
    Form.Brett2D->Show();
    Form.pOut->Hide();
    Form.cbBack->SetItemIndex(0);
    game::ShowBoard2DAlone();
}

} // namespace

bool Has3DDevice() {
    return engine::Engine != nullptr && engine::Engine->DeviceReady;
}

bool DeviceDrawsReflections() {
    d3d::D3DCAPS9 caps;
    engine::Engine->Device->GetDeviceCaps(&caps);
    return (caps.TextureOpCaps & ReflectionCapability) != 0;
}

bool InitGraphics() {
    NoteStartUpStep("graphics-start");
    TFMain& form = *FMain;
    // The main window's own hook takes the keys from here on; the engine's, made with the
    // engine, writes its input state until the splash puts the window's back.
    form.InstallMessageHook();
    SetSplashStatus("Initializing graphics...");
    if (DebugSwitch && form.Splash != nullptr)
        form.Splash->Hide();

    auto* engine = new engine::TEngine();
    engine::Engine = engine;
    engine->OnDeviceCreated = game::InstallGameCallbacks;

    rules::SetTurnSide(rules::White);
    engine::MouseState.X = vcl::Screen->Width() / 2;
    engine::MouseState.Y = vcl::Screen->Height() / 2;
    // The computer flags, engines and levels stay as the settings chose them.
    rules::MakePlayersLocal();

    // A start that dies from here until the window mode is applied leaves the mark, and the
    // next start falls back to safer choices.
    std::optional<TDeviceSetupMark> setupMark(std::in_place, DeviceSetupMarkPath());
    engine->InitDevice(form.pOut);
    NoteStartUpStep("device-ready");
    if (engine->DeviceReady) {
        const bool reflections = form.btReflexion->Pressed() && DeviceDrawsReflections();
        form.btReflexion->SetPressed(reflections);
        game::SetPieceReflections(reflections);
        engine->SetShadows(form.btSchatten->Pressed());
        engine->SetShadowIntensity(60);
    }
    LoadBoardFrames(form, true);

    const bool was2D = !game::Mode3D;
    game::SetView3D(true);
    if (engine->CreatePhysicsWorld()) {
        dWorldSetGravity(engine->PhysicsWorld, 0, -10, 0);
        dWorldSetAutoDisableAngularThreshold(engine->PhysicsWorld, 0.1);
        dWorldSetAutoDisableSteps(engine->PhysicsWorld, 50);
    }
    SetSplashStatus("Loading...");
    const bool created = game::CreateGameObjects();
    scene::DropPreloadedMeshes();
    if (!created) {
        form.Close();
        return false;
    }
    NoteStartUpStep("game-objects");
    if (was2D)
        game::SetView3D(false);

    if (!engine->DeviceReady) {
        if (form.Splash != nullptr)
            form.Splash->Hide();
        game::SetView3D(false);
        form.pOut->SetCaption("3D mode not available");
        if (engine::GetDirectXVersion() >= 9)
            form.ShowNotice(
                "3D mode is not available, the game can only be played in 2D mode because either your "
                "graphics card or the installed graphics card driver does not support Direct3D. Look for "
                "the newest driver for your graphics card.");
        else
            form.ShowNotice(
                "3D mode is not available, the game can only be played in 2D mode. Please install "
                "DirectX9 or newer to enable playing the 3D graphics mode.");
    }
    if (game::Mode3D) {
        form.pOut->Show();
        form.p2D->Hide();
        form.Brett2D->Hide();
    } else {
        Show2DView(form);
    }
    game::ApplyLighting();
    form.bt2DViewClick(form.bt2DView);
    // The engine log kept on opens with the game, not only at an engine's first line.
    if (form.btStatistik->Pressed())
        form.btStatistikClick(form.btStatistik);
    // The 2D board takes the game's position and its side to move.
    form.Brett2D->SetMove(form.Notation->Record().StartState());
    SyncBoardViews(true, false);
    if (form.btWindowed->Pressed())
        form.ApplyWindowMode();
    setupMark.reset();
    if (!form.SetupFallbackNotice.empty()) {
        if (form.Splash != nullptr)
            form.Splash->Hide();
        form.ShowNotice(form.SetupFallbackNotice);
        form.SetupFallbackNotice.clear();
    }
    ResetNetState();
    if (game::NetworkGame)
        SetNetworkMode(true);
    return true;
}

void ReleaseGraphics() {
    game::RetireGameObjects();
    if (FMain != nullptr)
        FMain->SetCursor(vcl::crDefault);
    if (Has3DDevice())
        engine::Engine->Shutdown();
}

} // namespace shell
