/*
 * Checks which cells a terrain lists for drawing and how it groups them. The first fixture works
 * on an 8 x 8 board centred on the origin, the second on a 20 x 20 grid split into patches. A test
 * moves a frustum plane, builds the visible index list, reads the index buffer back and maps each
 * run of six indices to its cell. Nodes of a quad tree can overlap, so the InList flag of a cell
 * keeps it from being listed twice, and BuildCellDrawList clears the flags again. Later tests
 * follow the sort list into batches, the ranges of the cell index buffer that share one key.
 */
#include "terrain_fixture.h"

#include "scene/scene_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace scene::testing {
namespace {

using engine::D3DXVECTOR3;

// Reads Count indices of a buffer of IndexSize-byte indices.
std::vector<uint32_t> ReadIndices(d3d::IDirect3DIndexBuffer9* Buffer, int32_t Count, int32_t IndexSize) {
    // A missing buffer or a failed lock gives an empty vector, just as a count of 0 does. Two-byte
    // indices are widened, so both index sizes compare directly with the 32-bit Indices of a
    // terrain.
    std::vector<uint32_t> out;
    void* data = nullptr;
    if (!Buffer || d3d::FAILED(Buffer->Lock(0, 0, &data, d3d::D3DLOCK_READONLY)))
        return out;
    for (int32_t k = 0; k < Count; ++k)
        out.push_back(IndexSize == 2 ? static_cast<uint16_t*>(data)[k] : static_cast<uint32_t*>(data)[k]);
    Buffer->Unlock();
    return out;
}

class TerrainListTest : public TerrainTest {
protected:
    // With a normal of zero the signed distance to the plane is 1 for every point, so no box can
    // fall outside. Tests then replace single planes and leave the others neutral.
    TerrainListTest() {
        board = Board();
        // Everything in view until a test moves a plane.
        engine.FrustumPlanes.fill(d3d::D3DXPLANE(0, 0, 0, 1));
    }
    std::vector<uint32_t> Listed() {
        board->BuildVisibleIndexList();
        return ReadIndices(board->IndexBuffer, board->DrawnIndexCount, board->IndexSize);
    }
    // The cells of a visible list, by the indices of their block.
    std::set<std::pair<int32_t, int32_t>> CellsOf(const std::vector<uint32_t>& listed) {
        // The result is a set, so a cell listed twice still counts once. Tests that care about
        // duplicates compare the list's length with six times the size of this set.
        std::set<std::pair<int32_t, int32_t>> cells;
        for (size_t k = 0; k < listed.size(); k += 6)
            for (int32_t i = 0; i < 8; ++i)
                for (int32_t row = 0; row < 8; ++row) {
                    const TTerrainCell& c = board->Cells[size_t(i)][size_t(row)];
                    if (std::equal(listed.begin() + long(k), listed.begin() + long(k) + 6,
                                   board->Indices.begin() + c.FirstIndex))
                        cells.insert({i, row});
                }
        return cells;
    }
    std::set<std::pair<int32_t, int32_t>> ListedCells() { return CellsOf(Listed()); }
    // Nothing is rendered in these tests, so 3 merely serves as a texture index other than -1.
    // That is enough to take a cell out of the main list.
    void TextureAll() {
        for (int32_t i = 0; i < 8; ++i)
            for (int32_t row = 0; row < 8; ++row)
                board->SetCellTextures({i, row}, -1, 3, -1, -1, -1, -1, 0);
    }
    // The view ends at x = X: only what lies left of it is in the frustum.
    void ViewEndsAt(float X) { engine.FrustumPlanes[0] = d3d::D3DXPLANE(-1, 0, 0, X); }

