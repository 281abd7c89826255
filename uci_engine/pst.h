// Piece-square tables: a middle-game and an end-game value per side, kind and square, in
// the units of pcval and endpcval. Black's table mirrors White's by rank.
#pragma once

#include <cstdint>

namespace quendel {

struct TPstValue {
    int32_t mg;
    int32_t eg;
};

extern TPstValue pst[2][8][64];

// Fills pst; called by initarr.
void init_pst();

} // namespace quendel
