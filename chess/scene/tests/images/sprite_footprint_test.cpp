// The footprint of a sprite's picture: the bound of its visible texels, the polygon it cuts from
// a quad, the coarsest mip level a quad samples, and the per-picture store.
#include "scene/images/sprite_footprint.h"

#include "../null_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace scene {
namespace {

using namespace d3d;

// Alpha grids as text rows: '.' is 0, anything else 255.
std::vector<uint8_t> Grid(const std::vector<std::string>& Rows) {
    std::vector<uint8_t> alpha;
    for (const std::string& row : Rows)
        for (const char c : row)
            alpha.push_back(c == '.' ? 0 : 255);
    return alpha;
}

TTexelBound BoundOf(const std::vector<std::string>& Rows, float Margin) {
    const std::vector<uint8_t> alpha = Grid(Rows);
    const auto width = int32_t(Rows.front().size());
    return AlphaBound(alpha.data(), width, int32_t(Rows.size()), 1, size_t(width), Margin);
}

bool Inside(const TTexelBound& Bound, float U, float V) {
    const std::array<float, 4> along{U, V, U + V, U - V};
    for (size_t i = 0; i < 4; ++i)
        if (along[i] < Bound.Low[i] - 1e-6f || along[i] > Bound.High[i] + 1e-6f)
            return false;
    return true;
}

TEST(AlphaBoundTest, HoldsEveryVisibleTexelWithItsMarginAndNoMore) {
    // One texel at column 2, row 1 of a 4 x 4 grid: the square [0.5, 0.75] x [0.25, 0.5].
    const TTexelBound bound = BoundOf({"....", "..#.", "....", "...."}, 0);
    ASSERT_FALSE(bound.Empty);
    EXPECT_FLOAT_EQ(bound.Low[0], 0.5f);
    EXPECT_FLOAT_EQ(bound.High[0], 0.75f);
    EXPECT_FLOAT_EQ(bound.Low[1], 0.25f);
    EXPECT_FLOAT_EQ(bound.High[1], 0.5f);
    EXPECT_FLOAT_EQ(bound.Low[2], 0.75f); // u + v at the corner nearest the origin
    EXPECT_FLOAT_EQ(bound.High[3], 0.5f); // u - v at the upper right corner
    const TTexelBound grown = BoundOf({"....", "..#.", "....", "...."}, 1);
    EXPECT_FLOAT_EQ(grown.Low[0], 0.25f);
    EXPECT_FLOAT_EQ(grown.High[1], 0.75f);
}

TEST(AlphaBoundTest, ADiagonalShapeCutsTheCornersOfItsBox) {
    // A diagonal from the upper left to the lower right: its box is the whole grid, but the
    // u - v sides keep the two empty corners out.
    const TTexelBound bound = BoundOf({"#...", ".#..", "..#.", "...#"}, 0);
    EXPECT_TRUE(Inside(bound, 0.1f, 0.1f));
    EXPECT_TRUE(Inside(bound, 0.9f, 0.9f));
    EXPECT_FALSE(Inside(bound, 0.9f, 0.1f));
    EXPECT_FALSE(Inside(bound, 0.1f, 0.9f));
}

TEST(AlphaBoundTest, AnEmptyGridHasNoBound) {
    EXPECT_TRUE(BoundOf({"...", "..."}, 1).Empty);
    EXPECT_TRUE(AlphaBound(nullptr, 4, 4, 1, 4, 0).Empty);
    TTexelBound sum;
    sum.Add(BoundOf({"...", "..."}, 0));
    EXPECT_TRUE(sum.Empty);
    sum.Add(BoundOf({"#..", "..."}, 0));
    sum.Add(BoundOf({"...", "..#"}, 0));
    EXPECT_TRUE(Inside(sum, 0.1f, 0.1f));
    EXPECT_TRUE(Inside(sum, 0.9f, 0.9f));
}

TEST(AlphaBoundTest, TexelsBelowTheLeastAlphaDoNotCount) {
    const uint8_t alpha[] = {10, 40, 200, 40};
    const TTexelBound strong = AlphaBound(alpha, 4, 1, 1, 4, 0, 100);
    EXPECT_FLOAT_EQ(strong.Low[0], 0.5f);
    EXPECT_FLOAT_EQ(strong.High[0], 0.75f);
    EXPECT_FLOAT_EQ(AlphaBound(alpha, 4, 1, 1, 4, 0, 0).Low[0], 0) << "0 counts as 1";
    EXPECT_TRUE(AlphaBound(alpha, 4, 1, 1, 4, 0, 201).Empty);
}

TEST(LeastPassingAlphaTest, ThePowerOfTwoBelowTheWeakestTexelThatPasses) {
    struct TCase {
        uint32_t Reference;
        uint8_t VertexAlpha, Least;
    };
    const TCase cases[] = {
        {8, 255, 4},     // texels from 7.5 pass: 4 is the power of two below 6.5
        {8, 80, 16},     // from 23.9
        {8, 48, 32},     // from 39.8
        {8, 8, 128},     // from 239: capped at the highest power of two
        {1, 255, 1},     // from 0.5: every texel with some alpha
        {0, 255, 0},     // everything passes
        {300, 255, 128}, // a reference above a byte tests as 255
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LeastPassingAlpha(c.Reference, c.VertexAlpha), c.Least)
            << c.Reference << " at vertex alpha " << int(c.VertexAlpha);
    // At vertex alpha 0 nothing passes; whatever it answers must still hold the opaque texels.
    EXPECT_GE(LeastPassingAlpha(8, 0), 1);
}

// Twice the signed area: positive when the corners run the way of the rectangle's listing.
float Area(const std::vector<D3DXVECTOR2>& P) {
    float sum = 0;
    for (size_t i = 0; i < P.size(); ++i) {
        const D3DXVECTOR2 &a = P[i], &b = P[(i + 1) % P.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

TEST(BoundPolygonTest, CutsTheRectangleToTheBound) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Rows;
        float Area; // twice the polygon's area
        size_t Corners;
    };
    const TCase cases[] = {
        {"everything visible keeps the rectangle", {"##", "##"}, 2, 4},
        {"one quarter", {"#.", ".."}, 0.5f, 4},
        {"a plus cuts all four corners", {".#.", "###", ".#."}, 2 * (1 - 4 * (1.0f / 18)), 8},
        {"nothing visible, nothing drawn", {"..", ".."}, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTexelBound bound = BoundOf(c.Rows, 0);
        const std::vector<D3DXVECTOR2> polygon = BoundPolygon(bound, 0, 0, 1, 1);
        EXPECT_EQ(polygon.size(), c.Corners);
        EXPECT_NEAR(Area(polygon), c.Area, 1e-5);
        for (const D3DXVECTOR2& p : polygon)
            EXPECT_TRUE(Inside(bound, p.x, p.y) && p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1);
    }
}

TEST(BoundPolygonTest, StaysInsideTheQuadsOwnCell) {
    // The right half of the picture is visible; a quad showing its left half shows nothing.
    const TTexelBound bound = BoundOf({".#", ".#"}, 0);
    EXPECT_TRUE(BoundPolygon(bound, 0, 0, 0.5f, 1).empty());
    const std::vector<D3DXVECTOR2> right = BoundPolygon(bound, 0.5f, 0.5f, 1, 1);
    ASSERT_EQ(right.size(), 4u);
    EXPECT_NEAR(Area(right), 0.5f, 1e-6);
}

// A quad of Texels x Texels texels whose corners 0, 1, 2, 3 lie at the given pixels.
int32_t Level(float Texels, std::array<D3DXVECTOR2, 4> Screen) {
    const std::array<D3DXVECTOR2, 4> texel{D3DXVECTOR2(0, Texels), D3DXVECTOR2(0, 0),
                                           D3DXVECTOR2(Texels, Texels), D3DXVECTOR2(Texels, 0)};
    return CoarsestSampledLevel(Screen, texel);
}

std::array<D3DXVECTOR2, 4> Square(float Pixels) {
    return {D3DXVECTOR2(0, Pixels), D3DXVECTOR2(0, 0), D3DXVECTOR2(Pixels, Pixels), D3DXVECTOR2(Pixels, 0)};
}

TEST(CoarsestSampledLevelTest, FollowsTheTexelsPerPixelWithTwoLevelsToSpare) {
    EXPECT_EQ(Level(64, Square(64)), 2);  // one texel a pixel: level 0 and two more
    EXPECT_EQ(Level(64, Square(256)), 2); // magnified
    EXPECT_EQ(Level(64, Square(16)), 4);  // four texels a pixel: level 2
    EXPECT_EQ(Level(128, Square(20)), 4); // 6.4 texels a pixel: level 2.68
    // Squeezed to an eighth of its height on screen: the short side decides.
    EXPECT_EQ(Level(64, {D3DXVECTOR2(0, 8), D3DXVECTOR2(0, 0), D3DXVECTOR2(64, 8), D3DXVECTOR2(64, 0)}), 5);
    // Smaller at one end (perspective): the small, sheared end decides, at eight texels a
    // pixel across its narrowest direction.
    EXPECT_EQ(Level(64, {D3DXVECTOR2(0, 64), D3DXVECTOR2(0, 0), D3DXVECTOR2(16, 40), D3DXVECTOR2(16, 24)}),
              5);
}

TEST(CoarsestSampledLevelTest, AQuadWithoutExtentMayReadAnyLevel) {
    EXPECT_EQ(Level(64, Square(0)), -1);
    const float nan = std::nanf("");
    EXPECT_EQ(Level(64, {D3DXVECTOR2(nan, 0), D3DXVECTOR2(0, 0), D3DXVECTOR2(1, 1), D3DXVECTOR2(1, 0)}), -1);
    // Seen edge on: a line of pixels.
    EXPECT_EQ(Level(64, {D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 10), D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 10)}), -1);
}

class SpriteFootprintsTest : public testing::NullEngineTest {
protected:
    // An 8 x 8 picture with its mip levels, in Format, only texel (X, Y) of the largest
    // level and the texels under it in the smaller ones visible.
    IDirect3DTexture9* Picture(D3DFORMAT Format, UINT X, UINT Y) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(8, 8, 4, 0, Format, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
        for (UINT level = 0; texture && level < texture->GetLevelCount(); ++level) {
            D3DLOCKED_RECT locked{};
            EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), S_OK);
            const UINT size = 8 >> level;
            for (UINT y = 0; y < size; ++y) {
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
                for (UINT x = 0; x < size; ++x)
                    row[x] = (x == X >> level && y == Y >> level) ? 0xFF808080u : 0x00FFFFFFu;
            }
            texture->UnlockRect(level);
        }
        return texture;
    }
};

