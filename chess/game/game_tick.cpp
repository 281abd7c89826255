#include "game_tick.h"

#include "active_engine.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/play/move_3d.h"
#include "game/play/picking.h"
#include "game/play/threat_marks.h"
#include "game/play/turn_flow.h"
#include "game/scenes/camera_room.h"
#include "game/scenes/chosen_scene.h"
#include "game/scenes/scene_lighting.h"
#include "game_objects.h"
#include "game_services.h"
#include "game_state.h"
#include "hud.h"
#include "main_view.h"
#include "overlay_2d.h"

#include "engine/engine_log.h"
#include "rules/game_state.h"
#include "rules/turn_state.h"
#include "rules_vcl/game_controller.h"
#include "vcl/held_input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace game {

namespace {

constexpr uint32_t PickMaskGame = 518;   // X meshes, MD2 models, terrains
constexpr uint32_t PickMaskDebug = 7702; // and images, particle systems, image arrays, simple objects

bool PlayerToMoveIsComputer() {
    return rules::Players[size_t(rules::PlayerIndex == 0 ? 0 : 1)].Computer;
}

void UpdateStopButton(IMainView& View) {
    View.SetStopButtonVisible(!rules::GameOver &&
                              (View.IsComputerMatch() || (PlayerToMoveIsComputer() && IsComputerThinking())));
}

void UpdateNotationState(IMainView& View) {
    // In a network game the turn change decides, except during a move animation.
    if (NetworkGame && !MoveAnimationWait)
        return;
    const bool locked = MoveAnimationWait || View.IsComputerMatch() || IsComputerThinking() || BusyState;
    if (View.NotationEnabled() == locked)
        View.SetNotationEnabled(!locked);
}

// A heads-up message still on the screen fades out before the computer moves.
void FadeOutHudMessage() {
    if (HudMessageId < 0)
        return;
    if (engine::TEngine* e = engine::Engine)
        if (engine::TD3DSprite* sprite = e->Sprites[HudMessageId])
            sprite->AddFade(true, -0.6f, 0.0f, 0.0f);
    HudMessageId = -1;
}

void AutoSave(IMainView& View) {
    if (!UseAutoSave || View.SaveGameFile("autosave", ""))
        return;
    // Said once; the option stays off for the rest of the run.
    UseAutoSave = false;
    const std::string text = "Autosave failed: the game could not be saved; autosave is switched off";
    engine::TEngineLog().WriteLog(text);
    ShowHudMessage(text, 12, ViewportHeight() / 2, 0x0000FF, 0, 5, nullptr);
}

void StartNetworkTurn(IMainView& View) {
    if (!IsHumanSide(rules::TurnSide)) {
        // The local side has just moved: the peer gets it.
        View.SetNotationEnabled(false);
        if (SendGameStatePending) {
            View.SendNetGameState();
            SendGameStatePending = false;
        } else {
            View.SendNetMove(rules::LastBoardMove);
        }
    } else {
        View.SetNotationEnabled(true);
    }
    ShowWaitingForOpponent();
}

double& ClockOf(int32_t Side) {
    return Side == 1 ? WhiteClock : BlackClock;
}

double& ClockStartOf(int32_t Side) {
    return Side == 1 ? WhiteClockStart : BlackClockStart;
}

// The side whose clock counts: the side to move, or the next one once a move that stops the
// mover's clock has arrived.
int32_t CountingSide() {
    return MoverClockGiven >= 0 ? -rules::TurnSide : rules::TurnSide;
}

// The elapsed time of the counting side; a clock only grows.
void UpdateClock(IMainView& View) {
    const int32_t side = CountingSide();
    double& clock = ClockOf(side);
    const double elapsed = GameServices().TimeOfDay() - ClockStartOf(side);
    if (elapsed <= clock)
        return;
    clock = elapsed;
    View.SetClockCaption(side, FormatClock(elapsed));
}

// The computer to move starts its move; a person's turn is probed for the game's end.
void BeginSideToMove(IMainView& View) {
    if (PlayerToMoveIsComputer()) {
        FadeOutHudMessage();
        rules::BeginTurn(false);
    } else {
        if (TeachingMode)
            MarkThreatenedFigurs(int8_t(rules::TurnSide));
        rules::ProbeGameOver();
        if (NetworkGame)
            StartNetworkTurn(View);
    }
}

// A third repetition's question, asked with the move on the boards and both clocks standing;
// true when the player ended the game by it.
bool EndsByRepetition(IMainView& View) {
    if (!RepetitionPending)
        return false;
    RepetitionPending = false;
    ClocksRunning = false;
    return View.AskDrawByRepetition();
}

void ChangeTurn(IMainView& View) {
    // What the player pressed since the move acts on the turn that begins here, once it has.
    const std::unique_ptr<vcl::THeldInput> pressesSinceTheMove = TakeTurnChangeHold();
    // The mover's clock takes the time up to its move: a quick reply lands between two ticks,
    // and that time would otherwise count for no one.
    const bool arrived = MoverClockGiven >= 0;
    if (arrived)
        SetSideClock(rules::TurnSide, MoverClockGiven);
    else if (ClocksRunning)
        UpdateClock(View);
    MoverClockGiven = -1;
    MoveMade = false;
    rules::StartTurn();
    if (PhysicsActive)
        SnapFigursToSquares(false);
    const bool drawn = EndsByRepetition(View);

    const double now = GameServices().TimeOfDay();
    if (!drawn) {
        ClocksRunning = true;
        // After an arrived move the new side's clock counts since the arrival already.
        if (!arrived)
            ClockStartOf(rules::TurnSide) = now - ClockOf(rules::TurnSide);
    }
    TurnStartTime = now;

    ShowMoveInfo("", 0, 0, nullptr, false);
    if (View.Timer2DMsgEnabled())
        View.SetTimer2DMsgInterval(500);
    View.HideLabel2D(TLabel2D::MoveInfo);

    // A game ended by the question begins no turn, and no probe takes its end back.
    if (!drawn)
        BeginSideToMove(View);

    if (rules::TurnSide == 1)
        AutoSave(View);
    // Whoever is to move now, in every kind of game: a person here may move, or not.
    UpdateMovePermission();
}

// The clock's whole seconds as FormatClock shows them.
double ShownSeconds(double Days) {
    return std::floor(Days * SecondsPerDay + 1e-6);
}

uint8_t EdgeZone(IMainView& View, const vcl::TPoint& P) {
    const int32_t width = View.MainWindowWidth(), height = View.RenderPanelHeight();
    if (P.X >= 0 && P.X < 10)
        return 3;
    if (P.X > width - 20 && P.X < width)
        return 4;
    if (P.Y >= 0 && P.Y < 10)
        return 5;
    if (P.Y > height - 20 && P.Y < height)
        return 6;
    return 0;
}

void EdgeScroll(IMainView& View) {
    engine::TEngine* e = engine::Engine;
    if (!e || engine::MouseState.Right)
        return;
    const vcl::TPoint cursor = View.CursorPos();
    engine::MouseState.X = cursor.X;
    engine::MouseState.Y = cursor.Y;
    // The zone of the previous frame steers once the cursor has rested there long enough.
    if (EdgeScrollTime > 1.0)
        if (engine::TKamera* camera = e->Cameras[e->CurrentCamera])
            camera->MoveCommand = EdgeScrollDir;
    EdgeScrollDir = EdgeZone(View, cursor);
    if (EdgeScrollDir == 0) {
        EdgeScrollTime = 0;
        View.SetScreenCursor(CursorDefault);
    } else {
        EdgeScrollTime += e->FrameTime;
        View.SetScreenCursor(CursorMove);
    }
}

} // namespace

