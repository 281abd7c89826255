/*
 * Checks texture layers on a terrain: masks are read from pictures, the grid is divided into
 * blocks, and each block gets a splat for the layers that cover it. AddLayer and GenerateBlocks
 * prepare this data, and Render draws it block by block. A recording null device stands in for the
 * graphics card, so the tests can look at the textures and states of each draw. Pictures are
 * written to the Textures folder of a temporary program folder, where the engine finds them by
 * name.
 */
#include "terrain_fixture.h"

#include "scene/scene_registration.h"
#include "scene/terrain/terrain_layers.h"

#include "engine/engine.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>

namespace scene::testing {
namespace {

using namespace d3d;

class TerrainLayersTest : public TerrainTest {
protected:
    TerrainLayersTest() {
        // The plane (0, 0, 0, 1) gives 1 for every point, so each block lies on its positive side
        // and no block is culled from the draw counts.
        engine.FrustumPlanes.fill(D3DXPLANE(0, 0, 0, 1));
        // The order matters: the folder is set and the picture written before GetTexture looks for
        // it there.
        os::SetProgramFolder(folder.Path());
        QDir().mkpath(QString::fromStdString(folder.Path() + "/Textures"));
        Picture("grass.bmp", 4, 4, [](int, int) { return 90; });
        base = engine.GetTexture("grass.bmp", false, vcl::TColor(0));
    }
    ~TerrainLayersTest() override { os::SetProgramFolder(""); }

    // A picture in Textures whose pixel (x, y), y = 0 on top, has the red value Red(x, y).
    void Picture(const char* Name, int32_t W, int32_t H,
                 const std::function<int32_t(int32_t, int32_t)>& Red) {
        HeightPicture(W, H, Red)->Image().save(QString::fromStdString(folder.Path() + "/Textures/" + Name),
                                               "BMP");
    }
    // Cells x Cells flat cells textured with the base texture.
    std::unique_ptr<TD3DTerrain> Flat(int32_t CellsX, int32_t CellsZ) {
        auto terrain = std::make_unique<TD3DTerrain>(D3DXVECTOR3(0, 0, 0), 5, 0);
        // The base texture repeats 2 times along x and 3 times along z, different numbers so that
        // swapped axes show up.
        EXPECT_TRUE(terrain->Generate(uint8_t(CellsX), uint8_t(CellsZ), 1, 1, base, 2, 3, false, 0));
        return terrain;
    }
    TNullDevice& Null() { return static_cast<TNullDevice&>(*device); }

