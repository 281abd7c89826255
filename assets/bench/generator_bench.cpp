// How long the build's asset step takes: the whole program folder on one core, and each
// kind of asset on its own to show where the time goes.
#include "assets/generator.h"
#include "assets/manifest.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace assets {
namespace {

void GenerateProgramFolder(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "brastel-assets-bench";
    for (auto _ : state)
        GenerateAll(folder);
    std::filesystem::remove_all(folder);
}
BENCHMARK(GenerateProgramFolder)->Unit(benchmark::kSecond)->Iterations(1);

void GenerateOneKind(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    state.SetLabel(KindName(kind));
    size_t bytes = 0;
    for (auto _ : state)
        for (const Asset& a : Manifest())
            if (a.kind == kind && a.status == Status::Generated && a.aliasOf.empty())
                bytes += GenerateAsset(a).size();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(GenerateOneKind)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->DenseRange(static_cast<int>(Kind::Texture), static_cast<int>(Kind::Mesh));

} // namespace
} // namespace assets
