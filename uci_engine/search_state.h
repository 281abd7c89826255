// State the searches share: the search-information record, the per-ply tables, the history
// counters and the node counters. think resets it before every search.
#pragma once

#include <cassert>
#include <cstdint>

#include "defs.h"
#include "position.h"

namespace quendel {

// -32767 stands for "no value"; a side mated at ply p scores p - 32767.
constexpr int32_t NoValue = -Infinity;
// Values beyond this bound (either sign) are mate values.
constexpr int32_t MateBound = 32703;

constexpr bool is_mate_value(int32_t value) {
    return value > MateBound || value < -MateBound;
}

// Per-ply tables have two spare entries: a node writes the entries of ply + 1 and ply + 2.
constexpr int32_t PlySlots = MaxPly + 2;
// A principal variation: moves indexed by ply, ended by a 0 word.
using TPv = Move[PlySlots];

// The states of rsi.thinking.
constexpr int32_t Idle = 0;
constexpr int32_t Timed = 1;
constexpr int32_t Pondering = 2;
constexpr int32_t InfiniteSearch = 3;

// The search's state, shared with the command loop. Times are values of gettime.
struct TSearchInfo {
    int32_t thinking = Idle;
    int64_t start_time = 0;
    int64_t soft_deadline = 0;
    int64_t hard_deadline = 0;
    int64_t last_info = 0;
    int32_t iter_depth = 0;
    int32_t currmovenumber = 0;
    int32_t root_research = 0; // a later root move beat the best in the running iteration
    int32_t easy_move = 0;     // the best root move stands out
    int32_t legal_moves = 0;   // legal root moves of the last finished iteration
    int32_t mate_iters = 0;    // iterations deeper than 4 that ended with a mate value
    int32_t best_value = NoValue;
    int32_t last_value = 0;
    int32_t root_eval = 0;
    int32_t seldepth = 0;
    int32_t ponder_option = 0; // the Ponder option; recorded only
    int32_t ext_horizon = 0;   // twice the iteration depth
    int32_t fixed_time = 0;    // "movetime": only the deadline ends the search
    uint64_t node_limit = 0;   // "nodes": a timed search stops here; 0 for none
    int32_t quit = 0;          // "quit" or the end of input arrived during the search
};

extern TSearchInfo rsi;

extern Move hashmv[PlySlots];
extern int32_t evalvalue[PlySlots];
extern int32_t ischeck[PlySlots];
extern int32_t extended[PlySlots];
extern int32_t reduced[PlySlots];
extern Move killer1[PlySlots], killer2[PlySlots], matekiller[PlySlots];

// History counters by history_slot.
constexpr int32_t HistorySlots = 1024;
extern int32_t history[HistorySlots];
extern uint32_t histhit[HistorySlots];
extern uint32_t histtot[HistorySlots];

// Every search and qsearch call counts in nodes; qsearch calls also in qnodes.
extern uint64_t nodes, qnodes;

// Index of a move of `side` in the history counters: (side x 8 + piece) x 64 + to.
inline int32_t history_slot(int32_t side, Move m) {
    const int32_t slot = (side * 8 + move_piece(m)) * 64 + move_to(m);
    assert(slot >= 0 && slot < HistorySlots);
    return slot;
}

constexpr bool is_quiet(Move m) {
    return move_captured(m) == 0 && move_promotion(m) == 0;
}

// Empties the hash moves, killers, history, static values and node counters; histhit and
// histtot start at 1.
void reset_search_tables();

} // namespace quendel
