// Perft speed: legal move paths per second from the start position and "Kiwipete".
#include <benchmark/benchmark.h>

#include <cstring>

#include "quendel/fen.h"
#include "quendel/gameend.h"
#include "quendel/init.h"

namespace quendel {
namespace {

void run_perft(benchmark::State& state, const char* fen, int32_t depth) {
    // Initialised once and shared by both benchmarks, so table setup stays outside the timed loop
    // and a failure skips each of them.
    static const bool ready = initarr();
    if (!ready) {
        state.SkipWithError("tables could not be allocated");
        return;
    }
    int32_t side = 0;
    set_position(fen, &side);
    uint64_t nodes = 0;
    for (auto _ : state) {
        // Counts left from the previous iteration must not enter this one's sum.
        std::memset(nodesx, 0, sizeof nodesx);
        // Depth 5 calls perft with 4, and the loop below then adds the counts of plies 0 to 4.
        perft(0, depth - 1, side);
        for (int32_t ply = 0; ply < depth; ++ply)
            nodes += nodesx[ply];
    }
    // The total covers all iterations; kIsRate divides it by the elapsed time.
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_PerftStartPosition(benchmark::State& state) {
    run_perft(state, StartFen, 5);
}
void BM_PerftKiwipete(benchmark::State& state) {
    run_perft(state, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4);
}

BENCHMARK(BM_PerftStartPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftKiwipete)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quendel
