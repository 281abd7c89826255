// The operations of game_state.h: what the rest of the program changes in the game's state,
// each change with what belongs to it.
#include "game_state.h"

#include "active_engine.h"

#include "engine/engine.h"
#include "rules/players.h"
#include "vcl/bitmap.h"
#include "vcl/held_input.h"

namespace game {

// Copies the chosen options into the game's globals and derives two more from them; it redraws and
// reloads nothing itself.
void ApplyGameSettings(const TGameSettings& Settings) {
    SoundVolume = Settings.SoundVolume;
    UseODEStatic = Settings.UseODEStatic;
    UseODEAnim = Settings.UseODEAnim;
    PhysicsActive = UseODEStatic || UseODEAnim;
    UseAutoSave = Settings.UseAutoSave;
    TeachingMode = Settings.TeachingMode;
    AskLowFrameRate = Settings.AskLowFrameRate;
    BoardTheme = Settings.BoardTheme;
    WhitePieceSet = Settings.WhitePieceSet;
    BlackPieceSet = Settings.BlackPieceSet;
    PieceTexture = Settings.PieceTexture;
    SceneNumber = Settings.SceneNumber;
    // Scene 0 stands for the 2D board, so any other number starts in 3D.
    Mode3D = SceneNumber != 0;
}

void ChoosePhysics(bool On, bool ForAnimatedPieces) {
    PhysicsActive = On;
    (ForAnimatedPieces ? UseODEAnim : UseODEStatic) = On;
}

void SetPhysicsActive(bool On) {
    PhysicsActive = On;
}

void SetTeachingMode(bool On) {
    TeachingMode = On;
}

// SceneNumber is left alone, unlike in ShowBoard2DAlone, so the chosen scene outlasts a switch to
// 2D.
void SetView3D(bool In3D) {
    Mode3D = In3D;
}

void ShowBoard2DAlone() {
    Mode3D = false;
    SceneNumber = 0;
}

// In 2D the device reset is only noted; ApplyPendingLayout makes up for it once 3D is shown and an
// engine is active.
void WindowLayoutChanged() {
    if (!Mode3D)
        Layout2DDirty = true;
    else if (engine::TEngine* engine = ActiveEngine())
        engine->ResetDevice();
}

void ApplyPendingLayout() {
    engine::TEngine* engine = ActiveEngine();
    if (!Mode3D || !Layout2DDirty || !engine)
        return;
    engine->ResetDevice();
    Layout2DDirty = false;
}

void MarkOverlay2DDirty() {
    Overlay2DDirty = true;
}

// Both players become local persons whether the network game begins or ends, so remote or computer
// seats must be set up after this call.
void SetNetworkGame(bool On) {
    rules::MakeBothPlayersLocalPersons();
    NetworkGame = On;
}

void SendGameStateAtNextTurn() {
    SendGameStatePending = true;
}

void DropGameStateSend() {
    SendGameStatePending = false;
}

namespace {

std::unique_ptr<vcl::THeldInput> turnChangeHold;

} // namespace

// A second call keeps the existing hold, so one release is enough.
void HoldInputUntilTurnChange() {
    if (!turnChangeHold)
        turnChangeHold = std::make_unique<vcl::THeldInput>();
}

void ReleaseTurnChangeInput() {
    turnChangeHold.reset();
}

// The caller becomes the owner: ChangeTurn keeps the hold in a local, so input stays held until
// the new turn has begun.
std::unique_ptr<vcl::THeldInput> TakeTurnChangeHold() {
    return std::move(turnChangeHold);
}

void ChangeTurnAtNextTick() {
    MoveMade = true;
    HoldInputUntilTurnChange();
}

void DropTurnChange() {
    MoveMade = false;
    // Below 0 means no arrived move has stopped the mover's clock.
    MoverClockGiven = -1;
    RepetitionPending = false;
    ReleaseTurnChangeInput();
}

void AskRepetitionAtTurnChange() {
    RepetitionPending = true;
}

void RetireGameObjects() {
    GameObjectsReady = false;
    ReleaseTurnChangeInput(); // no tick will pass the turn any more
}

void FreeCoordinatesBitmap() {
    CoordinatesBitmap.reset();
}

} // namespace game
