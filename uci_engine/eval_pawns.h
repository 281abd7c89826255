// Pawn structure and passed pawns. The structure step depends on the pawns alone, so the
// evaluation caches its results in the pawn table; the passed-pawn step also looks at the
// pieces and the side to move and runs on every evaluation.
#pragma once

#include <cstdint>

#include "defs.h"

namespace quendel {

// Weight of a pawn's advance by its rank counted from its own side, in 256ths.
inline constexpr int32_t bonus[8] = {0, 0, 0, 26, 77, 154, 256, 0};

// A value growing from a on relative ranks 0 to 2 to b on relative rank 6.
constexpr int32_t quad(int32_t a, int32_t b, int32_t r) {
    return a + ((b - a) * bonus[r] + 128) / 256;
}

struct TPawnStructure {
    Bitboard passed = 0; // passed pawns of both colours
    int32_t mg[2] = {0, 0};
    int32_t eg[2] = {0, 0};
};

// Finds the passed pawns and scores isolated, backward, doubled and candidate passed pawns
// of both sides on the current board.
TPawnStructure pawn_structure();

// Scores every pawn of `passed` (each belonging to the side of the piece on its square) into
// its side's `mg` and `eg`, with `side` to move.
void passed_pawns(Bitboard passed, int32_t side, int32_t* mg, int32_t* eg);

} // namespace quendel
