// Start-up and clearing of the engine's tables.
#pragma once

namespace quendel {

// Builds every table, fills the piece-square tables and allocates the transposition
// table, the evaluation cache and the pawn table. Returns false when memory runs out
// (the caller prints "NOT ENOUGH MEMORY AVAILABLE" and ends the program).
bool initarr();

// Empties the transposition table, the evaluation cache and the pawn table; the board
// and the history stay as they are.
void uci_newgame();

// Frees the three hash tables.
void free_tables();

} // namespace quendel
