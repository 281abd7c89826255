// Small helpers for rules tests: boards from the piece-placement field of a FEN, and
// resetting the game state between tests.
#pragma once

#include <array>
#include <string>

#include "rules/board.h"

namespace rules::testing {

// Board from a FEN placement field ("rnbqkbnr/pppppppp/8/..."); the test's own input, so
// malformed text is a test bug and fails loudly.
TSchachbrett BoardFromPlacement(const std::string& placement);

// Puts the game variables back to the start of a game.
void ResetGameState();

// Puts the position of a FEN placement field on the game board at ply 0, with the side to
// move, the en-passant square, king squares and the material of the search's ply 0. Kings
// and rooks count as never moved.
void SetUpGame(const std::string& placement, int32_t side, int32_t enPassant = 0);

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
