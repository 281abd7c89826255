// Small helpers for rules tests: boards from the piece-placement field of a FEN, and
// resetting the game state between tests.
#pragma once

#include <string>

#include "board.h"

namespace rules::testing {

// Board from a FEN placement field ("rnbqkbnr/pppppppp/8/..."); the test's own input, so
// malformed text is a test bug and fails loudly.
TSchachbrett BoardFromPlacement(const std::string& placement);

// Puts the game variables back to the start of a game.
void ResetGameState();

} // namespace rules::testing
