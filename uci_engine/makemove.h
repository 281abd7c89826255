// Making and taking back moves on the global position. domove is also the legality filter:
// a pseudo-legal move is legal exactly when domove accepts it.
#pragma once

#include <cstdint>

#include "defs.h"

namespace quendel {

// Plays `move` for `side` and returns 1, or returns 0 and changes nothing when it would
// leave the own king attacked, castles out of, through or into check or over an occupied
// square, or when the history has no record left. The move must be pseudo-legal (made by
// a generator or matched against its output).
int32_t domove(Move move, int32_t side);

// Takes back the last move that `side` made with domove.
void undomove(int32_t side);

// Applies a move to the boards (with the rook of a castling move, the pawn taken en
// passant and the promoted piece); returns the position-key delta and XORs the pawn-key
// delta into *pawn_delta. Reads the current record's en-passant square.
uint64_t updateboards1(int32_t side, int32_t from, int32_t to, int32_t piece, int32_t captured,
                       int32_t promotion, uint64_t* pawn_delta);
// Reverses updateboards1 for the same arguments and the same current record.
void updateboards2(int32_t side, int32_t from, int32_t to, int32_t piece, int32_t captured,
                   int32_t promotion);

// 1 when the king of `side` may castle from `from` over `middle` to `to`: none of the three
// squares attacked, middle and to empty, and b1 or b8 empty for queen-side castling.
int32_t islegalcastle(int32_t from, int32_t middle, int32_t to, int32_t side);

} // namespace quendel
