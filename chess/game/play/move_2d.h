// The computer's (or a replayed) move on the 2D board.
#pragma once

#include "rules/board.h"

namespace game {

// Runs Move on the 2D board (its own animation with Animate, else none), waits one second
// in the 2D view while messages are handled and the user's input is held back (it is
// handled after the wait), sets a promoted piece and marks the overlay of the 3D view for
// redrawing.
void ShowMove2D(const rules::TBoardMove& Move, bool Animate);

} // namespace game
