// Tactical questions about the current position: attacks on a square, sliders behind a
// piece, pins and the static exchange of a capture. None of them changes the position.
#pragma once

#include <cstdint>

#include "defs.h"

namespace quendel {

// 1 when a piece of `side` attacks the square given as a one-bit board, else 0. Whether
// the square is occupied, and by whom, does not matter.
int32_t isatt(int32_t side, Bitboard target);

// All pieces of both sides that attack the square.
Bitboard attackbit(int32_t square);
// The pieces of `side` that attack the square.
Bitboard attackbit2(int32_t square, int32_t side);

// The first piece on the ray from `square` along `step` when it is a slider of that line's
// type (of either side, or of `side` alone); otherwise empty.
Bitboard behindfigure(int32_t square, int32_t step);
Bitboard behindfigure2(int32_t square, int32_t step, int32_t side);

// 1 when the piece on a is pinned against square b by a slider of side ^ 1.
int32_t is_bound(int32_t a, int32_t b, int32_t side);

// Static exchange value of `move` for `side`, the side making it, in pcval units.
int32_t swap(Move move, int32_t side);

} // namespace quendel
