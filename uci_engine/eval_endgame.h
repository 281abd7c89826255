// Draw recognisers for endings with very little material. Each looks at a few squares of a
// normalised board on which the side owning the single pawn plays upwards and its pawn
// stands on files a to d. `turn` is 0 when the pawn side is to move and 1 otherwise.
#pragma once

#include <cstdint>

#include "defs.h"

namespace quendel {

// Room for every piece of both sides and the terminating 0.
constexpr int32_t DrawListSize = 33;

// Fills `list` for pawn side c: c's king, queens, rooks, bishops, knights (each kind by
// rising square), pawns, then the same for the other side, then 0. Every square is then
// normalised: mirrored by file when c's lowest pawn stands on files e to h, and by rank when
// c is Black. Returns the XOR mask applied, which also maps a listed square back.
int32_t draw_init_list(int32_t* list, int32_t c);

// King and pawn against king: 1 when drawn.
int32_t kpk_draw(int32_t pawn, int32_t own_king, int32_t defending_king, int32_t turn);
// Rook pawn with the bishop of the wrong colour against a king in the corner: 1 when drawn.
int32_t kbpk_draw(int32_t pawn, int32_t bishop, int32_t defending_king);
// Pawn on its seventh rank against a queen; list [pawn king, pawn, queen king, queen].
int32_t draw_kpkq(const int32_t* list, int32_t turn);
// Pawn against a rook; list [pawn king, pawn, rook king, rook].
int32_t draw_kpkr(const int32_t* list, int32_t turn);

// Scale multipliers when the recogniser of material class `cls` finds its ending drawn:
// both 0 for dead draws, both 1 for drawish ones; `mul` stays as it is for other classes or
// when the recogniser does not hold. `side` is the side to move.
void apply_draw_recogniser(int32_t cls, int32_t side, int32_t* mul);

} // namespace quendel
