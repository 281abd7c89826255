// Playing and taking back move-stack entries on the game board, with the incremental
// per-ply state of the own search. A made move goes one ply deeper; ResetPly makes the
// position it reached the new ply 0.
#pragma once

#include <cstdint>

namespace rules {

extern int32_t LastMadeEntry; // stack index of the last entry made by MakeMove

// Plays Zugstapel[Row] and goes one ply deeper. Visual also updates the 3D and 2D boards.
// An entry with a square off the board (or a make beyond the last ply) is refused with
// "Out of bounds!" and changes nothing; the result tells whether the move was made.
bool MakeMove(int32_t Row, bool Visual);

// Takes Zugstapel[Row] back and goes one ply up; restores everything MakeMove changed.
void UnmakeMove(int32_t Row);

// Makes ply 1 the new ply 0 (nothing at ply 0).
void ResetPly();

} // namespace rules
