// The game's side of the engine's frame loop: the callbacks it installs into the engine
// object, the per-frame game tick with the change of turn, and the engine's low frame rate
// and device reset callbacks. Main thread only.
#pragma once

#include <string>

#include "engine/engine.h"

namespace game {

// The engine's OnDeviceCreated: installs OnFrame, OnLowFps and OnDeviceReset, the pick
// mask (518; 7702 under the debug switch) and the projection (15 degrees, far 150, near
// 0.2 with a depth buffer above 16 bits, else 2.0).
void InstallGameCallbacks(engine::TEngine* Engine);

// The per-frame tick: pieces, stop button, notation state, the turn change after EndTurn
// (clocks, the computer's turn or the network peer's, the autosave), the clock text, the
// scene's light and fire animation, edge scrolling, the 2D overlay, the side panel's
// repaint. Nothing while GameObjectsReady is false. The engine calls it after every frame;
// the main loop calls it once per pass in the 2D view.
void GameFrameTick();
// The engine's OnFrame.
void GameFrameTickCallback(engine::TEngine* Engine);

// A move made elsewhere has arrived (the network peer's, before it is shown): the mover's
// (Side's) clock stands at Days, its own machine's measure (below 0: the time counted here),
// and the other side's clock counts from now on, as it does on the mover's machine since the
// move was sent. So the time the move takes to be shown here counts for the side that moves
// next on both machines. The turn change after the next EndTurn keeps both clocks.
void TakeArrivedMoveClock(int32_t Side, double Days);

// The engine's low frame rate callback: may ask the player to switch shadows or the board
// mirror off; removes itself once the question is declined or the option is off.
void OnLowFps(float Fps);
// The engine's after-reset callback: the lighting again.
void OnDeviceReset(engine::TEngine* Engine);

// The one way a game's clocks are set: every path that starts or replaces a game (a new
// game, the set-up, a loaded, imported or received game) gives both elapsed times
// (fractions of a day, below 0 taken as 0). Both captions show them; the side to move's
// clock counts on from its value at once when Running, else from the next turn change.
void SetClocks(double White, double Black, bool Running);
// One side's clock (1 White, -1 Black) takes a value measured elsewhere (the network peer's
// own clock with its move): shown, and counting on from it while that side is to move.
void SetSideClock(int32_t Side, double Days);
// The clocks stand at their values (the game ended, a person took over from a stopped
// engine, the network game ended, the set-up began); the next turn change starts them again.
void StopClocks();

// Milliseconds until the clock of the side to move shows its next second (at least 1); -1
// while no clock runs. A main loop that rests wakes then to show it.
int32_t MillisecondsToNextClockSecond();

// Turns a time of day difference (fraction of a day) into "hh:mm:ss".
std::string FormatClock(double Days);

} // namespace game
