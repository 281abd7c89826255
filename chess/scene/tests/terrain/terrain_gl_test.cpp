// The board terrain drawn by the engine's frame on headless GL: its squares in their own
// textures, and a landscape of hills seen from above. ENGINE_SCREENSHOT_DIR keeps the frames.
#include "../gl_scene_fixture.h"
#include "terrain_fixture.h"

#include "scene/terrain/d3d_light.h"

#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <QDir>

#include <cmath>

namespace scene::testing {
namespace {

using namespace d3d;

// Both colours leave the alpha byte zero: Plain fills it in for the texture, and Near ignores it
// when a pixel is compared.
constexpr uint32_t kLight = 0xE0D0A0, kDark = 0x604020;

// Each test builds a terrain, hands it to the engine with Add, draws one frame and then reads the
// pixels at which chosen world points appear.
class TerrainGL : public GLSceneTest {
protected:
    // This colour stays wherever nothing is drawn; the hills test compares a pixel with it,
    // without the alpha byte.
    TerrainGL() : GLSceneTest(0xFF000040) {}

    // A one-colour texture of ARGB colour Colour.
    int32_t Plain(uint32_t Colour, const char* Name) {
        // Every texel has the same colour, so neither texture coordinates nor filtering can change
        // what a square should show.
        vcl::TBitmap bitmap(8, 8);
        bitmap.Image().fill(QColor::fromRgb(Colour | 0xFF000000));
        return engine->GetTextureFromBitmap(&bitmap, Name, false, 0, false, 0, -1);
    }
    // The raw pointer is taken before the move, because the engine owns the terrain afterwards and
    // the caller's unique_ptr is empty. Tests therefore go on with the returned pointer.
    TD3DTerrain* Add(std::unique_ptr<TD3DTerrain> Terrain, bool Lit) {
        TD3DTerrain* t = Terrain.get();
        t->SetLighting(Lit);
        engine->Terrains.Append(std::move(Terrain));
        return t;
    }
    // A white sun from the upper left, with some ambient light.
    void Sun() {
        auto* sun = static_cast<TD3DLight*>(engine->LightObjects[engine->CreateLight("sun")]);
        // A fatal assertion in a helper leaves only the helper, so the calling test would still go
        // on to its frame.
        ASSERT_NE(sun, nullptr);
        sun->Light.Type = D3DLIGHT_DIRECTIONAL;
        // This is the way the light travels: towards +x, down and towards +z. Slopes that face -x
        // and -z are therefore the bright ones.
        sun->Direction = D3DXVECTOR3(0.6f, -0.6f, 0.5f);
        sun->SetDiffuse({1, 1, 1, 1});
        sun->SetAmbient({0.35f, 0.35f, 0.35f, 1});
        sun->SetLight();
        // 0x59 is 89, and 89 / 255 is about 0.35. This global ambient term is added to the ambient
        // part of the light itself.
        engine->Device->SetRenderState(D3DRS_AMBIENT, 0xFF595959);
    }
    static bool Near(uint32_t A, uint32_t B) {
        // Blue, green and red are compared one by one, each with a tolerance of 12: 0xE0 matches
        // 0xD4 but not 0xD3. The casts to int keep the difference from wrapping round below zero.
        for (int shift : {0, 8, 16})
            if (std::abs(int(A >> shift & 0xFF) - int(B >> shift & 0xFF)) > 12)
                return false;
        return true;
    }
};

TEST_F(TerrainGL, TheBoardShowsItsSquaresInTheirTextures) {
    ASSERT_TRUE(engine->DeviceReady);
    auto board = std::make_unique<TD3DTerrain>(D3DXVECTOR3(0, 0, 0), 3, 0);
    auto picture = HeightPicture(8, 8, [](int32_t, int32_t) { return 0; });
    // Eight explicit cells over eight pixels at scale 1 give squares of side 1, and centring puts
    // the board at -4 to 4 on both axes.
    ASSERT_TRUE(board->BuildFromHeightMap(picture.get(), -1, 1, 1, 0, 1, 1, 8, 8, true, true));
    const int32_t light = Plain(kLight, "light"), dark = Plain(kDark, "dark");
    ASSERT_GE(light, 0);
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t row = 0; row < 8; ++row)
            board->SetCellTextures({i, row}, -1, (i + row) % 2 ? dark : light, -1, -1, -1, -1, 0);
    board->EnableCellSort();
    TD3DTerrain* t = Add(std::move(board), false);
    Frame({0, 27.4f, -21.8f}, {0.9f, 0, 0}, "terrain_board.png");
    // The samples take a corner, its neighbour of the other colour, two adjacent squares in the
    // middle and the opposite corner. A shifted or mirrored board would swap the colours of at
    // least some.
    for (auto [i, row] : {std::pair{0, 0}, {1, 0}, {3, 4}, {4, 4}, {7, 7}}) {
        const uint32_t expected = (i + row) % 2 ? kDark : kLight;
        EXPECT_TRUE(Near(At(t->CellPoint({i, row}, 1)), expected))
            << i << "," << row << ": " << std::hex << At(t->CellPoint({i, row}, 1));
    }
    EXPECT_TRUE(t->CellBatches.empty()) << "the fixed pipeline draws square by square";
}

TEST_F(TerrainGL, HillsAreDrawnWithTheTerrainTexture) {
    ASSERT_TRUE(engine->DeviceReady);
    auto hills = std::make_unique<TD3DTerrain>(D3DXVECTOR3(0, -2, 0), 5, 0);
    // The red values stay between 10 and 70. With a height factor of 0.05 and the position at y =
    // -2, the ground lies between -1.5 and 1.5.
    auto picture = HeightPicture(33, 33, [](int32_t x, int32_t y) {
        return int32_t(40 + 30 * std::sin(x / 4.0) * std::cos(y / 5.0));
    });
    ASSERT_TRUE(hills->BuildFromHeightMap(picture.get(), Plain(0x40A040, "grass"), 4, 4, 0.05f, 0.5f, 0.5f, 2,
                                          2, false, true));
    hills->BuildQuadTree(2, false);
    TD3DTerrain* t = Add(std::move(hills), true);
    Sun();
    Frame({0, 20.6f, -56.4f}, {0.35f, 0, 0}, "terrain_hills.png");
    float h = 0;
    // The pixel is looked up by projecting a world point, so the point has to lie on the ground;
    // with a guessed height another spot would be read.
    ASSERT_TRUE(t->GetHeight(h, 1, 1));
    // Lit: green, brighter on the slopes facing the sun than on those turned away.
    const uint32_t c = At({1, h, 1});
    // White light scales the three channels of 0x40A040 alike, so green stays the largest however
    // steep the slope is.
    EXPECT_GT(c >> 8 & 0xFF, c >> 16 & 0xFF);
    EXPECT_GT(c >> 8 & 0xFF, c & 0xFF);
    // The centred grid reaches at most 33 x 0.5 / 2 = 8.25 along z. The line of sight to this
    // point is still about 5 high there, well above the hills.
    EXPECT_EQ(At({0, 4, 12}), 0x000040u) << "the clear colour beyond the far edge";
}

// Lit by a white ambient light only, a square shows its texture times its material.
TEST_F(TerrainGL, SquaresShowTextureTimesMaterialAndTheMarkedSquareItsMark) {
    ASSERT_TRUE(engine->DeviceReady);
    auto board = std::make_unique<TD3DTerrain>(D3DXVECTOR3(0, 0, 0), 3, 0);
    auto picture = HeightPicture(8, 8, [](int32_t, int32_t) { return 0; });
    ASSERT_TRUE(board->BuildFromHeightMap(picture.get(), -1, 1, 1, 0, 1, 1, 8, 8, true, true));
    const int32_t light = Plain(kLight, "light"), dark = Plain(kDark, "dark");
    D3DMATERIAL9 reddish{};
    // Only the ambient part shows in this frame, since no light is created and the device's
    // ambient colour is full white.
    reddish.Diffuse = reddish.Ambient = {1, 0.5f, 0.5f, 1};
    const int32_t tint = engine->CreateMaterial("reddish", reddish);
    ASSERT_GE(tint, 0);
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t row = 0; row < 8; ++row) {
            // Odd squares get the tint and the dark texture, even squares no material and the
            // light texture.
            const bool odd = (i + row) % 2;
            board->SetCellTextures({i, row}, odd ? tint : -1, odd ? dark : light, -1, -1, -1, -1, 0);
        }
    // Square (2, 5) is odd, so it already has the tint. The expected colour below is the dark
    // texture times the mark alone, which shows that the mark replaces the square's material.
    board->MarkCell({2, 5});
    board->EnableCellSort();
    TD3DTerrain* t = Add(std::move(board), true);
    engine->Device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    Frame({0, 27.4f, -21.8f}, {0.9f, 0, 0}, "terrain_board_materials.png");
    // Each channel is scaled and cut to a whole number: kDark 0x604020 times (1, 0.5, 0.5) gives
    // 0x602010.
    auto scaled = [](uint32_t C, float R, float G, float B) {
        return uint32_t(float(C >> 16 & 0xFF) * R) << 16 | uint32_t(float(C >> 8 & 0xFF) * G) << 8 |
               uint32_t(float(C & 0xFF) * B);
    };
    // The mark's colour is read from the terrain, so the expectation follows it when the mark
    // material changes.
    const D3DCOLORVALUE mark = t->MarkMaterial.Ambient;
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t row = 0; row < 8; ++row) {
            const bool odd = (i + row) % 2;
            uint32_t expected = odd ? scaled(kDark, 1, 0.5f, 0.5f) : kLight;
            if (i == 2 && row == 5)
                expected = scaled(odd ? kDark : kLight, mark.r, mark.g, mark.b);
            const uint32_t seen = At(t->CellPoint({i, row}, 1));
            EXPECT_TRUE(Near(seen, expected))
                << i << "," << row << ": " << std::hex << seen << " not " << expected;
        }
}

