// Control of a running search: the commands read while it runs ("stop", "ponderhit",
// "isready", "quit"), the periodic clock and input check, and the node limit.
#pragma once

#include <cstdint>
#include <cstdio>

#include "search_state.h"

namespace quendel {

// The stream the search reads commands from (standard input unless set). It must be
// unbuffered, since waiting input is detected on its descriptor.
void set_search_input(FILE* in);
FILE* search_input();

// Polls the search input once: when a line waits, reads and handles it. "quit" and the
// end of input stop the search and set rsi.quit; "stop" stops it; "ponderhit" applies
// ponderhit; "isready" is answered with "readyok"; anything else is dropped.
void check4input();

// Blocks until a line (or the end of input) arrives and handles it as check4input does.
void wait4input();

// The decision on "ponderhit": stop when the search has nothing more to gain, else go on
// as a timed search.
void ponderhit();

// The soft budget in ms (it grows to the hard one when the value has dropped).
int64_t soft_budget();

// Milliseconds since the search started.
int64_t search_elapsed();

// Nodes per second for a node count and a time in ms; the time counts as at least 1 ms.
uint64_t nps(uint64_t node_count, int64_t elapsed_ms);

// Counts a node; every 8192 nodes polls the input, prints the periodic info line and
// checks the deadlines. Returns false when the search has been stopped.
bool count_node();

} // namespace quendel
