// The rules' part of a saved game: whose turn it is, the search's side to move, ply and
// check flag, and the move counts that decide castling. Written for the game the saved
// moves end in, checked against that game before anything is loaded, and given back after
// the moves have been replayed. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "board.h"
#include "pgn_check.h"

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

// The state to save with the game whose moves end in Game: its player, turn and side to
// move, whether that side is in check, ply 0 and its number of moves, and the current move
// counts with the king and rook squares (a chess960 game's own) made to grant exactly
// Game's castling rights (0 where a right needs the piece, at least 1 elsewhere).
TSavedRulesState SavedRulesStateFor(const TPgnGameEnd& Game);

// Why State cannot belong to the game whose moves end in Game, or "" when it can: its turn
// and side to move must be Game's, and its move counts must grant exactly Game's castling
// rights (a right is granted where its king and rook stand on their squares, a chess960
// game's own (CastlingPieces, position_check.h), and both squares count no move). The move
// index decides nothing: files of earlier versions hold a set-up's FEN move number there,
// so the loader takes the replay's.
std::string SavedStateConflict(const TSavedRulesState& State, const TPgnGameEnd& Game);

// Makes State the current state after its game has been replayed; the counts of squares 99
// and up stay, the search's ply stays the replay's and the check flag follows from the game
// board. False, with nothing changed, for a state that cannot be: a player index other than
// 0 or 1, a TurnSide that is not that player's colour, a side to move other than White or
// Black, a ply outside the search's plies, or a negative half-move count or square count.
bool LoadSavedRulesState(const TSavedRulesState& State);

} // namespace rules
