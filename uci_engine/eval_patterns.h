// Fixed patterns of the evaluation: trapped rooks, bishops and knights, blocked centre
// pawns and an early queen. Each adds to the middle-game (and some to the end-game)
// accumulator of the side it concerns, indexed by side.
#pragma once

#include <cstdint>

namespace quendel {

// Applies every pattern of both sides on the current board.
void eval_patterns(int32_t* mg, int32_t* eg);

} // namespace quendel