TEST_F(SpriteFootprintsTest, SmallerLevelsWidenTheBoundByTheirTexels) {
    IDirect3DTexture9* texture = Picture(D3DFMT_A8R8G8B8, 4, 4);
    ASSERT_NE(texture, nullptr);
    TSpriteFootprints footprints;
    // Level 0 alone: texel 4 with one texel around it, 3/8 .. 6/8.
    const TTexelBound* largest = footprints.Bound(texture, 0);
    ASSERT_NE(largest, nullptr);
    EXPECT_FLOAT_EQ(largest->Low[0], 3.0f / 8);
    EXPECT_FLOAT_EQ(largest->High[0], 6.0f / 8);
    // Down to level 1 (4 x 4): its texel 2 with one of its texels around, 1/4 .. 4/4.
    const TTexelBound* second = footprints.Bound(texture, 1);
    EXPECT_FLOAT_EQ(second->Low[0], 0.25f);
    EXPECT_FLOAT_EQ(second->High[0], 1.0f);
    // Past the last level and -1: all four levels; the 1 x 1 level covers everything.
    EXPECT_EQ(footprints.Bound(texture, 9), footprints.Bound(texture, -1));
    EXPECT_LE(footprints.Bound(texture, -1)->Low[0], -1.0f);
    texture->Release();
}

TEST_F(SpriteFootprintsTest, PicturesWithoutAnAlphaBytePerTexelCannotBeCut) {
    IDirect3DTexture9* texture = Picture(D3DFMT_X8R8G8B8, 1, 1);
    ASSERT_NE(texture, nullptr);
    TSpriteFootprints footprints;
    EXPECT_EQ(footprints.Bound(texture, 0), nullptr);
    EXPECT_EQ(footprints.Bound(nullptr, 0), nullptr);
    texture->Release();
}

TEST_F(SpriteFootprintsTest, KeepsThePicturesItReadUntilCleared) {
    IDirect3DTexture9* texture = Picture(D3DFMT_A8R8G8B8, 0, 0);
    ASSERT_NE(texture, nullptr);
    TSpriteFootprints footprints;
    ASSERT_NE(footprints.Bound(texture, 0), nullptr);
    ASSERT_NE(footprints.Bound(texture, 2), nullptr); // read once
    EXPECT_EQ(texture->Release(), 1u);                // the store's reference remains
    footprints.Clear();
}

} // namespace
} // namespace scene
