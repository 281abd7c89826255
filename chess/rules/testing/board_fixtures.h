// Small helpers for rules tests: boards from the piece-placement field of a FEN, the game
// state reset between tests and positions set up, and the states of the own search that no
// game reaches, for tests of the search's parts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/move_stack.h"

namespace rules::testing {

// Board from a FEN placement field ("rnbqkbnr/pppppppp/8/..."); the test's own input, so
// malformed text is a test bug and fails loudly.
TSchachbrett BoardFromPlacement(const std::string& placement);

// Puts the game variables back to the start of a game, and what a new game keeps as the
// program starts it: the own search at depth 4, no move request (not probing, not
// suggesting, not over), no stop request. The players stay.
void ResetGameState();

// Two persons play here, with the own search at depth 4, named WhiteName and BlackName
// (the program itself names them only "White" and "Black").
void ResetPlayers(const std::string& WhiteName = "", const std::string& BlackName = "");

// Puts the position of a FEN placement field on the game board at ply 0, with the side to
// move, the en-passant square, king squares and the material of the search's ply 0. Kings
// and rooks count as never moved.
void SetUpGame(const std::string& placement, int32_t side, int32_t enPassant = 0);

// The move count of Square (0..119) as no sequence of moves leaves it: a square past the
// board, or a count the game's moves contradict.
void SetSquareMoveCount(int32_t Square, int32_t Count);

// Squares are the highlighted targets, as no collection on the game board leaves them.
void ShowTargetSquares(const std::vector<TPos>& Squares);

// ---- States of the own search that no game reaches, for tests of the search's parts

// What the last search left behind, for what comes after one: InCheck, the check flag of its
// last node, and NodeCount, its number of nodes.
void LeaveSearchResults(bool InCheck, int32_t Nodes = 0);

// A node search of Depth as the root iteration starts one: no nodes counted, extensions up to
// Depth + 3, and neither killers nor a principal variation of an earlier search.
void PrepareNodeSearch(int32_t Depth);

// The search stands at Ply with ply 0's per-ply values, the board and the side to move left
// as they are.
void EnterSearchPly(int32_t Ply);

// The non-pawn material of ply 0, which sets the game phase the evaluation sees, whatever
// the board holds.
void SetGamePhaseMaterial(int32_t Material);

// The moves of Ply are generated from stack row Row on (a nearly full stack for Row near
// StackLast).
void StartPlyStackAt(int32_t Ply, int32_t Row);

// Row Ply of the principal variation: Line from column Ply on, ended by an empty pair.
void SetPrincipalLine(int32_t Ply, const std::vector<TMovePair>& Line);

// Move is entry Row of the move stack.
void SetStackEntry(int32_t Row, const TSearchMove& Move);

// Search state that a stopped search or a played move may leave behind, every per-ply value
// and the move stack filled with leftovers, at ply 3: for tests of what clears it.
void LeaveSearchStateBehind();

// Move is entry 0 of the move stack, where a search leaves the move it chose; an empty
// Move is no choice.
void SetChosenMove(const TSearchMove& Move);

// Every game variable and the ply-0 state, for comparing before and after.
struct TGameSnapshot {
    TSchachbrett Board;
    int32_t Side, HalfMoves, WhiteKing, BlackKing, Ply, EnPassant, Balance, Material;
    std::array<int32_t, 120> MoveCounts;
    std::array<bool, 2> Castled;
    bool operator==(const TGameSnapshot&) const = default;
};
TGameSnapshot Snapshot();

// Black to move, mated and stalemated, with the heads-up text that ends each game when
// Black's player is "Schwarz" and the viewport is 600 pixels high.
struct TGameEnd {
    const char* Placement;
    const char* Announcement;
};
inline constexpr std::array<TGameEnd, 2> BlackGameEnds = {{
    {"k7/1Q6/1K6/8/8/8/8/8", "ShowHudMessage Schwarz is checkmate! 24 280 -1 0 0 8454143"},
    {"k7/8/1Q6/8/8/8/8/7K", "ShowHudMessage The game is a draw! 18 280 -1 0 0 8454143"},
}};

// Index of the generated entry From -> To (with the promotion type, 0 none) at the current
// ply after GenerateMoves(1); -1 when there is none.
int32_t GeneratedEntry(int32_t from, int32_t to, int32_t promotion = 0);

} // namespace rules::testing
