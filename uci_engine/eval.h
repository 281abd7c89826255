// The static evaluation of the current position: a tapered score in which every term adds
// to a middle-game and an end-game sum of the side it favours; the two are blended by the
// game phase and scaled down when the side ahead cannot win.
#pragma once

#include <cstdint>

namespace quendel {

// Score in centipawns of the current position from the view of `side`, the side to move.
// Changes nothing but the evaluation cache and the pawn table: a position found in the
// cache returns the stored score; otherwise every term is computed and the result stored.
int32_t eval(int32_t side);

} // namespace quendel
