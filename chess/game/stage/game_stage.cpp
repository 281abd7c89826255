/*
 * Runs the game without a display and drives it scene by scene, so that frames can be saved or
 * measured. The constructor sets up text painting, the global game state, the GL backend and the
 * engine in that order; a failure leaves its reason in problem_, so check Problem() before using
 * the stage. The views, engine::Engine and FigurList are shared by the whole process, so two
 * stages must not live at once. Pieces taken by CaptureAllButTheKings stay off the board until
 * BringCapturedBack returns them.
 */
#include "game_stage.h"

#include "game/game_objects.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_types.h"
#include "game/pieces/game_physics.h"
#include "game/play/move_3d.h"
#include "game/scenes/environment.h"
#include "game/scenes/scene_tables.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"
#include "d3d/qt_glyphs.h"
#include "d3d/screenshot.h"
#include "os/paths.h"
#include "rules/neighbours.h"
#include "scene/scene_registration.h"

#include <QGuiApplication>
#include <epoxy/gl.h>
#include <ode/ode.h>

#include <algorithm>
#include <cstdlib>

namespace game::stage {

namespace {

// Captured pieces fall onto their places within this much of the engine's time.
constexpr double MaxSettleSeconds = 5.0;

// Text painting needs a Qt application; the offscreen platform needs no display.
void StartTextPainting() {
    // A platform already chosen in the environment wins over the offscreen default.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
    // being static, they and the application are also set up just once, however many stages are
    // made.
    static int argc = 1;
    static char name[] = "game_stage";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    d3d::UseQtGlyphs();
}

} // namespace

void TStageView::MirrorBrettClick() {
    ApplyBoardMirror();
}

TGameStage::TGameStage(const std::filesystem::path& ProgramFolder) {
    StartTextPainting();
    os::SetProgramFolder(ProgramFolder.string());
    FreeAllFigurs(nullptr);
    ResetGameState();
    SetMainView(&view_);
    rules::SetGameView(&gameView_);
    view_.Down[TMainButton::MirrorBrett] = true;
    view_.Down[TMainButton::Schatten] = true;
    view_.Down[TMainButton::Schrift] = true;
    d3d::TAdapterConfig config;
    config.WindowWidth = StageWidth;
    config.WindowHeight = StageHeight;
    d3d::InstallHeadlessGLBackend(config);
    scene::RegisterSceneClasses();
    engine_ = std::make_unique<engine::TEngine>();
    engine::Engine = engine_.get();
    // Set before InitDevice, so that the callback is in place when the device is created.
    engine_->OnDeviceCreated = InstallGameCallbacks;
    engine_->InitDevice(nullptr);
    if (!engine_->DeviceReady) {
        problem_ = "no GL device";
        return;
    }
    // A window of the stage's size instead of the full-screen default without a panel.
    d3d::D3DPRESENT_PARAMETERS windowed = engine_->PresentParams;
    windowed.Windowed = 1;
    if (d3d::FAILED(engine_->ResetDevice(&windowed)) ||
        engine_->PresentParams.BackBufferWidth != StageWidth) {
        problem_ = "the back buffer is not 1280 x 1024";
        return;
    }
    engine_->CreatePhysicsWorld();
    SetView3D(true);
    if (!CreateGameObjects())
        problem_ = "the game objects could not be made";
    else if (!engine_->SetShadows(true))
        problem_ = "the device has no stencil buffer for shadows";
}

TGameStage::~TGameStage() {
    // The engine goes first, while engine::Engine and both views still point to live objects; the
    // globals are cleared only afterwards.
    engine_.reset();
    engine::Engine = nullptr;
    rules::SetGameView(nullptr);
    SetMainView(nullptr);
    d3d::InstallDirect3DBackend({});
    os::SetProgramFolder("");
}

void TGameStage::ShowScene(uint8_t Scene, TMirrorChoice Mirror) {
    // The fades want seconds of frames; the stage shows the scene at once.
    SetView3D(false);
    // An earlier scene may have released the button, so it is pressed again before each build.
    view_.Down[TMainButton::MirrorBrett] = true;
    BuildEnvironment(Scene, false);
    SetView3D(true);
    // As the main window does after a scene change: the pieces onto the new board, the
    // mirror as its button now stands.
    SnapFigursToSquares(true);
    // The build may have released the button; pressing it here, before ApplyBoardMirror reads the
    // final state, overrides that.
    if (Mirror == TMirrorChoice::AlwaysOn)
        view_.Down[TMainButton::MirrorBrett] = true;
    ApplyBoardMirror();
    engine_->SetShadows(true);
    engine_->FadeSprite.reset();
}

void TGameStage::CaptureAllButTheKings() {
    SetPhysicsActive(!SceneRow(SceneNumber).PhysicsOff);
    CreateGamePhysics();
    for (const auto& figur : FigurList)
        if (figur->GetType() != King) {
            // The capture goes by square, so each piece is first asked where it stands.
            rules::TPos square;
            figur->GetSquare(square);
            CaptureAt(square);
        }
    const auto moving = [] {
        return std::any_of(FigurList.begin(), FigurList.end(),
                           [](const auto& Figur) { return Figur->Body && dBodyIsEnabled(Figur->Body); });
    };
    // The limit counts engine time, not wall time, and at least one frame runs before the bodies
    // are checked. Starting at 12.0, the loop ends by the first frame that reaches 17.0, even if a
    // piece still moves.
    const double until = engine_->EngineTime + MaxSettleSeconds;
    do
        Frame();
    while (moving() && engine_->EngineTime < until);
}

void TGameStage::BringCapturedBack() {
    ResetCapturedSlots();
    for (const auto& figur : FigurList)
        if (!figur->IsOnBoard()) {
            figur->SetOnBoard(true);
            figur->ResetToStart();
        }
    SetPhysicsActive(false);
    DestroyGamePhysics();
}

void TGameStage::Frame() {
    engine_->Render();
    // Blocks until GL has finished the frame, so a caller's timing includes the drawing itself.
    glFinish();
}

bool TGameStage::Save(const std::string& Path, std::string& Error) {
    return d3d::SaveScreenshotPng(*static_cast<d3d::TGLDevice*>(engine_->Device), nullptr, Path, Error);
}

TSideBrightness TGameStage::MeasurePieces() {
    std::vector<uint32_t> pixels;
    d3d::UINT width = 0, height = 0;
    // A failed read gives the default result, with medians of -1 and no pixels, which
    // SidesReadApart rejects.
    if (d3d::FAILED(
            static_cast<d3d::TGLDevice*>(engine_->Device)->ReadPixels(nullptr, pixels, width, height)))
        return {};
    return MeasurePieceBrightness(*engine_, pixels, width, height, 4);
}

} // namespace game::stage
