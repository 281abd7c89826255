// The main search below the root: principal-variation alpha-beta in negamax form with the
// transposition table, draws, mate-distance pruning, null move with verification, internal
// iterative deepening, history pruning, futility pruning, late-move reductions and the
// depth decisions of extensions.
#pragma once

#include <cstdint>

#include "search_state.h"

namespace quendel {

// Value of the current position for `side`, the side to move, searched `depth` plies deep
// at distance `ply` from the root within (alpha, beta); `pvnode` is 1 on the principal
// variation (open window). Writes the line found into pv from pv[ply]. Returns alpha when
// the search is stopped; nothing of a stopped subtree is stored.
int32_t search(Move* pv, int32_t alpha, int32_t beta, int32_t side, int32_t depth, int32_t ply,
               int32_t pvnode);

// One plain alpha-beta node without table, null move, pruning or draw test; the children
// are searched by search. Verifies a null-move cut-off.
int32_t nonullsearch(Move* pv, int32_t alpha, int32_t beta, int32_t side, int32_t depth, int32_t ply,
                     int32_t pvnode);

// The depth for the child of a move that `side` has just made at `ply` from `depth`:
// deeper after captures into a bare ending, the same for checks, single replies and (on
// the principal variation) recaptures, pawn pushes to the seventh or eighth rank, passed
// pawns and early captures, else one less. Sets ischeck and extended of ply + 1.
int32_t extensions(int32_t pvnode, Move m, int32_t side, int32_t ply, int32_t depth, int32_t single_reply);

} // namespace quendel
