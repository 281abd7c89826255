// Playing the computer's move: Zugstapel[0], left there by the think thread, the opening
// book or an engine's best move, goes onto the game board, the notation and the 3D and 2D
// boards; a suggestion is shown and taken back again.
#pragma once

#include <string>

namespace rules {

// Plays Zugstapel[0] (see above). Nothing while the shell closes; only the announcement
// while GameOver is set; nothing but leaving the busy state when entry 0 is empty (a search
// that failed before it chose a move).
void ApplyComputerMove();

// Takes a book move for the side to move when the book option is on: with Suggest the
// book stays where it is. A move the rules refuse closes the book. True when a move was
// played.
bool PlayBookMove(bool Suggest);

// An engine's best move ("e2e4", "e7e8q"): when it is legal in the game position it
// becomes Zugstapel[0] and is played. False, with the game unchanged, otherwise.
bool ApplyEngineMove(const std::string& MoveText);

} // namespace rules
