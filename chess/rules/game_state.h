// The game's chess state: unit-level variables owned by the rules and changed only on the
// main thread (or by the think thread while the game waits for it). Ply 0 of the search's
// per-ply arrays is the current game position.
#pragma once

#include <array>
#include <cstdint>

#include "board.h"

namespace rules {

constexpr int32_t PlyCount = 20;

extern TSchachbrett GameBoard;
extern int16_t SideToMove;                        // 1 White, -1 Black
extern std::array<int32_t, 120> SquareMoveCount;  // moves that started or ended on a square
extern int32_t SearchPly;                         // 0 is the game position
extern std::array<int32_t, PlyCount> EnPassantSquare; // en-passant target per ply, 0 none

} // namespace rules
