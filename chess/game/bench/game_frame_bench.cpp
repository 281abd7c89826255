// The game's frame on headless GL at 1280 x 1024 with Mesa's software renderer: every scene
// as the user picks it, with its 32 pieces, the board mirror and stencil shadows on (and the
// two scenes that release the mirror once more as the game shows them, without it). Prints
// frames per second, GL draw calls, buffer uploads (whole buffers, and ranges of the stream
// of user-memory data) and primitives per frame for each scene (the "CPU" column is the
// main thread's, where the software renderer also transforms every vertex; "renderer
// ms/frame" the processor time of the renderer's drawing threads together, which fill the
// pixels), and the time from the engine's creation to the first frame (engine, device, game
// objects, start scene, frame).
#include "game/stage/game_stage.h"

#include "d3d_testing/gl_call_counter.h"
#include "d3d_testing/thread_times.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace game::stage {
namespace {

uint64_t DrawCalls(const d3d::TGLCallCounter& Counter) {
    uint64_t draws = 0;
    for (const char* f :
         {"glDrawArrays", "glDrawElements", "glDrawElementsBaseVertex", "glDrawRangeElements",
          "glDrawRangeElementsBaseVertex", "glDrawArraysInstanced", "glDrawElementsInstanced"})
        draws += Counter.Count(f);
    return draws;
}

// The software renderer's drawing threads.
constexpr const char* kRendererThreads = "llvmpipe";

TGameStage& SharedStage() {
    static TGameStage stage(BRASTEL_PROGRAM_FOLDER);
    return stage;
}

void MeasureScene(benchmark::State& state, TMirrorChoice Mirror) {
    TGameStage& stage = SharedStage();
    if (!stage.Problem().empty()) {
        state.SkipWithError(stage.Problem().c_str());
        return;
    }
    stage.ShowScene(uint8_t(state.range(0)), Mirror);
    stage.Frame(); // the first frame loads what the scene draws
    d3d::TGLCallCounter counter;
    int64_t frames = 0;
    const double rendererStart = d3d::ThreadSeconds(kRendererThreads);
    for (auto _ : state) {
        stage.Frame();
        ++frames;
    }
    const double renderer = d3d::ThreadSeconds(kRendererThreads) - rendererStart;
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["renderer ms/frame"] = frames > 0 ? 1e3 * renderer / double(frames) : 0;
    state.counters["draws/frame"] = frames > 0 ? double(DrawCalls(counter)) / double(frames) : 0;
    state.counters["objects/frame"] = double(stage.Engine().LastFrameStats.Objects);
    state.counters["primitives/frame"] = double(stage.Engine().LastFrameStats.Primitives);
    state.counters["uploads/frame"] = frames > 0 ? double(counter.Count("glBufferData")) / double(frames) : 0;
    state.counters["subuploads/frame"] =
        frames > 0 ? double(counter.Count("glBufferSubData")) / double(frames) : 0;
}

void BM_SceneFrame(benchmark::State& state) {
    MeasureScene(state, TMirrorChoice::AlwaysOn);
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The landscape (4) and the wooden room (5) release the mirror button when they are built.
void BM_SceneFrameAsShown(benchmark::State& state) {
    MeasureScene(state, TMirrorChoice::AsTheSceneLeavesIt);
}
BENCHMARK(BM_SceneFrameAsShown)->DenseRange(4, 5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A new engine each time; the first stage of the run also starts the text painting.
void BM_EngineToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto stage = std::make_unique<TGameStage>(BRASTEL_PROGRAM_FOLDER);
        if (!stage->Problem().empty()) {
            state.SkipWithError(stage->Problem().c_str());
            return;
        }
        stage->Frame();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
}
BENCHMARK(BM_EngineToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
} // namespace game::stage