    std::unique_ptr<TD3DTerrain> board;
};

TEST_F(TerrainListTest, BuffersHoldTheGridInItsOwnLayout) {
    EXPECT_EQ(board->VertexStride, 44);
    EXPECT_EQ(board->IndexSize, 4);
    // 8 x 8 cells with two triangles each make 64 * 6 = 384 indices.
    EXPECT_EQ(ReadIndices(board->IndexBuffer, 384, 4), board->Indices);
    void* data = nullptr;
    ASSERT_EQ(board->VertexBuffer->Lock(0, 0, &data, d3d::D3DLOCK_READONLY), 0);
    EXPECT_EQ(static_cast<TTerrainVertex*>(data)[40].Position, board->Vertices[40].Position);
    board->VertexBuffer->Unlock();
}

TEST_F(TerrainListTest, ANormalMapSwitchesToTangentVertices) {
    board->HasNormalMap = true;
    board->CreateBuffers();
    EXPECT_EQ(board->VertexStride, 52);
    void* data = nullptr;
    ASSERT_EQ(board->VertexBuffer->Lock(0, 0, &data, d3d::D3DLOCK_READONLY), 0);
    const TTangentVertex& v = static_cast<TTangentVertex*>(data)[10];
    EXPECT_EQ(v.Position, board->Vertices[10].Position);
    // A squared length of zero would mean that the vertices were widened without their tangents
    // being filled in.
    EXPECT_NE(v.Tangent[0] * v.Tangent[0] + v.Tangent[1] * v.Tangent[1] + v.Tangent[2] * v.Tangent[2], 0);
    board->VertexBuffer->Unlock();
}

TEST_F(TerrainListTest, SixteenBitIndicesRefuseAGridTheyCannotIndex) {
    engine.Caps.MaxVertexIndex = 0xFFFF;
    auto small = Board();
    EXPECT_EQ(small->IndexSize, 2);
    EXPECT_EQ(ReadIndices(small->IndexBuffer, 384, 2), small->Indices);

    TD3DTerrain large({0, 0, 0}, 5, 0);
    // 300 x 300 points are 90000 vertices, so the highest index, 89999, exceeds the limit of
    // 65535. The build still succeeds and keeps its vertices; it logs the problem and leaves the
    // index buffer null.
    auto picture = HeightPicture(300, 300, [](int32_t, int32_t) { return 0; });
    logged.clear();
    ASSERT_TRUE(large.BuildFromHeightMap(picture.get(), -1, 1, 1, 0, 1, 1, 1, 1, false, false));
    EXPECT_EQ(large.VertexCount, 300 * 300);
    EXPECT_NE(logged.find("cannot be drawn with 16-bit indices"), std::string::npos);
    EXPECT_EQ(large.IndexBuffer, nullptr);
}

TEST_F(TerrainListTest, WithoutAQuadTreeTheListIsEveryUntexturedCell) {
    const std::vector<uint32_t> all = Listed();
    EXPECT_EQ(all.size(), 384u);
    EXPECT_EQ(CellsOf(all).size(), 64u) << "untextured: every cell";
    // Column by column, each from row 0 (the largest z) on.
    EXPECT_TRUE(
        std::equal(all.begin(), all.begin() + 6, board->Indices.begin() + board->Cells[0][0].FirstIndex));
    EXPECT_TRUE(std::equal(all.end() - 6, all.end(), board->Indices.begin() + board->Cells[7][7].FirstIndex));
    EXPECT_FALSE(board->IndexListDirty);
    // Changing a texture has to mark the list as dirty, since without a tree the next build could
    // otherwise keep the old list, which still holds these cells.
    TextureAll();
    EXPECT_TRUE(board->IndexListDirty);
    EXPECT_TRUE(Listed().empty());
    // A cell given back to the main grid joins the list again.
    board->SetCellTextures({2, 5}, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(ListedCells(), (std::set<std::pair<int32_t, int32_t>>{{2, 5}}));
}

TEST_F(TerrainListTest, QuadTreeDepthsGiveTheirNodes) {
    board->BuildQuadTree(1, false);
    ASSERT_TRUE(board->QuadTree);
    EXPECT_TRUE(board->QuadTree->IsLeaf());
    // The board is centred, with four cells of 2.7 on each side of the origin, so its left edge
    // lies at -10.8.
    EXPECT_FLOAT_EQ(board->QuadTree->BoxMin.x, -4 * 2.7f);
    board->BuildQuadTree(4, true);
    ASSERT_FALSE(board->QuadTree->IsLeaf());
    const TTerrainQuadNode& child = *board->QuadTree->Children[0]; // smallest x, largest z
    EXPECT_FALSE(child.IsLeaf());
    // Depth 4 is asked for, yet this node on the third level is already a leaf. QuadTreeDepth
    // below still reports the requested 4 and not the levels reached.
    EXPECT_TRUE(child.Children[3]->IsLeaf());
    EXPECT_FLOAT_EQ(child.BoxMax.x, 0);
    EXPECT_FLOAT_EQ(child.BoxMin.z, 0);
    EXPECT_EQ(board->QuadTreeDepth, 4);
    board->BuildQuadTree(0, false);
    EXPECT_FALSE(board->QuadTree);
    EXPECT_EQ(board->QuadTreeDepth, 0);
    EXPECT_EQ(Listed().size(), 384u);
}

TEST_F(TerrainListTest, ACellSharedByTwoNodesIsListedOnce) {
    board->BuildQuadTree(2, false);
    // The two left leaves are partly in view and list their ranges, which share row 3 and
    // reach column 4; the right ones are out of view.
    ViewEndsAt(-1.0f);
    // The left leaves cover x from -10.8 to 0 and the plane cuts them at -1. A leaf partly in view
    // lists its whole range, so columns 0 to 4 appear in all 8 rows: 40 cells or 240 indices,
    // although column 4 itself begins at x = 0.
    const std::vector<uint32_t> listed = Listed();
    const std::set<std::pair<int32_t, int32_t>> cells = CellsOf(listed);
    EXPECT_EQ(listed.size(), 6 * cells.size()) << "no cell twice";
    EXPECT_EQ(cells.size(), 5u * 8u);
    EXPECT_EQ(board->DrawMinVertex, 0);
    // The last cell listed is (4, 7), and its far corner is the vertex at column 5, row 8.
    EXPECT_EQ(board->DrawMaxVertex, board->VertexIndex(5, 8));
}

TEST_F(TerrainListTest, ACellMovesInAndOutOfTheView) {
    board->BuildQuadTree(4, false);
    // Each call builds the list anew and so marks the cells it lists. Calls to this lambda
    // therefore change the state the next one sees, and clearInList has to run between them.
    // Column 7 spans x from 8.1 to 10.8: a view ending at -6 excludes it, one ending at 100 takes
    // it in.
    auto inView = [&] { return ListedCells().count({7, 3}) == 1; };
    auto clearInList = [&] { board->BuildCellDrawList(); };
    EXPECT_TRUE(inView());
    clearInList();
    ViewEndsAt(-6.0f);
    EXPECT_FALSE(inView());
    clearInList();
    ViewEndsAt(100.0f);
    EXPECT_TRUE(inView());
    clearInList();
    // Listed cells stay out until the cell pass has cleared them.
    EXPECT_TRUE(inView());
    EXPECT_FALSE(inView());
}

TEST_F(TerrainListTest, CullingOffListsTheWholeGridDespiteTheTree) {
    board->BuildQuadTree(2, false);
    TextureAll();
    // The whole board lies beyond this plane and every cell is textured, so either reason alone
    // would empty the list. Flag 2 overrides both, and the vertex range runs to the last of the 9
    // * 9 vertices, number 80.
    ViewEndsAt(-100.0f);
    engine.RenderFlags |= 2;
    EXPECT_EQ(Listed(), board->Indices);
    EXPECT_EQ(board->DrawMaxVertex, 80);
}

// A 20 x 20 grid of unit cells from the origin, flat up to vertex column 10 and 20 high from
// there: patches of 8, 8 and 4 cells along each axis.
class TerrainPatchTest : public TerrainTest {
protected:
    TerrainPatchTest() {
        engine.FrustumPlanes.fill(d3d::D3DXPLANE(0, 0, 0, 1));
        // The heights are scaled by 0.1, which turns 200 into 20. The rise lies between vertex
        // columns 9 and 10, inside the second column of patches, which holds cell columns 8 to 15.
        grid = Grid(20, 1, {0, 0, 0}, 0.1f, [](int32_t x, int32_t) { return x >= 10 ? 200 : 0; });
    }
    // The columns of the cells listed, each checked to be listed in all its rows.
    std::set<int32_t> ListedColumns() {
        grid->BuildVisibleIndexList();
        const std::vector<uint32_t> listed =
            ReadIndices(grid->IndexBuffer, grid->DrawnIndexCount, grid->IndexSize);
        std::set<std::pair<int32_t, int32_t>> cells;
        for (int32_t x = 0; x < 20; ++x)
            for (int32_t row = 0; row < 20; ++row)
                for (size_t k = 0; k < listed.size(); k += 6)
                    if (std::equal(listed.begin() + long(k), listed.begin() + long(k) + 6,
                                   grid->Indices.begin() + grid->Cells[size_t(x)][size_t(row)].FirstIndex))
                        cells.insert({x, row});
        EXPECT_EQ(listed.size(), 6 * cells.size()) << "no cell twice";
        std::set<int32_t> columns;
        for (const auto& [x, row] : cells)
            columns.insert(x);
        // The view planes used here don't depend on z, so a column is either listed in all 20 rows
        // or not at all. This check lets the tests compare plain column numbers.
        EXPECT_EQ(cells.size(), 20 * columns.size()) << "whole columns";
        return columns;
    }
    static std::set<int32_t> Columns(int32_t First, int32_t Last) {
        std::set<int32_t> columns;
        for (int32_t x = First; x <= Last; ++x)
            columns.insert(x);
        return columns;
    }

    std::unique_ptr<TD3DTerrain> grid;
};

TEST_F(TerrainPatchTest, PatchesOutOfViewLeaveTheListFinerThanTheLeaves) {
    ASSERT_EQ(grid->Patches.size(), 9u);
    engine.FrustumPlanes[0] = d3d::D3DXPLANE(-1, 0, 0, 5); // x <= 5
    // The first patches span x from 0 to 8 and are cut at 5, so they stay whole with columns 0 to
    // 7. The next ones start at 8, beyond the plane.
    EXPECT_EQ(ListedColumns(), Columns(0, 7));
    // The left leaves reach column 10; their cells beyond the patches in view stay unmarked.
    grid->BuildQuadTree(2, false);
    EXPECT_EQ(ListedColumns(), Columns(0, 7));
    EXPECT_TRUE(grid->Cells[7][19].InList);
    EXPECT_FALSE(grid->Cells[8][0].InList);
}

TEST_F(TerrainPatchTest, APatchIsBoundedByItsOwnHeights) {
    // Only what rises to y = 10 is in view, as under a mirror at that height: the flat
    // patches go, the one the rise begins in stays.
    engine.FrustumPlanes[0] = d3d::D3DXPLANE(0, 1, 0, -10);
    EXPECT_EQ(ListedColumns(), Columns(8, 19));
    EXPECT_FLOAT_EQ(grid->Patches[0].WorldBox.Max.y, 0);
    // Patches are stored column by column with three to a column, so number 3 is the first one of
    // cell columns 8 to 15. It contains the rise and reaches 20, while number 0 stays flat.
    EXPECT_FLOAT_EQ(grid->Patches[3].WorldBox.Max.y, 20);
    // A terrain moved up takes its patches along.
    grid->SetPosition({0, 15, 0});
    grid->UpdateMatrix();
    // The flat part now lies at y = 15, above the plane at 10, so its patches come back into view.
    EXPECT_EQ(ListedColumns(), Columns(0, 19));
}

TEST_F(TerrainListTest, TheSortListPutsEffectsFirstThenByTextureThenMarked) {
    board->SetCellTextures({0, 0}, -1, 5, -1, -1, -1, -1, 0);
    board->SetCellTextures({1, 0}, -1, 2, -1, -1, -1, -1, 0);
    board->SetCellTextures({2, 0}, -1, 2, -1, -1, -1, -1, 0);
    board->MarkCell({3, 3});
    // The effect outranks the texture: cell (0, 0) has texture 5, yet its key falls below -1 with
    // those of the effects.
    board->Cells[0][0].MarkEffect = 9; // a running effect, even on the very first cell
    board->Cells[4][4].MarkEffect = 10;
    board->EnableCellSort();
    EXPECT_TRUE(board->CellSortEnabled);
    const auto& list = board->CellSortList;
    ASSERT_EQ(list.size(), 64u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto& a, auto& b) { return a.Key < b.Key; }));
    EXPECT_LT(list[0].Key, -1);
    EXPECT_LT(list[1].Key, -1);
    EXPECT_NE(list[0].Key, list[1].Key) << "each effect alone";
    // Two effect cells, two cells with texture 2 and one marked cell leave 59 untextured ones,
    // which take places 2 to 60 with the key -1. Texture 2 follows at 61 and 62.
    EXPECT_EQ(list[2].Key, -1);
    EXPECT_EQ(list[62].Key, 2);
    // Marking adds 100000 to the texture index, here the -1 of an untextured cell, which gives
    // 99999 and sorts behind the textures.
    EXPECT_EQ(list[63].Key, 100000 - 1);
    EXPECT_EQ(std::make_pair(list[63].X, list[63].Y), std::make_pair(3, 3));
    EXPECT_TRUE(board->CellBatchesDirty);
}

