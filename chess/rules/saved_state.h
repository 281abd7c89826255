// The rules' part of a saved game: whose turn it is, the search's side to move, ply and
// check flag, and the move counts that decide castling. Taken whole when a game is saved
// and given back whole after the saved game's moves have been replayed. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board.h"

namespace rules {

// Squares 0 to 98 of the 10x12 board: every square up to the last one on the board.
constexpr size_t SavedSquareCount = LastSquare + 1;

struct TSavedRulesState {
    int16_t PlayerIndex = 0;  // 0 White, 1 Black
    int16_t TurnSide = White; // the colour of the player at PlayerIndex
    bool InCheck = false;
    int32_t SearchPly = 0;
    int16_t SideToMove = White;
    int32_t HalfMoveCount = 0;
    std::array<int32_t, SavedSquareCount> SquareMoveCounts{};
};

// The current state.
TSavedRulesState SavedRulesState();

// Makes State the current state; the counts of squares 99 and up stay. False, with nothing
// changed, for a state that cannot be: a player index other than 0 or 1, a TurnSide that is
// not that player's colour, a side to move other than White or Black, a ply outside the
// search's plies, or a negative half-move count or square count.
bool LoadSavedRulesState(const TSavedRulesState& State);

} // namespace rules
