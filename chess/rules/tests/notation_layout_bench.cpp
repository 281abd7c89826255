// Rebuilding the notation text when a comment is one long word: the layout breaks it into
// lines of the control's width.
#include <benchmark/benchmark.h>

#include <string>

#include "rules/notation_record.h"

namespace {

using namespace rules;

void LongCommentLayout(benchmark::State& state) {
    TNotationRecord record;
    record.Measure = [](const std::string& text, TNotationFont) {
        return 7 * static_cast<int32_t>(text.size());
    };
    record.TextWidth = 240;
    record.Data.GameComment = "{" + std::string(static_cast<size_t>(state.range(0)), 'x') + "} ";
    for (auto _ : state) {
        record.BuildNotation();
        benchmark::DoNotOptimize(record.Lines.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(LongCommentLayout)->Arg(16 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);

} // namespace
