/*
 * Checks the terrain's cells on a flat board of 8 x 8: finding a cell from a point, its anchors
 * and boxes, its textures and their rotation, and its marks. Cells are indexed [X][Y], where X
 * grows with world x and Y grows as world z falls. The mark tests add a fake particle factory and
 * drive the engine clock by hand. Marks then show up in two places, the cell's own fields and the
 * engine's particle list, and the tests compare both.
 */
#include "terrain_fixture.h"

#include "engine/scene_factories.h"

#include <gtest/gtest.h>

#include <utility>

namespace scene::testing {
namespace {

using engine::D3DXVECTOR3;

class TerrainCellTest : public TerrainTest {
protected:
    // Position is the middle of the board, so with squares of 2.7 it spans -10.8 to 10.8 in x and
    // z.
    TerrainCellTest() { board = Board(); }
    std::unique_ptr<TD3DTerrain> board; // centred on the origin, squares of 2.7
};

TEST_F(TerrainCellTest, CellAtFindsTheSquareAndClampsBeyondTheEdges) {
    struct Case {
        float X, Z;
        TPos Cell;
    };
    // Example for (0.1, 0.1): (0.1 + 10.8) / 2.7 = 4.04 gives X = 4, while (10.8 - 0.1) / 2.7 =
    // 3.96 gives Y = 3. The 1e30 case lies beyond the range of int32_t, so the clamp has to work
    // for values that no integer cell index can hold.
    const float s = 2.7f, edge = 4 * s;
    for (const Case& c : {
             Case{-edge + 0.1f, edge - 0.1f, {0, 0}}, // smallest x, largest z
             Case{edge - 0.1f, -edge + 0.1f, {7, 7}},
             Case{0.1f, 0.1f, {4, 3}},
             Case{-edge, -edge, {0, 7}},       // the corner itself
             Case{-edge - 0.5f, 0.1f, {0, 3}}, // a little below Position.x truncates to 0
             Case{edge, edge, {7, 0}},         // the far edge clamps
             Case{-1e9f, 1e9f, {0, 0}},        // far beyond
             Case{1e30f, -1e30f, {7, 7}},
         })
        EXPECT_EQ(board->CellAt(c.X, c.Z), c.Cell) << c.X << "," << c.Z;
}

TEST_F(TerrainCellTest, CellPointsLieOnTheSurfaceAtTheirAnchors) {
    auto raised = Board({0, -6.5f, 0});
    const TPos cell{0, 0};
    const float s = 2.7f;
    struct Case {
        uint8_t Anchor;
        float X, Z;
    };
    // Cell {0, 0} spans x from -4s to -3s and z from 3s to 4s. Anchor 1 is its centre, 4 and 8 the
    // middles of the sides at smaller and larger x, 12 and 13 those at smaller and larger z.
    for (const Case& c : {Case{1, -3.5f * s, 3.5f * s}, Case{4, -4 * s, 3.5f * s}, Case{8, -3 * s, 3.5f * s},
                          Case{12, -3.5f * s, 3 * s}, Case{13, -3.5f * s, 4 * s}}) {
        const D3DXVECTOR3 p = raised->CellPoint(cell, c.Anchor);
        EXPECT_NEAR(p.x, c.X, 1e-4f) << int(c.Anchor);
        EXPECT_NEAR(p.z, c.Z, 1e-4f) << int(c.Anchor);
        EXPECT_FLOAT_EQ(p.y, -6.5f) << int(c.Anchor);
    }
    // A cell off the board has no anchors; the terrain's own Position is returned instead.
    EXPECT_EQ(raised->CellPoint({8, 0}, 1), raised->Position);
}

TEST_F(TerrainCellTest, RectsAndBoxesComeFromTheWorldBoxAndAreZeroOutside) {
    // The rectangle lies in the ground plane: its MinY and MaxY hold world z. Cell {7, 7} is at
    // the largest x and smallest z, so x runs from 8.1 to 10.8 and z from -10.8 to -8.1.
    const engine::TFloatRect r = board->GetCellRect({7, 7});
    EXPECT_FLOAT_EQ(r.MinX, 3 * 2.7f);
    EXPECT_FLOAT_EQ(r.MaxX, 4 * 2.7f);
    EXPECT_FLOAT_EQ(r.MinY, -4 * 2.7f);
    EXPECT_FLOAT_EQ(r.MaxY, -3 * 2.7f);
    EXPECT_EQ(board->GetCellBox({7, 7}).Max, D3DXVECTOR3(r.MaxX, 0, r.MaxY));
    for (TPos outside : {TPos{-1, 0}, TPos{0, 8}, TPos{8, 8}}) {
        const engine::TFloatRect zero = board->GetCellRect(outside);
        EXPECT_EQ(zero.MaxX + zero.MinX + zero.MaxY + zero.MinY, 0);
        EXPECT_EQ(board->GetCellBox(outside).Max, D3DXVECTOR3(0, 0, 0));
        // Nothing is compared after these three calls; they run the setters with indices outside
        // the 8 x 8 cells.
        board->SetCellTextures(outside, 1, 2, 3, 4, 5, 6, 1);
        board->MarkCell(outside);
        board->SetCellTextureRotation(outside, 90);
    }
    // A moved board moves its cell boxes.
    board->SetPosition(board->Position + D3DXVECTOR3(100, 0, 0));
    EXPECT_FLOAT_EQ(board->GetCellRect({7, 7}).MinX, 100 + 3 * 2.7f);
}

TEST_F(TerrainCellTest, SetCellTexturesStoresEverySlot) {
    // Both flags are cleared first, so finding them true below shows that this call raised them.
    board->CellSortDirty = board->IndexListDirty = false;
    board->SetCellTextures({2, 3}, 7, 8, 9, 10, 11, 12, -3);
    const TTerrainCell& c = board->Cells[2][3];
    EXPECT_EQ((std::array{c.Material, c.Texture, c.Texture2, c.Texture3, c.Texture4, c.Texture5}),
              (std::array{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(c.Tag, -3);
    EXPECT_TRUE(board->CellSortDirty);
    EXPECT_TRUE(board->IndexListDirty);
}

// A quarter turn hands the four corners' (U, V) pairs round. At 0 the corners hold (0,1), (0,0),
// (1,1), (1,0); at 90 corner 0 takes the pair of corner 1, corner 1 that of 3, corner 3 that of 2
// and corner 2 that of 0. Negative angles wrap, and 45, not a quarter turn, maps like 0.
TEST_F(TerrainCellTest, TextureRotationTurnsTheCornerMapping) {
    auto uv = [&](int16_t Angle) {
        board->SetCellTextureRotation({1, 1}, Angle);
        std::array<float, 8> out{};
        for (size_t k = 0; k < 4; ++k) {
            out[2 * k] = board->Cells[1][1].Corners[k].U;
            out[2 * k + 1] = board->Cells[1][1].Corners[k].V;
        }
        return out;
    };
    using UV = std::array<float, 8>;
    EXPECT_EQ(uv(0), (UV{0, 1, 0, 0, 1, 1, 1, 0}));
    EXPECT_EQ(uv(90), (UV{0, 0, 1, 0, 0, 1, 1, 1}));
    EXPECT_EQ(uv(180), (UV{1, 0, 1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(uv(270), (UV{1, 1, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(uv(-270), uv(90));
    EXPECT_EQ(uv(-90), uv(270));
    EXPECT_EQ(uv(45), uv(0));
    const UV unturned = uv(0);
    EXPECT_EQ(uv(360), unturned);
    // The angle is stored as given, not reduced to 0, although the mapping is the unturned one.
    EXPECT_EQ(board->Cells[1][1].Rotation, 360);
    // The tangent follows the mapping: u runs along +x unturned, along -x at 180 degrees.
    uv(0);
    EXPECT_NEAR(board->Cells[1][1].Corners[0].Tangent[0], 1, 1e-5f);
    uv(180);
    EXPECT_NEAR(board->Cells[1][1].Corners[3].Tangent[0], -1, 1e-5f);
    // A rebuild of the corners keeps the rotation.
    board->UpdateCells();
    // The last rotation set was 180, where corner 0 has U = 1; a rebuild that lost it would give
    // 0.
    EXPECT_EQ(board->Cells[1][1].Corners[0].U, 1);
}

// Particle systems of the creation table that only record their placement.
struct FakeParticles : engine::TParticlesystem {
    FakeParticles(int32_t Index, const D3DXVECTOR3& At)
        : engine::TParticlesystem(Index, engine::KIND_PARTICLESYSTEM) {
        SetPosition(At);
    }
    int32_t Render() override { return 0; }
    void SetVelocityScale(const D3DXVECTOR3&) override {}
};

// Installs a sprinkler factory that makes FakeParticles, so mark effects need no real particle
// system. The factory table is global, so the destructor takes the entry out again before another
// test can meet it.
class TerrainMarkTest : public TerrainCellTest {
protected:
    static constexpr uint8_t kKind = 6; // an effect the sprinkler entry makes
    TerrainMarkTest() {
        engine::SceneFactories().ParticleSprinkler = [](int32_t Index, const D3DXVECTOR3& At, int32_t,
                                                        uint8_t) {
            return std::make_unique<FakeParticles>(Index, At);
        };
    }
    ~TerrainMarkTest() override { engine::SceneFactories().ParticleSprinkler = nullptr; }

    // The particle systems still renewing their particles.
    int32_t Running() {
        int32_t n = 0;
        for (int32_t k = 0; k < engine.ParticleSystems.Count(); ++k)
            if (engine.ParticleSystems[k] && engine.ParticleSystems[k]->EndMode == 0)
                ++n;
        return n;
    }
    // MarkEffect is an index into engine.ParticleSystems, and -1 when the cell has no effect. Ask
    // only for a cell on the board that has one.
    engine::TParticlesystem* EffectOf(TPos Cell) {
        return engine.ParticleSystems[board->Cells[size_t(Cell.X)][size_t(Cell.Y)].MarkEffect];
    }
};

TEST_F(TerrainMarkTest, MarkingTwiceLeavesOneEffectStandingOnTheCell) {
    board->SetMarkEffect(kKind);
    board->CellSortDirty = false;
    board->MarkCell({2, 5});
    board->MarkCell({2, 5});
    EXPECT_TRUE(board->Cells[2][5].Marked);
    EXPECT_TRUE(board->CellSortDirty);
    EXPECT_EQ(Running(), 1);
    engine::TParticlesystem* effect = EffectOf({2, 5});
    ASSERT_NE(effect, nullptr);
    const engine::TBoundBox box = board->GetCellBox({2, 5});
    EXPECT_FLOAT_EQ(effect->Position.x, (box.Min.x + box.Max.x) / 2);
    EXPECT_FLOAT_EQ(effect->Position.z, (box.Min.z + box.Max.z) / 2);
    // The effect stands at the middle of the cell in x and z, but at the bottom of its box in y.
    EXPECT_FLOAT_EQ(effect->Position.y, box.Min.y);
    // The effect follows its cell when the board moves.
    board->SetPosition(board->Position + D3DXVECTOR3(0, 2, 0));
    EXPECT_FLOAT_EQ(effect->Position.y, 2);
}

TEST_F(TerrainMarkTest, ChangingTheKindRebuildsTheEffectsAndZeroEndsThem) {
    board->MarkCell({0, 0});
    board->MarkCell({7, 7});
    EXPECT_EQ(Running(), 0) << "no kind, no effect";
    board->SetMarkEffect(kKind);
    EXPECT_EQ(Running(), 2);
    // The index is kept rather than a pointer: an ended effect stays in the engine's list with
    // EndMode 1, so its slot can still be looked up after the kind changes.
    const int32_t first = board->Cells[0][0].MarkEffect;
    board->SetMarkEffect(kKind);
    EXPECT_EQ(board->Cells[0][0].MarkEffect, first) << "the same kind changes nothing";
    board->SetMarkEffect(7);
    EXPECT_EQ(Running(), 2);
    EXPECT_EQ(engine.ParticleSystems[first]->EndMode, 1) << "the old effect dies out";
    board->SetMarkEffect(0);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(board->Cells[7][7].MarkEffect, -1);
    // Kind 0 removes the effects only; the cells stay marked.
    EXPECT_TRUE(board->Cells[7][7].Marked);
}

TEST_F(TerrainMarkTest, ClearMarksEndsMarksAndEffectsButNotTheBlinking) {
    board->SetMarkEffect(kKind);
    board->MarkCell({3, 3});
    board->MarkCell2({3, 3});
    board->ClearMarks();
    EXPECT_FALSE(board->Cells[3][3].Marked);
    EXPECT_EQ(board->Cells[3][3].Mark2, 0);
    EXPECT_EQ(Running(), 0);
    EXPECT_TRUE(board->BlinkOn);
}

// Only a cell with both marks flips its Mark2 between 1 and -1. The second is counted from the
// update that last flipped it: after the flip at 1.5, 2.4 is just 0.9 later and changes nothing,
// while 2.6 is 1.1 later and flips back.
TEST_F(TerrainMarkTest, SecondMarksBlinkOnceASecondOnTheEngineClock) {
    board->MarkCell({1, 1});
    board->MarkCell2({1, 1});
    board->MarkCell({2, 2});  // marked, no second mark: stays in the mark colour
    board->MarkCell2({4, 4}); // a second mark alone does not blink
    auto at = [&](double Seconds) {
        engine.EngineTime = Seconds;
        board->Update();
        return board->Cells[1][1].Mark2;
    };
    EXPECT_EQ(at(0.5), 1);
    EXPECT_EQ(at(1.5), -1);
    EXPECT_EQ(at(2.4), -1);
    EXPECT_EQ(at(2.6), 1);
    EXPECT_EQ(board->Cells[2][2].Mark2, 0);
    EXPECT_EQ(board->Cells[4][4].Mark2, 1);
    EXPECT_TRUE(board->CellSortDirty);
}

// The wait starts when the second mark is set, not at time 0. Set at 40, the mark still shows at
// 40.9 and flips at 41.2; counted from 0, the update at 40.5 would already have flipped it.
TEST_F(TerrainMarkTest, AFreshSecondMarkShowsForASecondBeforeItBlinks) {
    engine.EngineTime = 40; // the terrain has stood a while
    board->MarkCell({1, 1});
    board->MarkCell2({1, 1});
    for (const auto& [Seconds, Mark2] : {std::pair{40.5, 1}, std::pair{40.9, 1}, std::pair{41.2, -1}}) {
        engine.EngineTime = Seconds;
        board->Update();
        EXPECT_EQ(board->Cells[1][1].Mark2, Mark2) << Seconds;
    }
}

} // namespace
} // namespace scene::testing
