// Terrains on the null engine: height pictures made in memory, the board, and a log catcher.
#pragma once

#include "scene/terrain/d3d_terrain.h"
#include "scene/tests/null_engine.h"

#include "engine/engine.h"
#include "os/log.h"
#include "vcl/bitmap.h"

#include <functional>
#include <memory>
#include <string>

namespace scene::testing {

// A picture whose pixel (x, y), y = 0 on top, has the red value Red(x, y) (green and blue
// carry other values, which the terrain must not read).
inline std::unique_ptr<vcl::TBitmap> HeightPicture(int32_t W, int32_t H,
                                                   const std::function<int32_t(int32_t, int32_t)>& Red) {
    auto bitmap = std::make_unique<vcl::TBitmap>(W, H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            bitmap->Image().setPixel(x, y, qRgb(Red(x, y) & 255, 77, 200));
    return bitmap;
}

class TerrainTest : public NullEngineTest {
protected:
    explicit TerrainTest(d3d::TAdapterConfig Config = {}) : NullEngineTest(std::move(Config)) {
        os::SetLogSink([this](std::string_view line) { logged += std::string(line) + "\n"; });
    }
    ~TerrainTest() override { os::SetLogSink({}); }

    // The chess board: 8 x 8 cells from an 8 x 8 picture, flat, centred on Position.
    std::unique_ptr<TD3DTerrain> Board(const D3DXVECTOR3& Position = {0, 0, 0}, float Scale = 2.7f) {
        auto terrain = std::make_unique<TD3DTerrain>(Position, 3, 0);
        auto picture = HeightPicture(8, 8, [](int32_t x, int32_t y) { return 10 * x + y; });
        EXPECT_TRUE(terrain->BuildFromHeightMap(picture.get(), -1, 1, 1, 0, Scale, Scale, 8, 8, true, true));
        return terrain;
    }

    // Cells x Cells cells of Size, corner at Position, heights Red(x, y) x Factor.
    std::unique_ptr<TD3DTerrain> Grid(int32_t Cells, float Size, const D3DXVECTOR3& Position, float Factor,
                                      const std::function<int32_t(int32_t, int32_t)>& Red) {
        auto terrain = std::make_unique<TD3DTerrain>(Position, 5, 0);
        auto picture = HeightPicture(Cells + 1, Cells + 1, Red);
        EXPECT_TRUE(
            terrain->BuildFromHeightMap(picture.get(), -1, 1, 1, Factor, Size, Size, 1, 1, false, false));
        return terrain;
    }

    std::string logged;
};

} // namespace scene::testing
