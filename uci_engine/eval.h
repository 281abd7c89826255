// The static evaluation of the current position.
#pragma once

#include <cstdint>

namespace quendel {

// Score in centipawns of the current position from the view of `side`, the side to move.
int32_t eval(int32_t side);

} // namespace quendel
