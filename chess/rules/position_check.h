// The one check of a position that comes into the game other than by a move: the set-up,
// FEN text (an imported game, a saved game, the network peer's game state). A position is
// refused with its reason; rights the board cannot have are dropped, as tolerant readers
// do. Nothing here changes the game.
#pragma once

#include <cstdint>
#include <string>

#include "board.h"

namespace rules {

// Why Board with Side (1 White, -1 Black) to move cannot be played, or "" when it can:
// each colour needs exactly one king, the side not to move may not stand in check, and no
// pawn may stand on the first or last rank.
std::string PositionFault(const TSchachbrett& Board, int32_t Side);

// The rights of Rights whose king and rook stand on their home squares.
uint8_t RightsOnBoard(const TSchachbrett& Board, uint8_t Rights);

// EnPassant (a 10x12 square, 0 none) when Side is to move and a pawn of the other side
// can just have passed it with a double step: the square on the right rank, empty, the
// pawn's start square empty and the pawn beyond it. Else 0.
int32_t PossibleEnPassant(const TSchachbrett& Board, int32_t Side, int32_t EnPassant);

// Whether Side's king stands attacked on Board; false without a king.
bool IsKingAttacked(const TSchachbrett& Board, int32_t Side);

} // namespace rules
