// Move generators. Each fills the slot M[ply] from its start with pseudo-legal move words
// for one side (legality is decided by domove) and returns how many it wrote. The order of
// the entries is fixed, since move ordering breaks ties by list position. A slot holds
// MaxMoves entries; a generator never writes past it.
#pragma once

#include <cstdint>

#include "defs.h"

namespace quendel {

// All pseudo-legal moves: pawns, knights, bishops, rooks, queens, king, castling (from the
// rights alone), en passant; each kind in ascending square order.
int32_t genmoves(int32_t side, int32_t ply);

// Captures only, in the order of genmoves, with capturing promotions and en passant.
int32_t gencaps(int32_t side, int32_t ply);

// Quiet moves that give check: direct, discovered and castling checks; no captures and
// no promotions. A move may appear twice.
int32_t gen_qchecks(int32_t side, int32_t ply);

// Replies to a check against `side`'s king: safe king moves, and with a single checker
// en passant, captures of the checker and interpositions by pieces that are not pinned.
int32_t gen_evasions(int32_t side, int32_t ply);

// Writes one entry `from | kind << 12` per piece of `side` attacking the square, pawns
// (only when include_pawns) first, then knights, bishops, rooks, queens and king, each in
// ascending square order. `list` must hold 16 entries. Returns the count.
int32_t addattack(int32_t square, int32_t side, int32_t include_pawns, Move* list);

} // namespace quendel
