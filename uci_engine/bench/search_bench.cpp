// Search speed: nodes per second of a fixed-depth search over a fixed set of positions,
// each searched with cleared tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "quendel/fen.h"
#include "quendel/init.h"
#include "quendel/output.h"
#include "quendel/search_control.h"
#include "quendel/think.h"

namespace quendel {
namespace {

constexpr const char* Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};
constexpr int32_t Depth = 7;

// The search polls its input: give it a pipe that stays silent, and drop its output.
bool prepare() {
    if (!initarr())
        return false;
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    FILE* in = fdopen(ends[0], "r");
    if (!in)
        return false;
    std::setvbuf(in, nullptr, _IONBF, 0);
    set_search_input(in);
    set_engine_output(std::fopen("/dev/null", "w"));
    return true;
}

void BM_SearchFixedDepth(benchmark::State& state) {
    static const bool ready = prepare();
    if (!ready) {
        state.SkipWithError("the engine could not be prepared");
        return;
    }
    uint64_t searched = 0;
    for (auto _ : state) {
        for (const char* fen : Positions) {
            int32_t side = 0;
            set_position(fen, &side);
            uci_newgame();
            TGoParams go;
            go.depth = Depth;
            Move result[PlySlots];
            think(go, side, result);
            searched += nodes;
        }
    }
    state.counters["nodes"] =
        benchmark::Counter(static_cast<double>(searched), benchmark::Counter::kAvgIterations);
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(searched), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SearchFixedDepth)->Unit(benchmark::kMillisecond);

// "go movetime 100": how long the answer really takes. The search ends MoveOverhead early,
// so on an idle machine the time stays below the limit.
void BM_MovetimeAnswer(benchmark::State& state) {
    static const bool ready = prepare();
    if (!ready) {
        state.SkipWithError("the engine could not be prepared");
        return;
    }
    constexpr int32_t Limit = 100;
    int64_t longest = 0;
    for (auto _ : state) {
        int32_t side = 0;
        set_position(Positions[3], &side);
        uci_newgame();
        TGoParams go;
        go.movetime = Limit;
        Move result[PlySlots];
        const auto start = std::chrono::steady_clock::now();
        think(go, side, result);
        const auto taken = std::chrono::steady_clock::now() - start;
        longest =
            std::max<int64_t>(longest, std::chrono::duration_cast<std::chrono::milliseconds>(taken).count());
    }
    state.counters["limit_ms"] = Limit;
    state.counters["longest_ms"] = static_cast<double>(longest);
    state.counters["overshoot_ms"] = static_cast<double>(longest - Limit);
}
BENCHMARK(BM_MovetimeAnswer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
} // namespace quendel
