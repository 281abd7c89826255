// What a "go" command asks of the search: its parameters, and the plan made of them
// (mode, depth, time budgets and limits). Pure functions of the command and the clocks.
#pragma once

#include <cstdint>

namespace quendel {

// The parameters of a "go" command; a key the command lacks leaves its value 0.
struct TGoParams {
    int32_t infinite = 0;
    int32_t ponder = 0;
    int32_t wtime = 0;
    int32_t btime = 0;
    int32_t winc = 0;
    int32_t binc = 0;
    int32_t movestogo = 0;
    int32_t depth = 0;
    int32_t nodes = 0;
    int32_t mate = 0;
    int32_t movetime = 0;
};

// Time budgets in ms from the start of the search: after the soft one no new iteration
// is worth it, the hard one ends the search.
struct TBudget {
    int64_t soft = 0;
    int64_t hard = 0;
};

// The budgets for the own clock, the opponent's clock, the own increment and the moves to
// the next time control (0 for none): from x = 2 x own - opponent, never more than the
// own clock less a safety margin when a clock is given, and each shortened by the move
// overhead.
TBudget time_budget(int64_t own, int64_t opponent, int64_t increment, int32_t movestogo);

// Clocks assumed when a search is bounded otherwise (depth, mate, nodes) or infinite.
constexpr int32_t HourClock = 3600000;
// Time kept back from the own clock for the answer to reach the host.
constexpr int64_t ClockReserve = 50;
// Every limit, "movetime" included, ends this much early: the answer still has to travel,
// and a loaded machine may be slow to notice the deadline.
constexpr int64_t MoveOverhead = 30;
constexpr int32_t DeepestIteration = 64;

struct TSearchPlan {
    int32_t mode = 1; // a thinking state: timed, pondering or infinite
    int32_t max_depth = DeepestIteration;
    TBudget budget;
    int32_t fixed_time = 0;  // "movetime": only the deadline ends the search
    uint64_t node_limit = 0; // "nodes"; 0 for none
    int32_t mate_moves = 0;  // "mate": stop once a mate in this many moves is found
};

// The plan for a "go" of `side`.
TSearchPlan plan_search(const TGoParams& go, int32_t side);

} // namespace quendel
