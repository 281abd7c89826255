// Game end: the repetition test of the searches, the result claims after a move, and the
// move-path counters of the generator.
#pragma once

#include <cstdint>

namespace quendel {

// 1 when the fifty-move counter exceeds 99, or when at least n earlier positions with the
// same side to move, within the reach of the counter, have the current hash; else 0.
int32_t reps(int32_t n);

// Prints the claim and returns 1 when the game has ended for `side`, the side to move:
// mate, stalemate, fifty moves, threefold repetition or no mating material; else 0.
int32_t isgameover(int32_t side);

// Legal move paths by ply, added to by perft and perft2; a caller clears it first.
extern uint64_t nodesx[64];

// Counts the legal move paths from `ply` down to `depth` into nodesx: after a run from
// ply 0, nodesx[p] holds the paths of length p + 1. perft2 also evaluates every position.
void perft(int32_t ply, int32_t depth, int32_t side);
void perft2(int32_t ply, int32_t depth, int32_t side);

} // namespace quendel
