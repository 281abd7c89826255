// Terrains drawn by the engine's whole frame on headless GL: the volcano landscape (127 x 127
// cells from a 128 x 128 height picture, quad tree of depth 2, a lit textured grid with a few
// textured patches) and the chess board (8 x 8 sorted squares, one marked). Prints frames per
// second and the primitives drawn per frame; ENGINE_SCREENSHOT_DIR saves the last frames.
#include "scene_testing/headless_gl_engine.h"

#include "scene/terrain/d3d_light.h"
#include "scene/terrain/d3d_terrain.h"

#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"
#include "d3d/screenshot.h"
#include "engine/engine.h"
#include "vcl/bitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace scene {
namespace {

// Wraps the headless engine with the scene-building steps both benchmarks share. A benchmark makes
// textures first, because the terrain cells refer to them by index, then adds the finished
// terrain, lights it, places the camera and calls Run.
struct GLTerrainEngine : testing::HeadlessGLEngine {
    GLTerrainEngine() : HeadlessGLEngine(0xFF6080A0) {}
    // A picture of W x H whose pixel (x, y) has the colour Colour(x, y).
    static std::unique_ptr<vcl::TBitmap> Picture(int32_t W, int32_t H,
                                                 const std::function<QRgb(int32_t, int32_t)>& Colour) {
        auto bitmap = std::make_unique<vcl::TBitmap>(W, H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                bitmap->Image().setPixel(x, y, Colour(x, y));
        return bitmap;
    }
    // The 64 x 64 picture exists only during this call; callers keep just the texture index.
    int32_t Texture(const char* Name, const std::function<QRgb(int32_t, int32_t)>& Colour) {
        auto bitmap = Picture(64, 64, Colour);
        return engine->GetTextureFromBitmap(bitmap.get(), Name, false, 0, false, 0, -1);
    }
    TD3DTerrain* Add(std::unique_ptr<TD3DTerrain> Terrain) {
        // The raw pointer is taken before the move, which leaves Terrain empty.
        TD3DTerrain* t = Terrain.get();
        engine->Terrains.Append(std::move(Terrain));
        return t;
    }
    void Sun() {
        auto* sun = static_cast<TD3DLight*>(engine->LightObjects[engine->CreateLight("sun")]);
        sun->Light.Type = d3d::D3DLIGHT_DIRECTIONAL;
        sun->Direction = D3DXVECTOR3(0.8f, -0.5f, 0.2f);
        sun->SetDiffuse({1, 1, 1, 1});
        sun->SetAmbient({0.35f, 0.35f, 0.35f, 1});
        sun->SetLight();
        // The global ambient grey matches the sun's ambient: 0x59 is 89, and 0.35 * 255 is about
        // 89.
        engine->Device->SetRenderState(d3d::D3DRS_AMBIENT, 0xFF595959);
    }
    void Look(const D3DXVECTOR3& Eye, const D3DXVECTOR3& Angles) {
        engine::TKamera* camera = engine->Cameras[engine->CurrentCamera];
        camera->Position = Eye;
        camera->Angles = Angles;
        // The new position and angles are written first, so that the view is computed from both.
        engine->UpdateView();
    }
    // Only Render is inside the timed loop; building the scene and saving the picture are not
    // measured. The rate counter divides the frame count by the elapsed time, while the primitive
    // count is that of the last frame alone.
    void Run(benchmark::State& state, const char* Shot) {
        int64_t frames = 0;
        for (auto _ : state) {
            engine->Render();
            ++frames;
        }
        state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
        state.counters["primitives/frame"] = double(engine->LastFrameStats.Primitives);
        std::string error;
        if (const char* shots = std::getenv("ENGINE_SCREENSHOT_DIR"))
            d3d::SaveScreenshotPng(*static_cast<d3d::TGLDevice*>(engine->Device), nullptr,
                                   std::string(shots) + "/" + Shot, error);
    }
};

// Noise of a few octaves of sines, 0..1.
double Ripple(double X, double Y) {
    // The terms swing by at most 0.25 and 0.125 around 0.5, so results stay within 0.125 to 0.875.
    // The texture colours rely on this: the lava's red reaches at most 175 + 70 = 245 and never
    // overflows a byte.
    return 0.5 + 0.25 * std::sin(X * 0.9 + std::cos(Y * 0.7)) * std::cos(Y * 1.3 - X * 0.4) +
           0.25 * std::sin(X * 3.1 + Y * 2.3) * 0.5;
}

// A cone rising from a rolling plain with a crater at its top.
int32_t VolcanoHeight(int32_t X, int32_t Y) {
    const double dx = X - 64.0, dy = Y - 64.0, r = std::sqrt(dx * dx + dy * dy);
    // Both branches meet at 150 on the rim, where r is 12. Inside, the floor sinks to 90 at the
    // centre; outside, the slope falls by 5 per pixel and reaches 0 at r = 42, for example 110 at
    // r = 20.
    const double cone = r < 12 ? 150 + (12 - r) * -5 : std::max(0.0, 210 - r * 5);
    // Dividing by 9 stretches the ripple into broad hills, which add roughly 3 to 22 to the
    // height.
    const double plain = 25 * Ripple(X / 9.0, Y / 9.0);
    return int32_t(std::clamp(cone + plain, 0.0, 255.0));
}

void BM_VolcanoLandscape(benchmark::State& state) {
    GLTerrainEngine gl;
    const int32_t rock = gl.Texture("rock", [](int32_t x, int32_t y) {
        const int v = int(60 * Ripple(x / 3.0, y / 3.0));
        return qRgb(90 + v, 75 + v, 55 + v / 2);
    });
    const int32_t lava = gl.Texture("lava", [](int32_t x, int32_t y) {
        const int v = int(80 * Ripple(x / 2.0, y / 2.0));
        return qRgb(175 + v, 60 + v / 2, 20);
    });
    auto terrain = std::make_unique<TD3DTerrain>(D3DXVECTOR3(0, 0, 0), 5, 0);
    auto heights = GLTerrainEngine::Picture(128, 128, [](int32_t x, int32_t y) {
        const int32_t h = VolcanoHeight(x, y);
        return qRgb(h, h, h);
    });
    terrain->BuildFromHeightMap(heights.get(), rock, 24, 24, 0.12f, 1, 1, 1, 1, false, true);
    // The crater's floor glows: its cells carry the lava texture.
    for (int32_t i = 56; i < 72; ++i)
        for (int32_t row = 56; row < 72; ++row)
            if (std::hypot(i - 63.5, row - 63.5) < 7)
                terrain->SetCellTextures({i, row}, -1, lava, -1, -1, -1, -1, 0);
    terrain->EnableCellSort();
    terrain->BuildQuadTree(2, false);
    // The move empties the local pointer, so textures, sorting and the quad tree must all be set
    // up before this line.
    gl.Add(std::move(terrain));
    gl.Sun();
    gl.Look({0, 95, -125}, {0.62f, 0, 0});
    gl.Run(state, "terrain_volcano.png");
}
// Frames are timed by the wall clock, so time spent waiting on the graphics driver counts too, and
// the fps counter uses the same clock.
BENCHMARK(BM_VolcanoLandscape)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChessBoard(benchmark::State& state) {
    GLTerrainEngine gl;
    const int32_t light = gl.Texture("light", [](int32_t x, int32_t y) {
        // Different divisors for x and y stretch the ripple along x, which gives a streaky grain.
        const int v = int(24 * Ripple(x / 4.0, y / 1.5));
        return qRgb(215 + v, 190 + v, 140 + v);
    });
    const int32_t dark = gl.Texture("dark", [](int32_t x, int32_t y) {
        const int v = int(24 * Ripple(x / 4.0, y / 1.5));
        return qRgb(110 + v, 70 + v, 40 + v / 2);
    });
    auto board = std::make_unique<TD3DTerrain>(D3DXVECTOR3(0, 0, 0), 3, 0);
    // An all-black picture gives every point the same height, so the board is level.
    auto flat = GLTerrainEngine::Picture(8, 8, [](int32_t, int32_t) { return qRgb(0, 0, 0); });
    board->BuildFromHeightMap(flat.get(), -1, 1, 1, 0, 2.7f, 2.7f, 8, 8, true, true);
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t row = 0; row < 8; ++row)
            board->SetCellTextures({i, row}, -1, (i + row) % 2 ? dark : light, -1, -1, -1, -1, 0);
    board->MarkCell({4, 6});
    board->EnableCellSort();
    gl.Add(std::move(board));
    gl.Sun();
    gl.Look({0, 44, -36}, {0.85f, 0, 0});
    gl.Run(state, "terrain_board.png");
}
BENCHMARK(BM_ChessBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace scene