void InstallGameCallbacks(engine::TEngine* Engine) {
    Engine->OnFrame = GameFrameTickCallback;
    Engine->OnCollisionList = OnPickHits;
    Engine->OnBeforeRelease = FreeAllFigurs;
    Engine->OnLowFps = OnLowFps;
    Engine->OnDeviceReset = OnDeviceReset;
    Engine->PickMask = engine::DebugMode ? PickMaskDebug : PickMaskGame;
    Engine->SetProjection(Engine->DepthBits > 16 ? 0.2f : 2.0f, 150.0f, 0.2618f);
    if (engine::DebugMode)
        Engine->AddTimedText("Test", 10, 10, d3d::D3DXCOLOR(1, 1, 0, 1));
    Engine->OnNearCallback = GameNearCallback;
}

void GameFrameTickCallback(engine::TEngine* /*Engine*/) {
    GameFrameTick();
}

void GameFrameTick() {
    if (!GameObjectsReady)
        return;
    if (ActiveEngine() && Mode3D)
        for (const std::unique_ptr<TFigur>& figur : FigurList)
            figur->Update();
    IMainView& view = MainView();
    UpdateStopButton(view);
    if (view.EngineLogWindowHidden() && view.IsButtonDown(TMainButton::Statistik))
        view.SetButtonDown(TMainButton::Statistik, false);
    UpdateNotationState(view);
    if (MoveMade && view.IsComputerMatch() && GamePaused)
        ReleaseTurnChangeInput(); // the paused match waits for the player's keys
    else if (MoveMade)
        ChangeTurn(view);
    // A game that has ended (mate, stalemate, a draw) keeps its clocks where they stand.
    if (ClocksRunning && rules::GameOver)
        ClocksRunning = false;
    if (ClocksRunning)
        UpdateClock(view);
    if (engine::TEngine* e = ActiveEngine(); e && Mode3D) {
        KeepCameraInRoom(*e);
        AnimateScene(*e);
    }
    EdgeScroll(view);
    RefreshOverlay2D();
    view.UpdateControlPanel();
}

