// The GL device's own cost per draw: 1,000 small lit textured meshes a frame at 1280 x 1024,
// each with the state changes a frame of the game makes between objects (world matrix,
// material, texture; now and then blending and stencil). Prints draws per second and the GL
// calls the device makes per draw.
#include "d3d_testing/bench_scene.h"
#include "d3d_testing/gl_call_counter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace d3d {
namespace {

constexpr int kObjects = 1000;
constexpr int kColumns = 40;

struct TSmallObjects {
    explicit TSmallObjects(IDirect3DDevice9* device) : mesh(device, 8, 4) {
        const D3DCOLOR colours[4][2] = {{0xFFE0E0E0, 0xFFA0A0A0},
                                        {0xFFC08040, 0xFF804020},
                                        {0xFF4080C0, 0xFF204080},
                                        {0xFF60C060, 0xFF306030}};
        for (size_t i = 0; i < textures.size(); ++i)
            textures[i] = CreateCheckerTexture(device, 32, colours[i][0], colours[i][1]);
        materials = {BenchMaterial(1, 1, 1), BenchMaterial(0.8f, 0.5f, 0.3f), BenchMaterial(0.3f, 0.5f, 0.8f),
                     BenchMaterial(0.4f, 0.8f, 0.4f)};
        // A grid of small objects over the middle of the screen.
        for (int i = 0; i < kObjects; ++i) {
            D3DXMATRIX scale, place;
            D3DXMatrixScaling(&scale, 0.15f, 0.25f, 0.15f);
            D3DXMatrixTranslation(&place, 0.2f * float(i % kColumns) - 4.0f, 0,
                                  0.3f * float(i / kColumns) - 3.5f);
            worlds[i] = scale * place;
        }
    }
    ~TSmallObjects() {
        for (IDirect3DTexture9* texture : textures)
            texture->Release();
    }

    // One frame: every object with its own world matrix, material and texture; every 8th
    // blends, every 20th writes the stencil buffer.
    void Draw(IDirect3DDevice9* device) {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF202020, 1, 0);
        for (int i = 0; i < kObjects; ++i) {
            device->SetTransform(D3DTS_WORLD, &worlds[i]);
            device->SetMaterial(&materials[i % 4]);
            device->SetTexture(0, textures[(i / 3) % 4]);
            const bool blend = i % 8 == 0, stencil = i % 20 == 0;
            if (blend) {
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            }
            if (stencil) {
                device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
                device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
                device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
                device->SetRenderState(D3DRS_STENCILREF, DWORD(i & 0xFF));
            }
            mesh.Draw(device);
            if (blend)
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            if (stencil)
                device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        }
        device->EndScene();
        FinishFrame(device);
    }

    TBenchMesh mesh;
    std::array<IDirect3DTexture9*, 4> textures{};
    std::array<D3DMATERIAL9, 4> materials{};
    std::array<D3DXMATRIX, kObjects> worlds{};
};

void BM_SmallLitDraws(benchmark::State& state) {
    TBenchDevice bench;
    if (!bench.Device()) {
        state.SkipWithError(bench.Error().c_str());
        return;
    }
    IDirect3DDevice9* device = bench.Device();
    SetBenchLights(device);
    D3DXMATRIX view, projection;
    SetBenchCamera(device, view, projection);
    TSmallObjects objects(device);
    objects.Draw(device); // programs and GL copies made before timing

    TGLCallCounter calls;
    for (auto _ : state)
        objects.Draw(device);
    const double draws = double(state.iterations()) * kObjects;
    state.counters["draws/s"] = benchmark::Counter(draws, benchmark::Counter::kIsRate);
    state.counters["GL calls/draw"] = double(calls.Count()) / draws;
}

BENCHMARK(BM_SmallLitDraws)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
} // namespace d3d
