// The UCI command loop: reads commands a line at a time, recognises them by their
// beginning in any letter case, and answers on the engine's output.
#pragma once

#include <cstdint>
#include <cstdio>

#include "think.h"

namespace quendel {

inline constexpr char EngineName[] = "Quendel Varlo";
inline constexpr char EngineVersion[] = "0.065e37";
inline constexpr char EngineAuthor[] = "Harlan Brevik";

// A command line holds at most this many characters (1 MiB, far above the "position" line
// of the longest game); longer lines are refused with an info string.
constexpr int32_t MaxLine = 1 << 20;
// Moves of a "position" list beyond this history record are refused, so that the search
// still finds records for its own line. No legal game is that long.
constexpr int32_t MaxGameMoves = MaxHistory - MaxPly - 1;

// The whole program after its arguments: banner, unbuffered streams, tables, the start
// position, then the loop on standard input. Returns the exit status.
int32_t run_engine();

// Reads and runs commands from `in` until "quit" or the end of input (which counts as
// "quit"); returns the exit status 0. The tables must have been built.
int32_t uci_loop(FILE* in, int32_t* side);

// Runs one command line; returns false when it was "quit".
bool uci_command(const char* line, int32_t* side);

// "position": sets up "startpos" or "fen ..." and plays the "moves" list. A refused FEN
// keeps the old position and skips the list; the list stops at the first refused token.
void parse_position(const char* line, int32_t* side);

// The parameters of a "go" line.
TGoParams parse_go(const char* line);

} // namespace quendel
