// Turning one "go" into one move. The book answers while the game is young; until the
// search is written, the first legal move answers otherwise, so that the command loop is
// usable end to end.
#pragma once

#include <cstdint>

#include "defs.h"

namespace quendel {

// The parameters of a "go" command; a key the command lacks leaves its value 0.
struct TGoParams {
    int32_t infinite = 0;
    int32_t ponder = 0;
    int32_t wtime = 0;
    int32_t btime = 0;
    int32_t winc = 0;
    int32_t binc = 0;
    int32_t movestogo = 0;
    int32_t depth = 0;
    int32_t nodes = 0;
    int32_t mate = 0;
    int32_t movetime = 0;
};

// The search's state, shared with the command loop.
struct TSearchInfo {
    int32_t thinking = 0;      // 0 idle, 1 timed search, 2 pondering, 3 infinite
    int32_t ponder_option = 0; // the Ponder option; recorded only
};

extern TSearchInfo rsi;

// The best move for `side` in the current position (0 when it has none) and, in
// *ponder_move, the expected reply (0 when there is none). Leaves the position unchanged.
Move think(const TGoParams& go, int32_t side, Move* ponder_move);

} // namespace quendel
