// The plan of a "go": time budgets as a pure function of the clocks, and the limits.
#include <gtest/gtest.h>

#include "quendel/search_plan.h"
#include "quendel/search_state.h"

namespace quendel {
namespace {

TEST(TimeBudget, FromTheClocks) {
    // With x = 60000, sudden death gives 60000 / 40 - 30 = 1470 soft and 60000 / 10 - 30 = 5970
    // hard. An increment changes the soft share to x / 24 plus the increment: 2500 + 1000 - 30 =
    // 3470. Hard can lie below soft, and a negative limit comes out with no overhead taken off, as
    // -25 and -100 do for x = -1000.
    const struct {
        const char* name;
        int64_t own, opponent, increment;
        int32_t movestogo;
        int64_t soft, hard;
    } cases[] = {
        // x = 2 x own - opponent; every limit less the 30 ms move overhead
        {"sudden death", 60000, 60000, 0, 0, 1470, 5970},
        {"sudden death, opponent has more time", 60000, 100000, 0, 0, 470, 1970},
        {"increment", 60000, 60000, 1000, 0, 3470, 14970},
        {"increment above a quarter of x", 4000, 4000, 2000, 0, 2136, 1870},
        {"last move before the control", 10000, 10000, 0, 1, 4970, 4970},
        {"last move, little time", 800, 800, 0, 1, 370, 270},
        {"moves to go, many", 60000, 60000, 0, 40, 2970, 5970},
        {"moves to go, few", 60000, 60000, 0, 5, 11970, 19970},
        {"no clocks", 0, 0, 0, 0, 0, 0},
        {"a limit within the overhead keeps 1 ms", 70, 70, 0, 1, 1, -430},
        {"never beyond the own clock", 1000, 5000, 2000, 0, 920, 920},
        {"behind on time: nothing to plan", 1000, 3000, 0, 0, -25, -100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBudget b = time_budget(c.own, c.opponent, c.increment, c.movestogo);
        EXPECT_EQ(b.soft, c.soft);
        EXPECT_EQ(b.hard, c.hard);
    }
}

TEST(SearchPlan, ClocksOfTheSideToMove) {
    TGoParams go;
    go.wtime = 60000;
    go.btime = 30000;
    go.binc = 1000;
    // The own clock counts double: White has 2 x 60000 - 30000 = 90000, Black 2 x 30000 - 60000 =
    // 0, which leaves Black just its increment less the overhead, 970 ms.
    EXPECT_EQ(plan_search(go, White).budget.soft, 90000 / 40 - MoveOverhead);
    EXPECT_EQ(plan_search(go, Black).budget.soft, 0 / 24 + 1000 - MoveOverhead);
    EXPECT_EQ(plan_search(go, Black).mode, Timed);
}

TEST(SearchPlan, LimitsOfTheCommand) {
    // Taken from time_budget itself, so the rows that run on one-hour clocks follow a change of
    // its shares.
    const TBudget hour = time_budget(HourClock, HourClock, 0, 0);
    // The designated initializers have to keep the declaration order of TGoParams. Pondering plans
    // with the given clocks: 4000 / 40 - 30 = 70 and 4000 / 10 - 30 = 370. A movetime of 250 gives
    // 220 for both limits, and 20, less than the overhead, still leaves 1 ms.
    const struct {
        const char* name;
        TGoParams go;
        int32_t mode, max_depth;
        int64_t soft, hard;
        uint64_t node_limit;
        int32_t fixed_time;
    } cases[] = {
        {"depth takes one-hour clocks",
         {.wtime = 100, .btime = 100, .depth = 7},
         Timed,
         7,
         hour.soft,
         hour.hard,
         0,
         0},
        {"depth beyond the tables", {.depth = 500}, Timed, 64, hour.soft, hour.hard, 0, 0},
        {"infinite", {.infinite = 1}, InfiniteSearch, 64, hour.soft, hour.hard, 0, 0},
        {"ponder on the clocks", {.ponder = 1, .wtime = 4000, .btime = 4000}, Pondering, 64, 70, 370, 0, 0},
        {"movetime", {.movetime = 250}, Timed, 64, 220, 220, 0, 1},
        {"movetime below the overhead", {.movetime = 20}, Timed, 64, 1, 1, 0, 1},
        {"nodes", {.nodes = 9000}, Timed, 64, hour.soft, hour.hard, 9000, 0},
        {"mate in three", {.mate = 3}, Timed, 16, hour.soft, hour.hard, 0, 0},
        {"no limits at all", {}, Timed, 64, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // White serves for every case because the clocks of both sides are equal in each.
        const TSearchPlan plan = plan_search(c.go, White);
        EXPECT_EQ(plan.mode, c.mode);
        EXPECT_EQ(plan.max_depth, c.max_depth);
        EXPECT_EQ(plan.budget.soft, c.soft);
        EXPECT_EQ(plan.budget.hard, c.hard);
        EXPECT_EQ(plan.node_limit, c.node_limit);
        EXPECT_EQ(plan.fixed_time, c.fixed_time);
    }
}

} // namespace
} // namespace quendel
