// The road of one move from a person, the network peer or the opening book into the game:
// check it against the generated moves, play it and hand it to the notation.
#pragma once

#include <cstdint>
#include <string>

namespace rules {

// GameBoard[Square] := Value for Square 0..119.
void SetBoardSquare(int32_t Value, int32_t Square);

// Checks and, unless TestOnly, plays the move From -> To of the side to move. A pawn
// reaching the last rank becomes Promotion (a signed piece code), or the promotion
// dialog's choice when Promotion is -1; a test call tries a queen without asking.
// TestOnly leaves the game exactly as it was. False for squares outside 0..119, for a move
// that is not possible, for a move that leaves the own king attacked and for any move of a
// finished game (GameOver: mate, stalemate or a draw agreed), the last two with a message.
bool EnterMove(int32_t From, int32_t To, bool TestOnly, int32_t Promotion = -1);

// Finds the move written as "e2e4" plus a promotion letter ("T", "L", "S", "D"; a blank or
// nothing for none or a queen) among the generated moves and makes it; TestOnly takes it
// back again. Case does not matter.
bool PlayMoveText(const std::string& Text, bool TestOnly);

// Hands the last made move-stack entry, with the position after it, to the notation.
void RecordLastMove();

} // namespace rules
