// Changing the game position other than by a move: a position taken from the notation, a
// position set up piece by piece, and the totals that follow the board. Main thread only,
// never while the think thread searches.
//
// Every operation here that changes GameBoard counts the king squares and the ply-0
// material again (RecountBoard), so they always describe the board.
#pragma once

#include <cstdint>
#include <span>

#include "board.h"

namespace rules {

// Empties the move stack and every per-ply array of the own search and goes to ply 0.
void ClearSearchState();

// Counts from GameBoard: WhiteKingSquare and BlackKingSquare (-1 for a side without a king)
// and ply 0 of MaterialBalance (the side to move's pieces and pawns minus the other side's,
// at PieceValues, as the search keeps it) and of PieceMaterial (every piece of both colours
// but the pawns and kings: 6500 at the start). A new game counts the same way.
void RecountBoard();

// Board becomes the game position, reached without a move (a step through the notation, a
// replayed game's start): the search state is cleared, EnPassant is the en-passant target
// of ply 0 and the board is recounted. The side to move is left to the caller (HandTurnTo).
void EnterPosition(const TSchachbrett& Board, int32_t EnPassant);

// The move counts of the six king and rook home squares from the castling Rights of a
// position: a square counts as never moved (0) while a right still needs its piece there,
// else as moved (1). Every other square keeps its count. On SquareMoveCount, or on Counts
// (indexed by square, at least up to h8).
void ApplyCastlingRights(uint8_t Rights);
void ApplyCastlingRights(uint8_t Rights, std::span<int32_t> Counts);

// The castling rights a set-up position allows: each right whose king and rook stand on
// their home squares.
uint8_t CastlingRightsOnBoard();

// Starts a set-up: every square of the board empty, the kings and rooks count as never
// moved, no king on the board, the search state cleared.
void BeginSetup();

// Puts Piece (a signed piece code) on Square and recounts. False, with nothing changed, for
// a square off the board or a code that is no piece.
bool PlaceSetupPiece(int32_t Piece, int32_t Square);

// Takes the piece off Square (an empty square stays empty) and recounts. False, with
// nothing changed, for a square off the board.
bool RemoveSetupPiece(int32_t Square);

// The whole set-up position at once, as the 2D board holds it, recounted.
void PlaceSetupBoard(const TSchachbrett& Board);

// The set-up position's side to move: it has no en-passant target and the turn goes to
// Side (HandTurnTo).
void SetSetupSideToMove(int16_t Side);

} // namespace rules
