// The own search's move stack: one shared array for the moves of every ply, filled by the
// generator with an ordering score per entry and read back best-first by PickBestMove.
// The same generator validates the moves people enter (move_entry.h).
#pragma once

#include <array>
#include <cstdint>

#include "board.h"
#include "game_state.h"

namespace rules {

constexpr int32_t StackLast = 1000; // index of the last entry

extern std::array<TSearchMove, StackLast + 1> Zugstapel;
extern int32_t StackTop; // index of the next free entry
// First entry of each ply's moves; ply p holds StackStart[p] .. StackStart[p + 1] - 1.
extern std::array<int32_t, PlyCount + 1> StackStart;

// A (from, to) pair of the principal variation and the killer moves; From 0 ends a line.
struct TMovePair {
    int32_t From = 0;
    int32_t To = 0;
    bool operator==(const TMovePair&) const = default;
};
// Row p holds the best line found below ply p, from column p on; row 0 is the root's line.
extern std::array<std::array<TMovePair, PlyCount>, PlyCount> PrincipalVariation;
// Per ply the two most recent moves that caused a cut-off, most recent first.
extern std::array<std::array<TMovePair, 2>, PlyCount> Killers;

// Push one entry (four for promotions: queen, knight, bishop, rook) for the side to move
// at the current ply. A full stack drops the entry, reports the overflow once and marks the
// stack overflowed until the next ResetPly: the search stops then (the moves already on the
// stack stay usable), since a search that misses moves can choose a wrong one.
void PushQuietMove(int32_t From, int32_t To);
void PushCapture(int32_t From, int32_t To);
void PushPromotions(int32_t From, int32_t To);
void PushEnPassant(int32_t From, int32_t To, int32_t Victim);

// Pushes the moves of SideToMove at SearchPly; quiet moves only when Depth > 0
// (promotions and castling at every depth). Pseudo-legal: the search finds illegal moves
// by the king capture that follows them.
void GenerateMoves(int32_t Depth);

// Index of the best unpicked entry of the current ply (first on ties), marked as picked;
// -1 when none is left.
int32_t PickBestMove();

// Whether a push found the stack full since the last ResetStackOverflowReport.
bool StackOverflowed();
// Clears the overflow mark, so that the next overflow is reported again.
void ResetStackOverflowReport();

} // namespace rules
