// The small operations around the turn that the rules, the main window and the other game
// parts call: the two waits, pause, the busy state, pick mode and the camera reset.
// Main thread only; the waits pump messages and render frames, so the tick runs inside them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vcl {
class TBitmap;
}

namespace game {

// Pumps messages and renders frames (in the 3D view) until Milliseconds have passed, by
// the engine's time while it is active, else by the tick count; with Done, also as soon as
// Done answers true after a message pass. Both waits hold the user's input (vcl::THeldInput):
// a door pressed meanwhile acts once the wait has ended.
void WaitRendering(int32_t Milliseconds, const std::function<bool()>& Done = {});
// Renders and pumps until the awaited piece has arrived (MoveAnimationWait cleared), the
// engine became inactive or TimeoutSeconds passed (0 or less: no time-out). Returns at
// once while another wait runs or when the engine object goes.
void WaitForMoveAnimation(int32_t TimeoutSeconds);
// The running WaitForMoveAnimation returns at its next pass, as if the awaited piece had
// arrived (the network game began or ended, the game was replaced, the program closes).
void CancelMoveAnimationWait();
// The awaited piece or shot has arrived: the wait ends and nothing is awaited any more.
void EndAwaitedWait();

// Pauses or resumes a computer match, with the "Game paused" message; nothing outside one.
void TogglePause();
// The think thread runs, or the engine of the player to move is thinking.
bool IsComputerThinking();
// Side 1 White, -1 Black: neither the computer nor the network peer plays it.
bool IsHumanSide(int32_t Side);
// The one answer to "may a person on this machine move a piece now", for the 2D board and
// the 3D picking alike: in the position set-up always; otherwise when the side whose turn it
// is (TurnSide) is played by a person here, its turn has begun (no move waits for the turn
// change) and nothing is being shown or computed (no busy state, no awaited animation).
// Either way never while the busy state shows.
bool PersonMayMove();
// The 2D board's move permission := PersonMayMove. Called at every turn change and wherever
// one of its inputs changes outside it (busy state, players, set-up, a replaced game).
void UpdateMovePermission();
// Once per move: the player to move changes, MoveMade is set and nobody may move until the
// next tick has changed the turn; a second call before the tick consumed MoveMade changes
// nothing.
void EndTurn();
// In a network game while the peer is to move: "Waiting for opponents move..." in the
// move-info line; else only clears that line.
void ShowWaitingForOpponent();
// Busy: the 2D board and the notation locked, cursor "hand3", Text with the glyph in the
// move-info line. Not busy: the reverse (the 2D board as UpdateMovePermission says), and the
// suggest button enabled and released.
void SetThinkingState(bool Busy, const std::string& Text, int32_t Colour, const vcl::TBitmap* Glyph);

} // namespace game
