// 32 figures of one MD2 model, each at its own animation position, drawn by the engine's
// whole frame on headless GL: every draw refills the shared mesh with that figure's blend.
// The model is a waving sheet of 570 triangles in 20 frames. Prints frames per second and
// the faces drawn per frame; ENGINE_SCREENSHOT_DIR saves the last frame as a picture.
#include "scene_testing/md2_gl_engine.h"

#include "scene/models/md2_object.h"

#include "d3d/screenshot.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace scene {
namespace {

constexpr int kColumns = 16, kRows = 20, kFrames = 20, kFigures = 32;

testing::Md2Spec WavingSheet() {
    testing::Md2Spec spec;
    for (int f = 0; f < kFrames; ++f) {
        testing::Md2Frame frame{{0.015f, 0.02f, 0.02f}, {0, 0, 0}, {}};
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const double wave = std::sin((c + f) * 0.6) * 40 + 100;
                frame.Vertices.push_back({uint8_t(c * 12), uint8_t(r * 10), uint8_t(wave)});
            }
        spec.Frames.push_back(frame);
    }
    for (int r = 0; r + 1 < kRows; ++r) {
        std::vector<int32_t> strip;
        for (int c = 0; c < kColumns; ++c)
            strip.insert(strip.end(), {(r + 1) * kColumns + c, r * kColumns + c});
        spec.Lists.push_back(testing::Strip(strip));
    }
    return spec;
}

void BM_Md2Figures(benchmark::State& state) {
    {
        testing::GLSceneEngine scene("sheet.md2", WavingSheet());
        engine::TEngine& engine = *scene.engine;
        engine.Device->SetRenderState(d3d::D3DRS_AMBIENT, 0xFF909090); // lit without a light
        for (int i = 0; i < kFigures; ++i) {
            const D3DXVECTOR3 at(float(i % 8) * 3.4f - 13.5f, float(i / 8) * 4.5f - 8, 80);
            const int32_t index = engine.CreateMD2Object("sheet.md2", "", at, D3DXVECTOR3(0, 0, 0), 1, 0);
            auto& figure = *static_cast<TD3DMD2*>(engine.MD2Objects[index]);
            figure.SetAnimation(MD2_LOOP, -1, 0, kFrames - 1, 10);
            figure.FramePosition = float(i) * 0.37f;
        }
        int64_t frames = 0;
        for (auto _ : state) {
            engine.Render();
            ++frames;
        }
        state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
        state.counters["faces/frame"] = double(engine.LastFrameStats.Primitives);
        std::string error;
        if (const char* shots = std::getenv("ENGINE_SCREENSHOT_DIR"))
            d3d::SaveScreenshotPng(*static_cast<d3d::TGLDevice*>(engine.Device), nullptr,
                                   std::string(shots) + "/md2_figures.png", error);
    }
}
BENCHMARK(BM_Md2Figures)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace scene