void TakeArrivedMoveClock(int32_t Side, double Days) {
    const double now = GameServices().TimeOfDay();
    const double measured = ClocksRunning ? std::max(ClockOf(Side), now - ClockStartOf(Side)) : ClockOf(Side);
    SetSideClock(Side, Days >= 0 ? Days : measured);
    MoverClockGiven = ClockOf(Side);
    ClockStartOf(-Side) = now - ClockOf(-Side);
    ClocksRunning = true;
}

void OnLowFps(float /*Fps*/) {
    IMainView& view = MainView();
    if (!view.NoPanelOpen())
        return;
    const bool shadows = view.IsButtonDown(TMainButton::Schatten);
    if (AskLowFrameRate && (shadows || view.IsButtonDown(TMainButton::MirrorBrett))) {
        if (view.AskWarningYesNo("Graphical performance is very slow on your system. Do you want to "
                                 "deactivate some options to increase performance?")) {
            if (shadows) {
                if (engine::Engine)
                    engine::Engine->SetShadows(false);
                view.SetButtonDown(TMainButton::Schatten, false);
            } else {
                view.SetButtonDown(TMainButton::MirrorBrett, false);
                view.MirrorBrettClick();
            }
        } else {
            AskLowFrameRate = false;
        }
    } else {
        AskLowFrameRate = false;
    }
    if (!AskLowFrameRate && engine::Engine)
        engine::Engine->OnLowFps = nullptr;
}

void OnDeviceReset(engine::TEngine* /*Engine*/) {
    ApplyLighting();
}

void SetClocks(double White, double Black, bool Running) {
    MoverClockGiven = -1; // a move of the game replaced stops no clock
    SetSideClock(1, White);
    SetSideClock(-1, Black);
    TurnStartTime = GameServices().TimeOfDay();
    ClocksRunning = Running;
}

void SetSideClock(int32_t Side, double Days) {
    double& clock = ClockOf(Side);
    clock = std::max(0.0, Days);
    ClockStartOf(Side) = GameServices().TimeOfDay() - clock;
    MainView().SetClockCaption(Side == 1 ? 1 : -1, FormatClock(clock));
}

void StopClocks() {
    ClocksRunning = false;
}

int32_t MillisecondsToNextClockSecond() {
    if (!ClocksRunning)
        return -1;
    const int32_t side = CountingSide();
    const double elapsed = GameServices().TimeOfDay() - ClockStartOf(side);
    // A clock only grows: after the time of day went back it waits for the text it shows.
    const double next = ShownSeconds(std::max(elapsed, ClockOf(side))) + 1;
    // Within the microsecond FormatClock allows, so that rounding never adds a millisecond.
    const double wait = std::ceil((next - elapsed * SecondsPerDay) * 1000.0 - 1e-3);
    return int32_t(std::clamp(wait, 1.0, double(INT32_MAX)));
}

std::string FormatClock(double Days) {
    const int64_t seconds = std::max<int64_t>(0, int64_t(ShownSeconds(Days)));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (long long)(seconds / 3600),
                  (long long)(seconds / 60 % 60), (long long)(seconds % 60));
    return text;
}

} // namespace game
