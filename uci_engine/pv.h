// Principal variations: building them during the search, printing them as UCI info lines
// and writing them into the transposition table.
#pragma once

#include <cstdint>

#include "search_state.h"

namespace quendel {

// Writes m into pv[ply] and copies the child's line from childpv[ply + 1] up to its 0;
// the copy ends with a 0 word.
void updatepv(Move m, int32_t ply, Move* pv, const Move* childpv);

// Prints one "info depth ... pv ..." line for the line pv (from pv[0]) with its value:
// "score cp" for ordinary values, "score mate" with the distance in moves otherwise.
void displaypv(const Move* pv, int32_t depth, int32_t value);

// The mate distance in moves that a mate value prints as (negative when the side to move
// is mated).
int32_t mate_distance(int32_t value);

// Stores every move of the line pv (played from the current position by `side`) for its
// position in the transposition table, so the next iteration finds the line again.
void pv_fill(const Move* pv, int32_t side);

} // namespace quendel