TEST_F(TerrainListTest, BatchesAreRunsOfEqualKeys) {
    board->SetCellTextures({1, 0}, -1, 2, -1, -1, -1, -1, 0);
    board->SetCellTextures({6, 7}, -1, 2, -1, -1, -1, -1, 0);
    board->SetCellTextures({3, 3}, -1, 4, -1, -1, -1, -1, 0);
    board->BuildCellSortList();
    board->BuildCellDrawList();
    ASSERT_EQ(board->CellBatches.size(), 3u);
    const TCellBatch& untextured = board->CellBatches[0];
    // Three of the 64 cells are textured, so 61 share the key -1 and fill 366 indices. The batch
    // for texture 2 starts there, and its SortIndex 61 is the place of its first cell in the sort
    // list.
    EXPECT_EQ(untextured.IndexCount, 61 * 6);
    const TCellBatch& two = board->CellBatches[1];
    EXPECT_EQ(two.StartIndex, 61 * 6);
    EXPECT_EQ(two.IndexCount, 12);
    EXPECT_EQ(two.SortIndex, 61);
    EXPECT_EQ(board->CellBatches[2].IndexCount, 6);
    // The quads of cell (1, 0) and (6, 7), whose corners lie at 4 x their place in the cell buffer.
    const std::vector<uint32_t> quads = ReadIndices(board->CellIndexBuffer, 64 * 6, board->IndexSize);
    const int32_t vA = board->Cells[1][0].VertexBase, vB = board->Cells[6][7].VertexBase;
    EXPECT_EQ(vA, 4 * 8);
    EXPECT_EQ(vB, 4 * (6 * 8 + 7));
    // The third index of a quad is its first vertex, so places 368 and 374 give the bases 32 and
    // 220. A set is compared because the order of two cells with equal keys is left open.
    std::set<uint32_t> firsts = {quads[size_t(two.StartIndex) + 2], quads[size_t(two.StartIndex) + 8]};
    EXPECT_EQ(firsts, (std::set<uint32_t>{uint32_t(vA), uint32_t(vB)}));
    EXPECT_EQ(two.MinVertex, vA);
    EXPECT_EQ(two.MaxVertex, vB + 3);
    EXPECT_FALSE(board->CellBatchesDirty);
}