    os::testing::TempFolder folder;
    int32_t base = -1;
};

TEST_F(TerrainLayersTest, MasksReadBottomUpWithNearBlackAndNearWhiteMadeExact) {
    const int32_t reds[] = {0, 14, 15, 220, 221, 255};
    // Picture row 1 is the bottom one and holds the test values; the top row is 128 throughout,
    // which reveals a mask read upside down.
    auto bitmap = HeightPicture(6, 2, [&](int32_t x, int32_t y) { return y == 1 ? reds[x] : 128; });
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    TTerrainLayer layer(3, identity, *bitmap);
    // Values below 15 become 0 and values above 220 become 255. The limits 15 and 220 themselves
    // are kept.
    const uint8_t expected[] = {0, 0, 15, 220, 255, 255};
    for (int32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(layer.GetMaskValue(x, 0), expected[x]) << "the bottom row is y = 0; x = " << x;
        EXPECT_EQ(layer.GetMaskValue(x, 1), 128);
    }
    // Outside the mask a read gives full coverage, whereas a write is refused.
    EXPECT_EQ(layer.GetMaskValue(6, 0), 255) << "outside";
    EXPECT_EQ(layer.GetMaskValue(0, -1), 255);
    EXPECT_FALSE(layer.SetMaskValue(0, 2, 1));
    // This write also prepares the smoothing check below, where the 1 is the only neighbour that
    // is not zero.
    EXPECT_TRUE(layer.SetMaskValue(0, 1, 1));
    // (0, 0) and its neighbours inside: 0, 1 above, 0 to the right: 1 / 3 rounds to 0.
    EXPECT_EQ(layer.GetSmoothedMaskValue(0, 0), 0);
    // 255 with 220, 255 and 128 around it: 858 / 4 = 214.5, rounded half to even.
    EXPECT_EQ(layer.GetSmoothedMaskValue(4, 0), 214);
}

TEST_F(TerrainLayersTest, BlocksAreAQuarterOfEachAxisAndOneBlockBelowFourCells) {
    struct Case {
        int32_t cells, blocks, cellsPerBlock;
    };
    // A block has a quarter of the cells, rounded down, and the number of blocks follows from
    // that: 15 / 4 gives 3 cells per block, and 15 / 3 gives 5 blocks. With 3 cells the quarter
    // would be 0, so one block takes them all.
    for (const Case& c : {Case{17, 4, 4}, Case{15, 5, 3}, Case{8, 4, 2}, Case{3, 1, 3}}) {
        SCOPED_TRACE(c.cells);
        auto terrain = Flat(c.cells, c.cells);
        ASSERT_TRUE(terrain->GenerateBlocks());
        ASSERT_EQ(terrain->Blocks.size(), size_t(c.blocks));
        ASSERT_EQ(terrain->Blocks[0].size(), size_t(c.blocks));
        const TTerrainBlock& last = *terrain->Blocks.back().back();
        EXPECT_EQ(last.CellsX, c.cellsPerBlock);
        EXPECT_EQ(last.StartX, (c.blocks - 1) * c.cellsPerBlock);
        EXPECT_EQ(terrain->LayerCount(), 1) << "the default layer";
    }
}

TEST_F(TerrainLayersTest, TheDefaultLayerDrawsEveryCellOnceOpaqueWithTheRepeatedBaseTexture) {
    auto terrain = Flat(8, 8);
    ASSERT_TRUE(terrain->GenerateBlocks());
    const TTerrainLayer& layer = *terrain->Layers[0];
    // The matrix holds repeats per cell: 2 repeats over 8 cells are 0.25 along the first axis, 3
    // over 8 are 0.375 along the second.
    EXPECT_FLOAT_EQ(layer.TextureMatrix._11, 2.0f / 8);
    EXPECT_FLOAT_EQ(layer.TextureMatrix._22, 3.0f / 8);
    // Earlier records are dropped so that only the draws of this Render are counted.
    Null().ClearRecords();
    device->BeginScene();
    terrain->Render();
    device->EndScene();
    ASSERT_EQ(Null().Draws.size(), 16u) << "one draw per block";
    UINT triangles = 0;
    for (const TDrawRecord& draw : Null().Draws) {
        triangles += draw.Call.PrimitiveCount;
        EXPECT_EQ(draw.State.Textures[0], engine.Textures[base]->Texture);
        EXPECT_EQ(draw.State.Textures[1], nullptr) << "layer 0 has no blend map";
        EXPECT_EQ(draw.State.StageState(0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_COUNT2));
        EXPECT_EQ(draw.State.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
        EXPECT_EQ(draw.State.SamplerState(1, D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_CLAMP)) << "no seams";
    }
    // Sixteen blocks of 2 x 2 cells draw 8 triangles each, 128 in all. A cell drawn twice or left
    // out would change the sum.
    EXPECT_EQ(triangles, 2u * 64);
}

TEST_F(TerrainLayersTest, ALayerBlendsWhereItsMaskCoversAndItsBlendMapHoldsTheMask) {
    auto terrain = Flat(4, 4);
    // The left half of the picture is covered; the grid's cells 0 and 1 along x.
    Picture("left.bmp", 8, 8, [](int32_t x, int32_t) { return x < 4 ? 200 : 0; });
    Picture("sand.bmp", 4, 4, [](int32_t, int32_t) { return 180; });
    ASSERT_TRUE(terrain->AddLayer("sand.bmp", "left.bmp"));
    // The count is already 2 before any blocks exist, because the default layer is there beneath
    // the added one.
    ASSERT_EQ(terrain->LayerCount(), 2);
    ASSERT_TRUE(terrain->GenerateBlocks());
    // Four cells give blocks of one cell, so block 0 lies under the covered half of the mask and
    // block 3 under the empty half.
    const TTerrainBlock& left = *terrain->Blocks[0][0];
    const TTerrainBlock& right = *terrain->Blocks[3][0];
    ASSERT_NE(left.Splats[1], nullptr);
    EXPECT_EQ(right.Splats[1], nullptr) << "no coverage, no splat";
    EXPECT_EQ(right.Coverage[1], 0);
    ASSERT_NE(left.Splats[1]->BlendMap, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(left.Splats[1]->BlendMap->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    const auto* row = static_cast<const uint16_t*>(locked.pBits);
    // 200 is 0xC8, and its upper nibble 0xC lands in the top four bits of the 16-bit texel.
    EXPECT_EQ(row[0], 0xC000) << "alpha: the upper nibble of 200, colour 0";
    EXPECT_EQ(row[14], 0xC000);
    // The texels may be read only while the map is locked, so the unlock follows the last use of
    // row.
    left.Splats[1]->BlendMap->UnlockRect(0);
    // A missing mask or texture adds no layer.
    EXPECT_FALSE(terrain->AddLayer("sand.bmp", "missing.bmp"));
    EXPECT_FALSE(terrain->AddLayer("missing.bmp", "left.bmp"));
    EXPECT_EQ(terrain->LayerCount(), 2);
}

TEST_F(TerrainLayersTest, AWhiteLayerEmptiesTheMasksBelowIt) {
    auto terrain = Flat(4, 4);
    Picture("white.bmp", 4, 4, [](int32_t, int32_t) { return 255; });
    ASSERT_TRUE(terrain->AddLayer("grass.bmp", "white.bmp"));
    // A mask value of 255 hides whatever lies below, so the default layer's own mask is set to 0
    // at every point.
    for (const auto& column : terrain->Layers[0]->Mask)
        for (uint8_t v : column)
            ASSERT_EQ(v, 0);
    ASSERT_TRUE(terrain->GenerateBlocks());
    EXPECT_EQ(terrain->Blocks[0][0]->Splats[0], nullptr) << "the hidden default layer has no splat";
    terrain->ClearLayers();
    EXPECT_EQ(terrain->LayerCount(), 0);
    EXPECT_TRUE(terrain->Blocks.empty());
}

TEST_F(TerrainLayersTest, ALayerTextureTheEngineDoesNotHoldIsSkippedWithALogLine) {
    auto terrain = Flat(4, 4);
    ASSERT_TRUE(terrain->GenerateBlocks());
    // The index is changed after the blocks are built, so it is Render that meets the unknown
    // texture. It must skip the layer and still return no error.
    terrain->Layers[0]->TextureIndex = 77;
    Null().ClearRecords();
    EXPECT_GE(terrain->Render(), 0);
    EXPECT_TRUE(Null().Draws.empty());
    EXPECT_NE(logged.find("does not hold"), std::string::npos) << logged;
}

TEST_F(TerrainLayersTest, BlockBoundsFollowTheTerrain) {
    RegisterObjectClasses();
    auto terrain = Flat(8, 8);
    ASSERT_TRUE(terrain->GenerateBlocks());
    terrain->SetPosition({10, 0, 0});
    terrain->UpdateMatrix();
    // With 8 cells a block is 2 cells wide, so block 1 starts at 2, and the terrain's position
    // moves that to 12.
    EXPECT_FLOAT_EQ(terrain->Blocks[1][0]->WorldBox.Min.x, 12);
    terrain->ShowBlockBounds(true);
    EXPECT_GE(terrain->Blocks[0][0]->BoundsObject, 0);
    terrain->ShowBlockBounds(false);
    // An index of -1 means that the block has no bounds object.
    EXPECT_EQ(terrain->Blocks[0][0]->BoundsObject, -1);
}

} // namespace
} // namespace scene::testing
