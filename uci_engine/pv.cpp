/*
 * Keeps lines indexed by ply during the search, so a child's line is copied into its parent's
 * without shifting. displaypv prints a finished line from index 0, and pv_fill replays one on the
 * board and stores its moves on the way back.
 */
#include "pv.h"

#include "makemove.h"
#include "movetext.h"
#include "output.h"
#include "search_control.h"
#include "trans.h"

namespace quendel {

namespace {

// Values up to this size print in centipawns, larger ones as a mate distance.
constexpr int32_t LargestCentipawns = 32702;

} // namespace

void updatepv(Move m, int32_t ply, Move* pv, const Move* childpv) {
    pv[ply] = m;
    int32_t i = ply + 1;
    for (; i < PlySlots - 1 && childpv[i] != 0; ++i)
        pv[i] = childpv[i];
    pv[i] = 0;
}

int32_t mate_distance(int32_t value) {
    // Mate on the next ply is 32766 and gives (32768 - 32766) / 2 = 1; being mated two plies on is
    // -32765 and gives -1.
    return value > 0 ? (32768 - value) / 2 : -(value + 32767) / 2;
}

void displaypv(const Move* pv, int32_t depth, int32_t value) {
    const int64_t elapsed = search_elapsed();
    const bool centipawns = value >= -LargestCentipawns && value <= LargestCentipawns;
    emit("info depth %d seldepth %d score %s %d time %lld nodes %llu hashfull %d ", depth, rsi.seldepth,
         centipawns ? "cp" : "mate", centipawns ? value : mate_distance(value),
         static_cast<long long>(elapsed), static_cast<unsigned long long>(nodes), hashfull(tt));
    if (elapsed > 0)
        emit("nps %llu ", static_cast<unsigned long long>(nps(nodes, elapsed)));
    emit("pv ");
    for (int32_t i = 0; i < PlySlots && pv[i] != 0; ++i)
        emit("%s ", displaymove(pv[i]));
    emit("\n");
}

void pv_fill(const Move* pv, int32_t side) {
    if (pv[0] == 0 || !domove(pv[0], side))
        return;
    pv_fill(pv + 1, side ^ 1);
    undomove(side);
    // Stored after undomove, when status is back at the position pv[0] is played from; the bounds
    // NoValue and Infinity record a move without claiming a value.
    trans_store(tt, status, pv[0], 0, NoValue, Infinity, 0);
}

} // namespace quendel
