// Whether the checks on a king can come from one move of the other side: the part of the
// position check (position_check.h) that looks at who gives check. Pure functions of the
// board handed in.
#pragma once

#include <cstdint>
#include <vector>

#include "board.h"

namespace rules {

// The squares of the pieces of -Side that give check to Side's king (kings not counted),
// a1..h8; empty without a king of Side.
std::vector<int32_t> CheckingSquares(const TSchachbrett& Board, int32_t Side);

// Whether a double step of a pawn of -Side from Start gave every check that Side's king stands
// in: each checker is that pawn, now two squares ahead of Start, or a slider whose line to the
// king crosses Start. True when the king is not in check.
bool DoubleStepGivesChecks(const TSchachbrett& Board, int32_t Side, int32_t Start);

// Whether the two Checkers of Side's king can both have been given by the last move of -Side:
// the moving piece (a pawn that promoted on its square too) checks and its start square lay
// on the line of the other, a slider, or a pawn took en passant and each checker is that pawn
// or a slider whose line crosses a square the capture emptied. Generous where a board alone
// cannot tell: a start square that was free to leave counts as possible.
bool CanBeOneMovesDoubleCheck(const TSchachbrett& Board, int32_t Side, int32_t FirstChecker,
                              int32_t SecondChecker);

} // namespace rules
