// The quiescence search below the horizon of search: captures, check evasions and a few
// quiet checks, with stand pat and delta pruning.
#pragma once

#include <cstdint>

#include "search_state.h"

namespace quendel {

// Value of the current position for `side`, the side to move, at `ply` within the window
// (alpha, beta); writes its line into pv from pv[ply]. `checks` is the budget of quiet
// checks (0 from search): they are tried while it is at least 0, or -1 in an open window,
// and every evasion node adds one. Returns alpha when the search is stopped.
int32_t qsearch(Move* pv, int32_t alpha, int32_t beta, int32_t side, int32_t ply, int32_t checks);

// Draw and mate-distance steps shared by search and qsearch: sets *value and returns true
// when the node is decided before any move is searched; otherwise narrows the window.
bool draw_or_mate_distance(int32_t ply, int32_t* alpha, int32_t* beta, int32_t* value);

} // namespace quendel
