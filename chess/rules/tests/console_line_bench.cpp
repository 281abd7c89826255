// An engine's output line without a line end, from the read buffer through the console line
// to the owner's copy of each delivery, in the pipe's 1 KiB blocks: the time must grow with
// the line's length, not with its square.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rules/console_line.h"
#include "rules/ox_read_buffer.h"

namespace {

using namespace rules;

void ReadOneLongLine(benchmark::State& state) {
    const size_t length = static_cast<size_t>(state.range(0));
    const std::string block(OxBlockSize, 'x');
    size_t delivered = 0;
    for (auto _ : state) {
        TOxReadBuffer buffer;
        TConsoleLine line;
        std::vector<std::string> kept; // the reader queues a copy of each delivery
        const TConsoleLineEvent deliver = [&](const std::string& Line, auto...) {
            kept.push_back(Line);
            delivered += Line.size();
        };
        for (size_t done = 0; done < length; done += block.size()) {
            buffer.Append(block);
            line.Parse(buffer.TakeAll(), deliver);
            kept.clear();
        }
        line.Parse("\n", deliver);
        benchmark::DoNotOptimize(kept);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
    state.counters["delivered_MiB"] =
        benchmark::Counter(static_cast<double>(delivered) / (1 << 20), benchmark::Counter::kAvgIterations);
}
BENCHMARK(ReadOneLongLine)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

} // namespace
