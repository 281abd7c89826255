// Static evaluation of the game board for the own search: the incrementally kept material
// balance plus a positional sum (pawn structure, piece placement, king safety in the middle
// game and king activity in the endgame), with a lazy cut when the material alone lies far
// outside the search window. It also detects a capturable enemy king and sets InCheck.
#pragma once

#include <array>
#include <cstdint>

#include "board.h"

namespace rules {

constexpr int32_t ScoreBound = 32000;

// Piece values by type 0..6 (king 0).
constexpr std::array<int32_t, 7> PieceValues = {0, 100, 500, 350, 325, 900, 0};

// Below this non-pawn material the game counts as an endgame.
constexpr int32_t EndgameMaterial = 2600;

// Centre weight and the white and black pawn tables of a 10x12 square 21..98.
int32_t CentreWeight(int32_t square);
int32_t WhitePawnTable(int32_t square);
int32_t BlackPawnTable(int32_t square);

// The pawn scan: pawn attacks on each square and pawns and rooks on each file 0..9.
struct TPawnScan {
    std::array<int32_t, 120> WhiteAttacks{};
    std::array<int32_t, 120> BlackAttacks{};
    std::array<int32_t, 10> WhitePawns{};
    std::array<int32_t, 10> BlackPawns{};
    std::array<int32_t, 10> WhiteRooks{};
    std::array<int32_t, 10> BlackRooks{};
};
extern TPawnScan PawnScan;

// Rebuilds PawnScan from the game board.
void ScanPawnStructure();

// Score of one pawn for its own side. s its square, r its rank number (s div 10 for White,
// 11 - s div 10 for Black, growing as the pawn advances), f its file 1..8, dev the side's
// development count. Reads PawnScan, so ScanPawnStructure must have run.
int32_t WhitePawnScore(int32_t s, int32_t r, int32_t f, int32_t dev);
int32_t BlackPawnScore(int32_t s, int32_t r, int32_t f, int32_t dev);

// Static score of the game board at the current ply for Side (= SideToMove). Returns
// 32000 - ply when Side can capture the enemy king; otherwise sets InCheck (search.h).
int32_t Evaluate(int32_t Alpha, int32_t Beta, int32_t Side);

} // namespace rules
