// Turning one "go" into one move: the book while the game is young, otherwise an
// iterative-deepening search over the root moves under the plan of the command, with
// info lines on the way.
#pragma once

#include <cstdint>

#include "defs.h"
#include "search_plan.h"
#include "search_state.h"

namespace quendel {

// Fills result (PlySlots words) with the best move for `side` in the current position and
// the rest of its principal variation, ended by 0: result[0] is 0 only when `side` has no
// legal move, result[1] is the expected reply or 0. A search stopped before its first root
// move is done answers the first legal move. Pondering and infinite searches return only
// after "stop", "ponderhit" or "quit" (rsi.quit is then set). Leaves the position unchanged.
void think(const TGoParams& go, int32_t side, Move* result);

} // namespace quendel
