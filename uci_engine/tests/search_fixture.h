// Helpers of the search tests: a search state ready to run without deadlines, and a
// search driven to a fixed depth with cleared tables.
#pragma once

#include <cstdint>
#include <string>

#include "quendel/search_state.h"
#include "quendel/think.h"

namespace quendel::testing {

// Empties the tables and sets up a timed search with its deadlines an hour away; the
// check flag of `ply` says whether `side` stands in check.
void ready_to_search(int32_t side, int32_t ply);

// Runs think for `side` on "go depth `depth`" with cleared tables; returns what it printed.
std::string think_to_depth(int32_t side, int32_t depth, Move* result);

} // namespace quendel::testing
