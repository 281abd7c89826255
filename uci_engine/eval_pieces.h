// Piece terms of the evaluation: mobility, knight outposts, rook files and the seventh
// rank, and the queen's nearness to the enemy king.
#pragma once

#include <cstdint>

#include "eval_king.h"

namespace quendel {

// Whether `side` can attack a king: it has a queen and more than two pieces other than
// pawns, the king counted.
bool can_attack(int32_t side);

// Adds the terms of every rook, bishop, knight and queen of both sides to `mg` and `eg`
// (indexed by side). `attacking` holds can_attack of each side; for a side that can attack,
// zone[side] collects its pieces' attacks on the squares next to the enemy king, for
// king_safety. The attack sets serve both, so each is looked up once.
void eval_pieces(const bool* attacking, int32_t* mg, int32_t* eg, TZoneAttacks* zone);

} // namespace quendel
