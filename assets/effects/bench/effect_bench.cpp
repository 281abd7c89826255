// Frames of 1280 x 1024 almost filled by one sphere drawn with an effect technique, lit by
// three lights: what a technique costs per pixel on the software renderer. Each frame is
// read back, which finishes it (the read-back costs the same for every technique).
#include "assets/effects/effect_stage.h"
#include "assets/mesh_kit.h"

#include <benchmark/benchmark.h>

namespace assets {
namespace {

using namespace d3d;

// projector: a projector straight down instead of none (a zero direction, as the engine hands
// over to an object without one).
void DrawTechnique(benchmark::State& state, int type, const std::string& technique, bool projector = false) {
    EffectStage stage(BRASTEL_PROGRAM_FOLDER, 1280, 1024);
    ID3DXEffect* effect = stage.Ready() ? stage.Load(EffectFileOf(type)) : nullptr;
    if (!effect) {
        state.SkipWithError(stage.Error().c_str());
        return;
    }
    stage.Begin(Vec(0, 0, -1.9f), Vec(0, 0, 0), 1.0f);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    stage.Feed(effect, engine::EffectParamNames(uint8_t(type), technique), world);
    stage.End();
    const D3DXVECTOR4 white(1, 1, 1, 1);
    const float radius = 10;
    for (UINT k = 0; k < 3; ++k) {
        D3DXHANDLE light = effect->GetParameterElement("lights", k);
        if (!light)
            light = effect->GetParameterByName(nullptr, "light");
        const D3DXVECTOR3 position(k == 1 ? 3.0f : -3.0f, k == 2 ? -3.0f : 3.0f, -3);
        effect->SetValue(effect->GetParameterByName(light, "pos"), &position, 12);
        effect->SetValue(effect->GetParameterByName(light, "diffuse"), &white, 16);
        effect->SetFloat(effect->GetParameterByName(light, "radius"), radius);
    }
    if (projector) {
        const D3DXVECTOR3 down(0, -1, 0);
        effect->SetValue("gLight.dirW", &down, 12);
    }
    for (auto _ : state) {
        stage.Begin(Vec(0, 0, -1.9f), Vec(0, 0, 0), 1.0f);
        stage.DrawSphere(effect, technique);
        benchmark::DoNotOptimize(stage.End());
    }
    effect->Release();
}

// The frame alone, cleared and read back: what every other figure contains besides the sphere.
void EmptyFrame(benchmark::State& state) {
    EffectStage stage(BRASTEL_PROGRAM_FOLDER, 1280, 1024);
    if (!stage.Ready()) {
        state.SkipWithError(stage.Error().c_str());
        return;
    }
    for (auto _ : state) {
        stage.Begin(Vec(0, 0, -1.9f), Vec(0, 0, 0), 1.0f);
        benchmark::DoNotOptimize(stage.End());
    }
}

BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawTechnique, PerPixelPointLighting, 2, "PerPixelPointLighting")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawTechnique, PerPixelPointLightingMultiPass3, 2, "PerPixelPointLightingMultiPass3")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawTechnique, PerPixelPointLightingProjected, 2, "PerPixelPointLightingProjected")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawTechnique, PerPixelPointLightingProjectedByAProjector, 2,
                  "PerPixelPointLightingProjected", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawTechnique, NormalMappingPointLighting, 3, "NormalMappingPointLighting")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawTechnique, NormalMappingPointLightingProjected, 3,
                  "NormalMappingPointLightingProjected")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawTechnique, ParallaxNormalMappingPointLighting, 4, "ParallaxNormalMappingPointLighting")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawTechnique, Glass, 9, "glass")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace assets
