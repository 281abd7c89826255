// Nodes per second of the own search over a fixed set of positions at a fixed depth.
#include <benchmark/benchmark.h>

#include "rules/make_move.h"
#include "rules/move_stack.h"
#include "rules/search.h"
#include "rules_testing/board_fixtures.h"

namespace {

using namespace rules;

struct TBenchPosition {
    const char* placement;
    int32_t side;
};

constexpr TBenchPosition Positions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White},
    {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", White},
    {"r3k2r/ppp2ppp/2n1bn2/3qp3/3P4/2N1BN2/PPP1QPPP/R3K2R", Black},
    {"8/5pk1/6p1/3R4/8/6P1/5PK1/3r4", White},
};

constexpr int32_t Depth = 4;

// One iteration searches every position once, and the set-up before each search lies inside the
// timed loop, so its cost counts towards the rate.
void OwnSearch(benchmark::State& state) {
    int64_t nodes = 0;
    for (auto _ : state) {
        for (const TBenchPosition& p : Positions) {
            testing::SetUpGame(p.placement, p.side);
            testing::PrepareNodeSearch(Depth);
            benchmark::DoNotOptimize(Search(-32000, 32000, Depth));
            // Read before the next position is prepared, because each prepared search counts its
            // nodes afresh.
            nodes += NodeCount;
        }
    }
    // kIsRate divides the summed nodes by the measured time, so the counter is a speed and not a
    // total.
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(OwnSearch)->Unit(benchmark::kMillisecond);

} // namespace
