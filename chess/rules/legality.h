// Attack, check and legality tests.
//
// Family 1 works on any board and state handed in (the 2D board, the notation and the
// check of an engine's answer use it) and reports through a caller-owned square list,
// which each finder or generator empties first. Each returns 0, or -1 when the list is
// missing or the square lies off the 10x12 array.
//
// Family 2 works on the game board (game_state.h) and serves the game, the own search and
// the highlighting of target squares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board.h"

namespace rules {

using TSquareList = std::vector<int32_t>;

// Squares holding a piece of Side of the named kind that attacks Square.
int32_t FindQueenAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);
int32_t FindRookAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);
int32_t FindBishopAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);
int32_t FindKnightAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);
int32_t FindKingAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);
int32_t FindPawnAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);

// Pseudo-legal target squares of a piece of Side standing on Square.
int32_t QueenTargets(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);
int32_t RookTargets(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);
int32_t BishopTargets(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);
int32_t KnightTargets(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List);
// King steps plus castling targets for the side and rights in State.
int32_t KingTargets(int32_t Square, const TZug& State, const TSchachbrett& Board, TSquareList* List);
// Pushes and captures of the side in State, with its en-passant square.
int32_t PawnTargets(int32_t Square, const TZug& State, const TSchachbrett& Board, TSquareList* List);

// True when a piece of side -Side attacks Square.
bool IsAttackedByOpponent(int32_t Square, int32_t Side, const TSchachbrett& Board);
// The square of the white or black king, scanning a1..h8; -1 when there is none.
int32_t FindKing(bool White, const TSchachbrett& Board);
// Whether the move Zug (castling rights, en-passant square, moving side, from, to) is legal
// on Board: the piece can go there, it takes no king and its own king is not left attacked.
bool IsLegalMove(const TSchachbrett& Board, const TZug& Zug);

// Family 2, on the game board.
bool IsSquareAttacked(int32_t Square, int32_t BySide);
bool KingInCheck(int8_t Side);
// Whether the game board with SideToMove to move may be played (PositionFault,
// position_check.h); Reason, when given, gets the fault or "".
bool IsSetupPositionValid(std::string* Reason = nullptr);

// Pseudo-legal targets of Piece (signed code) on Square, for highlighting: a target that
// leaves the own king in check is still listed.
extern std::vector<TPos> TargetSquares;
void CollectLegalTargets(int32_t Piece, int32_t Square);
// Whether the piece on Square belongs to the side to move and has a legal move: a target of
// CollectLegalTargets after which its own king stands unattacked. TargetSquares stays as it was.
bool HasLegalMove(int32_t Square);
// Whether the side to move on the game board has a legal move at all; false in mate and
// stalemate.
bool SideToMoveCanMove();

} // namespace rules