TEST_F(TerrainGL, ALayerBlendsOverTheBaseWhereItsMaskCovers) {
    ASSERT_TRUE(engine->DeviceReady);
    os::testing::TempFolder folder;
    os::SetProgramFolder(folder.Path());
    QDir().mkpath(QString::fromStdString(folder.Path() + "/Textures"));
    // White on the left (smallest x), black on the right, a grey seam between.
    HeightPicture(16, 16, [](int32_t x, int32_t) { return x < 7   ? 255
                                                          : x < 9 ? 128
                                                                  : 0; })
        ->Image()
        .save(QString::fromStdString(folder.Path() + "/Textures/mask.bmp"), "BMP");
    auto ground = std::make_unique<TD3DTerrain>(D3DXVECTOR3(0, 0, 0), 5, 0);
    auto picture = HeightPicture(9, 9, [](int32_t, int32_t) { return 0; });
    ASSERT_TRUE(
        ground->BuildFromHeightMap(picture.get(), Plain(0xC03020, "red"), 1, 1, 0, 1, 1, 1, 1, false, true));
    // The returned index is not needed: AddLayer finds the texture by the name it was registered
    // under.
    Plain(0x30B040, "green");
    ASSERT_TRUE(ground->AddLayer("green", "mask.bmp"));
    ASSERT_TRUE(ground->GenerateBlocks());
    TD3DTerrain* t = Add(std::move(ground), false);
    Frame({0, 16, -8}, {1.1f, 0, 0}, "terrain_layers.png");
    EXPECT_TRUE(Near(At({-2, 0, 0}), 0x30B040)) << std::hex << At({-2, 0, 0});
    EXPECT_TRUE(Near(At({2, 0, 0}), 0xC03020)) << std::hex << At({2, 0, 0});
    const uint32_t seam = At({0, 0, 0});
    // Red and green each mix to about half: red (0xC0 + 0x30) / 2 = 0x78, green (0x30 + 0xB0) / 2
    // = 0x70. Unblended, one of the two would be only 0x30 and miss the limit of 0x40.
    EXPECT_GT(seam >> 16 & 0xFF, 0x40u) << "half of each: " << std::hex << seam;
    EXPECT_GT(seam >> 8 & 0xFF, 0x40u) << std::hex << seam;
    EXPECT_EQ(t->LayerCount(), 2);
    os::SetProgramFolder("");
}

} // namespace
} // namespace scene::testing