TEST_F(TerrainListTest, WithAQuadTreeBatchesHoldOnlyTheListedCells) {
    board->BuildQuadTree(2, false);
    ViewEndsAt(-6.0f);
    board->SetCellTextures({0, 0}, -1, 2, -1, -1, -1, -1, 0);
    board->SetCellTextures({7, 0}, -1, 2, -1, -1, -1, -1, 0);
    board->BuildCellSortList();
    // The order matters: this call marks the cells in view, and BuildCellDrawList then takes the
    // marked ones from the sort list and clears the marks. Cell (7, 0) lies in a right leaf out of
    // view, so texture 2 keeps one quad.
    board->BuildVisibleIndexList();
    board->BuildCellDrawList();
    ASSERT_EQ(board->CellBatches.size(), 2u);
    EXPECT_EQ(board->CellBatches[1].IndexCount, 6) << "only the cell in view";
    for (const auto& column : board->Cells)
        for (const TTerrainCell& cell : column)
            EXPECT_FALSE(cell.InList);
}

TEST_F(TerrainListTest, CellVerticesCarryTheirCornersAndCellPlace) {
    board->CreateCellBuffers();
    void* data = nullptr;
    ASSERT_EQ(board->CellVertexBuffer->Lock(0, 0, &data, d3d::D3DLOCK_READONLY), 0);
    const TTerrainCell& cell = board->Cells[2][5];
    const TTerrainVertex& v = static_cast<TTerrainVertex*>(data)[cell.VertexBase + 3];
    EXPECT_EQ(v.Position, cell.Corners[3].Position);
    // The second texture coordinates hold the column and row of the cell, the same for its four
    // corners.
    EXPECT_EQ(v.Tu2, 2);
    EXPECT_EQ(v.Tv2, 5);
    board->CellVertexBuffer->Unlock();
}

