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
// each colour needs exactly one king, the side not to move may not stand in check, no pawn
// may stand on the first or last rank, a colour has at most 8 pawns, 16 men and no more
// pieces beyond its first set (one queen, two rooks and knights, a bishop of each square
// colour) than it has pawns off the board, and the side to move stands in at most two
// checks, two only where one move can give both (check_origin.h). A single check is taken
// whatever gave it.
std::string PositionFault(const TSchachbrett& Board, int32_t Side);

// The king and rook squares that serve the castling right of Homes on Board; both 0 when
// the board cannot serve it. In standard chess the home squares, holding the side's king
// and rook; in chess960 the side's king anywhere on its back rank and the outermost rook of
// the side between the right's corner and the king.
struct TCastlingPair {
    int32_t King = 0;
    int32_t Rook = 0;
};
TCastlingPair CastlingPieces(const TSchachbrett& Board, const TCastlingHomes& Homes, bool Chess960 = false);

// The rights of Rights that the board can serve (CastlingPieces).
uint8_t RightsOnBoard(const TSchachbrett& Board, uint8_t Rights, bool Chess960 = false);

// EnPassant (a 10x12 square, 0 none) when Side is to move and a pawn of the other side
// can just have passed it with a double step: the square on the right rank, empty, the
// pawn's start square empty, the pawn beyond it, and every check on Side's king one that
// the double step gave. Else 0.
int32_t PossibleEnPassant(const TSchachbrett& Board, int32_t Side, int32_t EnPassant);

// Whether Side's king stands attacked on Board; false without a king.
bool IsKingAttacked(const TSchachbrett& Board, int32_t Side);

} // namespace rules
