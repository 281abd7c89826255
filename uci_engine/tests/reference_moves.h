// An independent reference for the move generators: legal moves of the current position
// found square by square on a plain 64-square array, and random game positions to test on.
#pragma once

#include <functional>
#include <vector>

#include "quendel/defs.h"

namespace quendel::testing {

// Every legal move of `side` in the current global position, as sorted move words.
std::vector<Move> reference_legal_moves(int32_t side);

// Whether `side`'s king stands in check in the current global position.
bool reference_in_check(int32_t side);

// Whether the legal move `move` of `side` gives check.
bool reference_gives_check(Move move, int32_t side);

// Plays random legal games from a handful of varied positions and calls `visit` with the
// side to move at every position reached (the position is current while it runs).
void for_random_positions(int32_t games, int32_t plies, const std::function<void(int32_t side)>& visit);

} // namespace quendel::testing
