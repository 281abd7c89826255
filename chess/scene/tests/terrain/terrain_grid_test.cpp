/*
 * Checks how a terrain's grid is laid out: vertices, indices, cells, bounds, texture coordinates
 * and stored heights. Grids come from a height picture through BuildFromHeightMap, from plain
 * numbers through Generate, or from the engine's factories, and the tests compare the resulting
 * arrays with values worked out by hand. Two directions matter throughout: vertex j grows with z,
 * while cell rows and picture rows count from the other end. Later calls such as SetHeightFactor,
 * SetCentered or a second Generate work on the built grid and must keep its bounds in step.
 * Refused input has to return false or -1.
 */
#include "terrain_fixture.h"

#include "scene/scene_registration.h"

#include "engine/scene_factories.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace scene::testing {
namespace {

using engine::D3DXVECTOR3;

TEST_F(TerrainTest, TheBoardIsEightByEightFlatSquaresWithRowZeroAtTheLargestZ) {
    auto board = Board();
    // Eight squares need nine vertices along each axis, 9 x 9 = 81. Each square takes two
    // triangles of three indices, 64 x 6 = 384.
    EXPECT_EQ(board->VertexCount, 81);
    EXPECT_EQ(board->IndexCount, 384);
    ASSERT_EQ(board->CellsX, 8);
    ASSERT_EQ(board->CellsZ, 8);
    EXPECT_FLOAT_EQ(board->CellSizeX, 2.7f);
    for (const TTerrainVertex& v : board->Vertices) {
        EXPECT_EQ(v.Position.y, 0);
        EXPECT_EQ(v.Normal, D3DXVECTOR3(0, 1, 0));
    }
    // Cell (0, 0) is the grid square i = 0, j = 7.
    const TTerrainCell& corner = board->Cells[0][0];
    // Squares are numbered i * 8 + j with six indices each, so square (0, 7) has sequence 7 and
    // starts at index 42.
    EXPECT_EQ(corner.FirstIndex, 6 * 7);
    EXPECT_EQ(corner.Sequence, 7);
    EXPECT_FLOAT_EQ(corner.LocalBox.Min.z, 7 * 2.7f);
    EXPECT_FLOAT_EQ(corner.LocalBox.Max.x, 2.7f);
    // Centred: the position is the corner, half the board left of and behind the origin.
    EXPECT_FLOAT_EQ(board->Position.x, -4 * 2.7f);
    EXPECT_FLOAT_EQ(board->Position.z, -4 * 2.7f);
    EXPECT_FLOAT_EQ(board->WorldBox.Max.x, 4 * 2.7f);
    EXPECT_EQ(board->Info.Group, 3);
}

TEST_F(TerrainTest, IndicesFormTwoTrianglesPerSquareAndCornersAreAStrip) {
    auto board = Board();
    const int32_t i = 2, j = 5;
    auto v = [&](int32_t a, int32_t b) { return uint32_t(board->VertexIndex(a, b)); };
    // Square (2, 5) is number 2 * 8 + 5 = 21, so its block begins at index 126.
    const uint32_t* block = &board->Indices[size_t(6 * (i * 8 + j))];
    // Both triangles share the diagonal from (i, j + 1) to (i + 1, j). Height queries split a
    // square along the same line, so a change here would part the drawn ground from the computed
    // one.
    const uint32_t expected[6] = {v(i, j + 1), v(i + 1, j),     v(i, j),
                                  v(i, j + 1), v(i + 1, j + 1), v(i + 1, j)};
    EXPECT_TRUE(std::equal(block, block + 6, expected));
    // Cell rows run against j: with j = 5 the row is 7 - 5 = 2.
    const TTerrainCell& cell = board->Cells[size_t(i)][size_t(7 - j)];
    EXPECT_EQ(cell.MinVertex, int32_t(v(i, j)));
    EXPECT_EQ(cell.MaxVertex, int32_t(v(i + 1, j + 1)));
    EXPECT_EQ(cell.Corners[0].Position, board->Vertices[v(i, j)].Position);
    EXPECT_EQ(cell.Corners[3].Position, board->Vertices[v(i + 1, j + 1)].Position);
    // VertexIndex clamps to the grid.
    EXPECT_EQ(board->VertexIndex(20, 20), board->VertexIndex(8, 8));
}

TEST_F(TerrainTest, APictureSampledEveryFourthPixelStartsAtTheBottomRow) {
    TD3DTerrain terrain({0, 0, 0}, 5, 0);
    auto picture = HeightPicture(64, 64, [](int32_t x, int32_t y) { return x + 2 * y; });
    ASSERT_TRUE(terrain.BuildFromHeightMap(picture.get(), -1, 10, 10, 0.5f, 0.8f, 1.0f, 4, 4, false, false));
    // Sampling 64 pixels at every fourth gives 16 vertices and therefore 15 cells along each axis.
    EXPECT_EQ(terrain.CellsX, 15);
    EXPECT_EQ(terrain.CellsZ, 15);
    EXPECT_FLOAT_EQ(terrain.CellSizeX, 4 * 0.8f);
    EXPECT_FLOAT_EQ(terrain.CellSizeZ, 4.0f);
    // The extent counts all 64 pixels, 51.2, although the 15 cells of 3.2 cover only 48.
    EXPECT_FLOAT_EQ(terrain.ExtentX, 64 * 0.8f);
    // Vertex (i, j) reads pixel (4i, 63 - 4j), red only.
    for (auto [i, j] : {std::pair{0, 0}, {0, 1}, {3, 2}, {15, 15}}) {
        // For vertex (3, 2) this is pixel (12, 55) with red 12 + 110 = 122, which a factor of 0.5
        // turns into a height of 61.
        const float red = float(4 * i + 2 * (63 - 4 * j));
        EXPECT_FLOAT_EQ(terrain.Vertices[size_t(terrain.VertexIndex(i, j))].Position.y, 0.5f * red)
            << i << "," << j;
    }
    EXPECT_EQ(terrain.Heights.size(), 64u);
    // The stored heights are unscaled, cover every pixel and are indexed by picture x and y with
    // the top row at 0. Vertices, by contrast, start at the bottom row.
    EXPECT_EQ(terrain.Heights[5][9], float(5 + 18));
}

TEST_F(TerrainTest, ExplicitCellsSampleTheWholePictureEdgeToEdge) {
    TD3DTerrain terrain({0, 0, 0}, 5, 0);
    auto picture = HeightPicture(9, 5, [](int32_t x, int32_t y) { return 10 * x + y; });
    ASSERT_TRUE(terrain.BuildFromHeightMap(picture.get(), -1, 1, 1, 1, 1, 1, 2, 2, true, false));
    // i = 1 of 2 reads x = Round(8 / 2) = 4; j = 1 reads y = 4 - Round(4 / 2) = 2.
    EXPECT_FLOAT_EQ(terrain.Vertices[size_t(terrain.VertexIndex(1, 1))].Position.y, 42);
    // Vertex (2, 0) is the right end of the bottom row: pixel (8, 4), red 84.
    EXPECT_FLOAT_EQ(terrain.Vertices[size_t(terrain.VertexIndex(2, 0))].Position.y, 84);
    // The cell size divides the pixel count, 9 / 2 = 4.5, not the distance of 8 between the
    // outermost samples.
    EXPECT_FLOAT_EQ(terrain.CellSizeX, 4.5f);
}

TEST_F(TerrainTest, CentringMovesOnceAndUncentringMovesBack) {
    TD3DTerrain terrain({10, 1, 20}, 5, 0);
    // The uint8_t casts select the overload that takes whole cell numbers and a bool; plain floats
    // would reach the engine's own signature, which is tested further down.
    ASSERT_TRUE(terrain.Generate(uint8_t(4), uint8_t(2), 1.0f, 3.0f, -1, 1.0f, 1.0f, false, 0.0f));
    terrain.SetCentered(true);
    // The repeated call must not move the terrain again.
    terrain.SetCentered(true);
    // The grid is 4 x 1 wide and 2 x 3 deep, so centring subtracts 2 from x and 3 from z: (10, 20)
    // becomes (8, 17).
    EXPECT_EQ(terrain.Position, D3DXVECTOR3(8, 1, 17));
    EXPECT_EQ(terrain.WorldBox.Min, D3DXVECTOR3(8, 1, 17));
    terrain.SetCentered(false);
    EXPECT_EQ(terrain.Position, D3DXVECTOR3(10, 1, 20));
}

TEST_F(TerrainTest, HeightFactorScalesHeightsAndAFlatGridStaysFlat) {
    auto flat = Board();
    flat->SetHeightFactor(2.0f);
    for (const TTerrainVertex& v : flat->Vertices)
        EXPECT_EQ(v.Position.y, 0);

    auto hills = Grid(2, 1.0f, {0, 0, 0}, 0.5f, [](int32_t x, int32_t) { return 10 * x; });
    hills->SetHeightFactor(1.5f);
    // The new factor replaces the old one and is applied to the stored red value: 20 x 1.5 = 30.
    // Scaling the existing height of 10 would give 15.
    EXPECT_FLOAT_EQ(hills->Vertices[size_t(hills->VertexIndex(2, 0))].Position.y, 30);
    EXPECT_FLOAT_EQ(hills->WorldBox.Max.y, 30) << "the bounds follow the heights";
}

TEST_F(TerrainTest, GenerateIsFlatWithoutAPictureAndASmallerGridShrinksTheBox) {
    TD3DTerrain terrain({0, 0, 0}, 5, 0);
    ASSERT_TRUE(terrain.Generate(uint8_t(6), uint8_t(6), 2.0f, 2.0f, -1, 1.0f, 1.0f, false, 1.0f));
    for (const TTerrainVertex& v : terrain.Vertices)
        EXPECT_EQ(v.Position.y, 0);
    EXPECT_FLOAT_EQ(terrain.LocalBox.Max.x, 12);
    // The same terrain is built a second time with fewer cells. Its box has to start afresh,
    // because merging it with the old one would keep the width of 12.
    ASSERT_TRUE(terrain.Generate(uint8_t(2), uint8_t(3), 1.0f, 1.0f, -1, 1.0f, 1.0f, false, 1.0f));
    EXPECT_FLOAT_EQ(terrain.LocalBox.Max.x, 2);
    EXPECT_FLOAT_EQ(terrain.LocalBox.Max.z, 3);
    EXPECT_EQ(terrain.Cells.size(), 2u);
    // Generated texture coordinates run downwards in v.
    EXPECT_FLOAT_EQ(terrain.Vertices[size_t(terrain.VertexIndex(0, 3))].Tv, 0);
}

TEST_F(TerrainTest, GenerateReadsTheStoredHeightsWhereTheyReach) {
    auto terrain = Grid(2, 1.0f, {0, 0, 0}, 1.0f, [](int32_t x, int32_t y) { return 10 * x + y; });
    // Generate takes no picture; it uses the heights the earlier build left in the terrain and
    // applies its own factor of 2.
    ASSERT_TRUE(terrain->Generate(uint8_t(4), uint8_t(1), 1.0f, 1.0f, -1, 1.0f, 1.0f, false, 2.0f));
    // Heights[x][z] x 2 for x, z inside the 3 x 3 picture, 0 beyond.
    EXPECT_FLOAT_EQ(terrain->Vertices[size_t(terrain->VertexIndex(2, 1))].Position.y, 2 * 21);
    EXPECT_EQ(terrain->Vertices[size_t(terrain->VertexIndex(3, 1))].Position.y, 0);
}

TEST_F(TerrainTest, ABuildThatGivesNoCellIsRefusedAndLogged) {
    auto picture = HeightPicture(4, 4, [](int32_t, int32_t) { return 0; });
    vcl::TBitmap empty;
    struct Case {
        vcl::TBitmap* Picture;
        int32_t GridX, GridZ;
        bool Explicit;
    };
    // In order: a grid of no cells, a step as wide as the picture so that one sample and no cell
    // results, a negative step, an empty bitmap and a null picture.
    for (const Case& c :
         {Case{picture.get(), 0, 4, true}, Case{picture.get(), 4, 4, false},
          Case{picture.get(), 2, -1, false}, Case{&empty, 1, 1, true}, Case{nullptr, 1, 1, true}}) {
        // A new terrain and an emptied log for each case make sure that neither the vertex count
        // nor the message is left over from the case before.
        TD3DTerrain terrain({0, 0, 0}, 5, 0);
        logged.clear();
        EXPECT_FALSE(
            terrain.BuildFromHeightMap(c.Picture, -1, 1, 1, 1, 1, 1, c.GridX, c.GridZ, c.Explicit, true));
        EXPECT_NE(logged.find("refused"), std::string::npos);
        EXPECT_EQ(terrain.VertexCount, 0);
    }
    TD3DTerrain terrain({0, 0, 0}, 5, 0);
    EXPECT_FALSE(terrain.Generate(uint8_t(0), uint8_t(3), 1.0f, 1.0f, -1, 1.0f, 1.0f, false, 1.0f));
    EXPECT_FALSE(terrain.Generate(uint8_t(3), uint8_t(3), 0.0f, 1.0f, -1, 1.0f, 1.0f, false, 1.0f));
    // The engine's numbers: no cells, a size that is not a number, an endless size.
    EXPECT_FALSE(terrain.Generate(-2.0f, 3.0f, 1.0f, 1.0f, -1, 1.0f, 1.0f, 0.0f, 1.0f));
    // NaN compares false with everything, so a plain test for a size of zero or less would let it
    // through.
    EXPECT_FALSE(terrain.Generate(3.0f, 3.0f, std::nanf(""), 1.0f, -1, 1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(terrain.Generate(3.0f, 3.0f, 1.0f, INFINITY, -1, 1.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(TerrainTest, GetVertexOutOfRangeLogsAndGivesAZeroVertex) {
    auto board = Board();
    // The vertex starts with real contents, so the zeros below can only have been written by
    // GetVertex.
    TTerrainVertex v = board->Vertices[3];
    board->GetVertex(81, v);
    EXPECT_EQ(v.Position, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(v.Color, 0u);
    EXPECT_NE(logged.find("TD3DTerrain.GetVertex: iIndex out of range"), std::string::npos);
    // With 81 vertices, 80 is the last valid index and 81 the first refused one.
    board->GetVertex(80, v);
    EXPECT_EQ(v.Position, board->Vertices[80].Position);
}

TEST_F(TerrainTest, TextureRepeatRewritesTheGridCoordinates) {
    auto board = Board();
    board->SetTextureRepeat(4, 2);
    const TTerrainVertex& v = board->Vertices[size_t(board->VertexIndex(2, 6))];
    // For i = 2 a repeat of 4 gives 4 x 2 / 8 = 1. For j = 6 a repeat of 2 gives v = 1 - 0.75 x 2
    // = -0.5, so v may leave the range 0 to 1.
    EXPECT_FLOAT_EQ(v.Tu, 4 * 2 / 8.0f);
    EXPECT_FLOAT_EQ(v.Tv, 1 - 6 / 8.0f * 2);
    // The second pair does not follow the repeat: here it equals i = 2 and 8 - j = 2.
    EXPECT_FLOAT_EQ(v.Tu2, 2);
    EXPECT_FLOAT_EQ(v.Tv2, 2);
}

TEST_F(TerrainTest, AnUnbuiltTerrainAnswersNeutrally) {
    // No grid exists yet. Queries must answer false or a default value, and the calls that build
    // or change something must return without creating a tree or a sort list.
    TD3DTerrain empty({1, 2, 3}, 5, 0);
    EXPECT_EQ(empty.CellAt(1, 3), TPos{});
    float h = 7;
    EXPECT_FALSE(empty.GetHeight(h, 1, 3));
    float distance = 0;
    D3DXVECTOR3 hit;
    int32_t x = 0, y = 0;
    EXPECT_FALSE(empty.IntersectRay({1, 9, 3}, {1, -9, 3}, distance, hit, x, y));
    empty.BuildQuadTree(2, false);
    EXPECT_FALSE(empty.QuadTree);
    empty.SetTextureRepeat(2, 2);
    empty.MarkCell({0, 0});
    empty.BuildCellSortList();
    EXPECT_TRUE(empty.CellSortList.empty());
    EXPECT_EQ(empty.Render(), 0);
}

TEST(TerrainWithoutDevice, UpdateCellsLogsWhatItCaughtAndKeepsTheGeometry) {
    std::string logged;
    // The sink captures a local string by reference, so it has to be taken out again before the
    // test ends.
    os::SetLogSink([&](std::string_view line) { logged += std::string(line) + "\n"; });
    TD3DTerrain terrain({0, 0, 0}, 5, 0);
    // A failing vertex buffer does not fail the build: the grid in memory is complete and Generate
    // still returns true.
    EXPECT_TRUE(terrain.Generate(uint8_t(2), uint8_t(2), 1.0f, 1.0f, -1, 1.0f, 1.0f, false, 1.0f));
    os::SetLogSink({});
    EXPECT_NE(logged.find("Create Vertexbuffer for Terrain failed"), std::string::npos);
    // Cell [1][1] of a 2 x 2 grid is square i = 1, j = 0. Its last corner is vertex (2, 1), at x =
    // 2 and z = 1.
    EXPECT_EQ(terrain.Cells[1][1].Corners[3].Position, D3DXVECTOR3(2, 0, 1));
    EXPECT_TRUE(terrain.IndexListDirty);
}

// The engine's factories build terrains through the creation table.
class TerrainFactoryTest : public TerrainTest {
protected:
    TerrainFactoryTest() {
        // The classes have to be registered before a test calls a factory, since the engine looks
        // them up to create a terrain.
        RegisterTerrainClasses();
        os::SetProgramFolder(folder.Path());
    }
    // The program folder is put back here, before the temporary folder is destroyed as a member.
    ~TerrainFactoryTest() override { os::SetProgramFolder(""); }
    // Gives null when the engine's entry is not this terrain class, which the tests check before
    // using it.
    TD3DTerrain* Made(int32_t Index) { return dynamic_cast<TD3DTerrain*>(engine.Terrains[Index]); }

    os::testing::TempFolder folder;
};

TEST_F(TerrainFactoryTest, CreateTerrainGeneratesAGridAndRefusesAnEmptyOne) {
    const int32_t index = engine.CreateTerrain("", {1, 2, 3}, 4, 3, 0.5f, 2.0f, 1, 1, 0, 7);
    ASSERT_GE(index, 0);
    TD3DTerrain* terrain = Made(index);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->CellsX, 4);
    EXPECT_EQ(terrain->CellsZ, 3);
    EXPECT_FLOAT_EQ(terrain->CellSizeZ, 2.0f);
    EXPECT_EQ(terrain->Info.Group, 7);
    EXPECT_FALSE(terrain->Centred);
    EXPECT_FLOAT_EQ(terrain->HeightFactor, 1.0f);
    // A terrain with no cells along x is refused, and the factory reports it as index -1.
    EXPECT_EQ(engine.CreateTerrain("", {0, 0, 0}, 0, 3, 1, 1, 1, 1, 0, 5), -1);
}

TEST_F(TerrainFactoryTest, CreateTerrainFromHeightMapReadsThePicture) {
    auto picture = HeightPicture(8, 8, [](int32_t, int32_t y) { return y; });
    folder.Add("Textures/h2.bmp");
    picture->SaveToFile(folder.Path() + "/Textures/h2.bmp");
    // HeightFactor, ScaleX, ScaleZ, GridX, GridZ, RepeatU, RepeatV, ExplicitCells, Centred, Group.
    const int32_t index =
        engine.CreateTerrainFromHeightMap("h2.bmp", "", {0, 0, 0}, 1, 2, 2, 8, 8, 1, 1, 1, 1, 3);
    ASSERT_GE(index, 0);
    TD3DTerrain* terrain = Made(index);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->CellsX, 8);
    EXPECT_TRUE(terrain->Centred);
    // Eight pixels at a scale of 2 make a width of 16.
    EXPECT_FLOAT_EQ(terrain->ExtentX, 16);
    EXPECT_FLOAT_EQ(terrain->Vertices[size_t(terrain->VertexIndex(0, 8))].Position.y, 0) << "the top row";
    EXPECT_FLOAT_EQ(terrain->Vertices[size_t(terrain->VertexIndex(0, 0))].Position.y, 7) << "the bottom row";
}

} // namespace
} // namespace scene::testing
