// Move text in long coordinate notation and the diagnostic board printouts.
#pragma once

#include <cstdint>

#include "defs.h"

namespace quendel {

// "e2e4", "e7e8q", or "0000" for the move word 0. The text lives in one static buffer that
// the next call overwrites; a caller that needs two texts at once copies the first.
const char* displaymove(Move move);

// Prints a bitboard: '1' for member squares, '_' for the others, rank 8 first.
void displaybit(Bitboard board);
// Prints the board.
void displaybs2();
// Prints the board and a status line for `side`, the side to move.
void displaybs(int32_t side);

} // namespace quendel
