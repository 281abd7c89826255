#include "assets/environment_pictures.h"
#include "assets/sprites.h"
#include "assets/surfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace assets {
namespace {

float Difference(Pixel a, Pixel b) {
    return static_cast<float>(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
}

// Mean colour step across the wrap from the right edge back to the left edge, and the
// largest mean step between two neighbouring columns inside the picture. Patterns with
// regular joints (bricks, panels) have steps as large as a joint everywhere; a seam is a
// jump larger than any the picture makes inside.
struct Steps {
    float inside = 0, seam = 0;
};

Steps HorizontalSteps(const Image& image) {
    const int w = image.Width();
    const float rows = static_cast<float>(image.Height());
    Steps s;
    for (int x = 0; x < w; ++x) {
        float column = 0;
        for (int y = 0; y < image.Height(); ++y)
            column += Difference(image.At(x, y), image.At((x + 1) % w, y));
        if (x + 1 < w)
            s.inside = std::max(s.inside, column / rows);
        else
            s.seam = column / rows;
    }
    return s;
}

Image Transposed(const Image& image) {
    Image t(image.Height(), image.Width());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            t.At(y, x) = image.At(x, y);
    return t;
}

class EveryLook : public testing::TestWithParam<Look> {};

TEST_P(EveryLook, TilesWithoutASeam) {
    const Recipe recipe{GetParam(), 0xC08040, 0x203060, 0};
    const Image image = SurfaceTexture(recipe, 64, 64, 77);
    for (const auto& [axis, picture] : {std::pair{"across", image}, std::pair{"down", Transposed(image)}}) {
        SCOPED_TRACE(axis);
        Steps s = HorizontalSteps(picture);
        EXPECT_LE(s.seam, s.inside * 1.25f + 4) << "inside " << s.inside << ", seam " << s.seam;
    }
}

TEST_P(EveryLook, SameSeedSamePicture) {
    const Recipe recipe{GetParam(), 0xC08040, 0x203060, 0};
    EXPECT_EQ(SurfaceTexture(recipe, 16, 16, 5).Pixels(), SurfaceTexture(recipe, 16, 16, 5).Pixels());
}

INSTANTIATE_TEST_SUITE_P(Looks, EveryLook,
                         testing::Values(Look::Flat, Look::Wood, Look::Planks, Look::Logs, Look::Bark,
                                         Look::Marble, Look::Agate, Look::Granite, Look::Flagstones,
                                         Look::Bricks, Look::Cobbles, Look::Metal, Look::Plates,
                                         Look::CastIron, Look::Leather, Look::Fabric, Look::Wallpaper,
                                         Look::Sky, Look::SmokySky, Look::Sand, Look::Vegetation,
                                         Look::LavaRock, Look::Water, Look::Glass, Look::Bone, Look::Skin,
                                         Look::Fur, Look::Scales, Look::Bandage, Look::Ghost, Look::Plastic,
                                         Look::Circuit));

TEST(Surfaces, SeedsVaryThePattern) {
    const Recipe marble{Look::Marble, 0xFFFFFF, 0x000000, 2};
    EXPECT_NE(SurfaceTexture(marble, 16, 16, 1).Pixels(), SurfaceTexture(marble, 16, 16, 2).Pixels());
}

// The checkerboard is one picture of a whole board, not a repeating tile.
TEST(Surfaces, CheckerboardStartsWithALightSquareAtTheTopLeft) {
    const Image board = SurfaceTexture({Look::Checkerboard, 0xF0F0F0, 0x202020, 0}, 64, 64, 3);
    auto brightness = [&](int file, int rank) {
        Pixel p = board.At(file * 8 + 4, rank * 8 + 4);
        return p.r + p.g + p.b;
    };
    EXPECT_GT(brightness(0, 0), brightness(1, 0));
    EXPECT_GT(brightness(1, 1), brightness(0, 1));
    EXPECT_GT(brightness(7, 7), brightness(6, 7));
}

TEST(NormalMaps, FlatHeightPointsStraightOut) {
    HeightField flat(8, 8);
    Image n = NormalMapOf(flat, 4);
    EXPECT_EQ(n.At(3, 3), (Pixel{128, 128, 255, 255}));
}

TEST(NormalMaps, SlopesTiltTheNormalAwayFromTheRise) {
    // Height rising to the right tilts the normal to the left (x below 128); height rising
    // up the picture tilts it downwards (y below 128).
    HeightField right(16, 16), up(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            right.At(x, y) = x * 0.2f;
            up.At(x, y) = (15 - y) * 0.2f;
        }
    EXPECT_LT(NormalMapOf(right, 4).At(8, 8).r, 124);
    EXPECT_EQ(NormalMapOf(right, 4).At(8, 8).g, 128);
    EXPECT_LT(NormalMapOf(up, 4).At(8, 8).g, 124);
}

TEST(HeightMaps, BoardPlateauIsFlatAtItsHeight) {
    // The landscape's picture and the volcano's smaller one.
    for (const auto& [variant, size] : {std::pair{1, 256}, std::pair{2, 150}}) {
        SCOPED_TRACE(variant);
        const Image map = TerrainHeightMap(variant, size);
        const Plateau p = BoardPlateau(variant, size);
        for (int y = p.top; y <= p.bottom; y += 3)
            for (int x = p.left; x <= p.right; x += 3)
                ASSERT_EQ(map.At(x, y).r, p.height) << x << "," << y;
        // Outside the plateau the land is not flat.
        int distinct = 0;
        for (int x = 0; x + 4 < size; x += 8)
            distinct += map.At(x, 5).r != map.At(x + 4, 5).r;
        EXPECT_GT(distinct, 10);
    }
}

TEST(EnvironmentCubes, SkyIsAboveAndGroundBelow) {
    const std::array<Image, 6> cube = EnvironmentCube({Look::Sky, 0x4080FF, 0xC0D0E0, 2}, 16, 9);
    auto brightness = [](const Image& face) {
        Pixel p = face.At(8, 8);
        return p.r + p.g + p.b;
    };
    EXPECT_GT(brightness(cube[2]), brightness(cube[3])); // +Y (up) brighter than -Y (down)
}

TEST(Sprites, GlowFadesToTransparentAtTheEdge) {
    const Image glow = DrawSprite({Sprite::Glow, 0xFFFFFF}, 32, 32, 1);
    EXPECT_GT(glow.At(16, 16).a, 200);
    EXPECT_EQ(glow.At(0, 0).a, 0);
    const Image keyed = OnBlack(glow);
    EXPECT_EQ(keyed.At(0, 0), (Pixel{0, 0, 0, 255}));
}

TEST(Sprites, FireSheetHasSixteenDifferentFrames) {
    const Image sheet = DrawSprite({Sprite::FireSheet, 0xFF9030}, 128, 128, 4);
    auto frame = [&](int i) {
        std::vector<Pixel> pixels;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels.push_back(sheet.At((i % 4) * 32 + x, (i / 4) * 32 + y));
        return pixels;
    };
    for (int i = 1; i < 16; ++i)
        EXPECT_NE(frame(i), frame(i - 1)) << "frame " << i;
}

} // namespace
} // namespace assets