TEST_F(TerrainListTest, QuadTreeBoundsAreShownAsBoxesAndRemoved) {
    RegisterObjectClasses();
    board->BuildQuadTree(2, false);
    board->ShowQuadTree(true);
    // The object numbers are copied because the next BuildQuadTree replaces the nodes they are
    // read from.
    const int32_t root = board->QuadTree->BoundsObject, leaf = board->QuadTree->Children[3]->BoundsObject;
    ASSERT_GE(root, 0);
    ASSERT_GE(leaf, 0);
    EXPECT_NEAR(engine.SimpleObjects[leaf]->WorldBox.Max.x, 10.8f, 1e-4f);
    // A new tree frees the old boxes and shows its own.
    board->BuildQuadTree(1, false);
    EXPECT_FALSE(engine.SimpleObjects.IsUsed(leaf));
    EXPECT_GE(board->QuadTree->BoundsObject, 0);
    board->ShowQuadTree(false);
    EXPECT_EQ(board->QuadTree->BoundsObject, -1);
    // Going through every slot also finds a box that no node refers to any more, which checking
    // the nodes alone would miss.
    for (int32_t k = 0; k < engine.SimpleObjects.Count(); ++k)
        EXPECT_FALSE(engine.SimpleObjects.IsUsed(k)) << k;
}

} // namespace
} // namespace scene::testing
