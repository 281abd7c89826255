#include "search_plan.h"

#include <algorithm>

#include "defs.h"
#include "search_state.h"

namespace quendel {

namespace {

// A positive limit less the move overhead, but at least 1 ms.
int64_t less_overhead(int64_t limit) {
    return limit > MoveOverhead ? limit - MoveOverhead : std::min<int64_t>(limit, 1);
}

} // namespace

TBudget time_budget(int64_t own, int64_t opponent, int64_t increment, int32_t movestogo) {
    const int64_t x = 2 * own - opponent;
    TBudget b;
    if (movestogo <= 0 && increment == 0) {
        b = {x / 40, x / 10};
    } else if (movestogo <= 0) {
        b = {x / 24 + increment, std::max(increment - 100, x / 4)};
    } else if (movestogo == 1) {
        b = {x / 2, std::min(x - 500, x / 2)};
    } else {
        b = {x / std::min(movestogo, 20), std::min(x / 3, 4 * x / movestogo)};
    }
    // The increment arrives only after the move: never plan beyond the clock itself.
    if (own > 0) {
        const int64_t limit = std::max<int64_t>(own - ClockReserve, 0);
        b.soft = std::min(b.soft, limit);
        b.hard = std::min(b.hard, limit);
    }
    return {less_overhead(b.soft), less_overhead(b.hard)};
}

TSearchPlan plan_search(const TGoParams& go, int32_t side) {
    TSearchPlan plan;
    plan.mode = go.infinite ? InfiniteSearch : go.ponder ? Pondering : Timed;
    if (go.depth > 0)
        plan.max_depth = std::min(go.depth, DeepestIteration);
    if (go.mate > 0) {
        plan.mate_moves = go.mate;
        // A mate in n moves lies 2n - 1 plies deep, but pruning and the null move hide
        // quiet mating lines from the shallow iterations: allow about twice that.
        plan.max_depth = std::min<int32_t>(plan.max_depth, std::min(4 * go.mate + 4, DeepestIteration));
    }
    if (go.nodes > 0)
        plan.node_limit = static_cast<uint64_t>(go.nodes);
    const bool bounded = go.depth > 0 || go.infinite || go.mate > 0 || go.nodes > 0;
    const int64_t wtime = bounded ? HourClock : go.wtime;
    const int64_t btime = bounded ? HourClock : go.btime;
    const int64_t own = side == White ? wtime : btime;
    const int64_t opponent = side == White ? btime : wtime;
    plan.budget = time_budget(own, opponent, side == White ? go.winc : go.binc, go.movestogo);
    if (go.movetime > 0) {
        plan.fixed_time = 1;
        plan.budget = {less_overhead(go.movetime), less_overhead(go.movetime)};
    }
    return plan;
}

} // namespace quendel
