// The set-up state every 2D board reads: whether set-up mode is on, the piece a press on a
// board places, and whether that piece still waits to be picked up under the mouse. The
// owner (the main window) changes it only through the operations below, which keep the three
// consistent: set-up mode begins and ends with no piece chosen, and nothing waits to be
// picked up without a chosen piece. Main thread only.
#pragma once

#include <cstdint>

namespace rules {

extern int16_t SetupPiece; // the signed piece code a press places, 0 none
extern bool SetupPickUp;   // attach SetupPiece to the cursor at the next mouse move
extern bool SetupActive;   // set-up mode is on

// Set-up mode on, with no piece chosen.
void EnterSetupMode();

// Set-up mode off: no piece chosen, nothing waits to be picked up.
void LeaveSetupMode();

// Piece (a signed piece code) is what a press on a board places from now on; it floats under
// the mouse from the next mouse move. 0 puts the chosen piece away. False, with nothing
// changed, for a code that is no piece.
bool ChooseSetupPiece(int32_t Piece);

// Whether the chosen piece waits to be picked up under the mouse; answers true once per
// choice, the waiting ends with the answer.
bool TakeSetupPickUp();

} // namespace rules
