#include "search_state.h"

#include <algorithm>

namespace quendel {

TSearchInfo rsi;

Move hashmv[PlySlots];
int32_t evalvalue[PlySlots];
int32_t ischeck[PlySlots];
int32_t extended[PlySlots];
int32_t reduced[PlySlots];
Move killer1[PlySlots], killer2[PlySlots], matekiller[PlySlots];

int32_t history[HistorySlots];
uint32_t histhit[HistorySlots];
uint32_t histtot[HistorySlots];

uint64_t nodes, qnodes;

void reset_search_tables() {
    // Hash moves too: the quiescence search reads them without probing, so a search would
    // otherwise depend on the one before it.
    std::fill_n(hashmv, PlySlots, 0);
    std::fill_n(killer1, PlySlots, 0);
    std::fill_n(killer2, PlySlots, 0);
    std::fill_n(matekiller, PlySlots, 0);
    std::fill_n(evalvalue, PlySlots, 0);
    std::fill_n(history, HistorySlots, 0);
    std::fill_n(histhit, HistorySlots, 1);
    std::fill_n(histtot, HistorySlots, 1);
    reduced[0] = 0;
    nodes = 0;
    qnodes = 0;
}

} // namespace quendel
