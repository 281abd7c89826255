/*
 * Renders terrains on a recording device and checks the draws they issue, down to the states,
 * buffers and effect values in use. Frame clears the records, renders once between BeginScene and
 * EndScene and returns the count Render reports. A terrain can draw its main grid and then its
 * textured or marked cells, either through an effect or by the fixed pipeline. Cell draws are
 * traced back through the index buffer to the squares they cover. The remaining tests cover lights
 * out of reach, the states left behind after a frame, also a failed one, and the change of vertex
 * size with a normal mapping effect.
 */
#include "terrain_fixture.h"

#include "scene/tests/models/lights_effect.h"

#include "engine/engine.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include "d3d/memory_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace scene::testing {
namespace {

using namespace d3d;

// The device reports shader version 2.0 for both stages, as the tests here draw through effects as
// well as without them.
d3d::TAdapterConfig WithShaders() {
    d3d::TAdapterConfig config;
    config.Caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    config.Caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    return config;
}

class TerrainRenderTest : public TerrainTest {
protected:
    // The base class gets the adapter configuration first, so the device is set up before the body
    // creates textures on it. The effect file goes into a temporary folder that serves as the
    // program folder, where AddEffect finds it.
    TerrainRenderTest() : TerrainTest(WithShaders()) {
        engine.FrustumPlanes.fill(D3DXPLANE(0, 0, 0, 1));
        os::SetProgramFolder(folder.Path());
        folder.Add(kLightsEffectFile, kLightsEffect);
        light = Plain("light");
        dark = Plain("dark");
    }
    // The body of a destructor runs before the members are destroyed, so the program folder is
    // reset while the temporary one still exists.
    ~TerrainRenderTest() override { os::SetProgramFolder(""); }

    int32_t Plain(const char* Name) {
        vcl::TBitmap bitmap(4, 4);
        return engine.GetTextureFromBitmap(&bitmap, Name, false, 0, false, 0, -1);
    }
    IDirect3DBaseTexture9* TextureOf(int32_t Index) { return engine.Textures[Index]->Texture; }
    TNullDevice& Null() { return static_cast<TNullDevice&>(*device); }
    // The result is the number Render returns: a positive count after drawing, 0 after a failure
    // inside it and -1 for a hidden terrain. Draws holds the records of the latest call alone, so
    // a test must read them before the next frame.
    int32_t Frame(TD3DTerrain& Terrain) {
        Null().ClearRecords();
        device->BeginScene();
        const int32_t drawn = Terrain.Render();
        device->EndScene();
        return drawn;
    }
    // The chess board: light and dark squares, sorted.
    std::unique_ptr<TD3DTerrain> Chequered() {
        auto board = Board();
        for (int32_t i = 0; i < 8; ++i)
            for (int32_t row = 0; row < 8; ++row)
                board->SetCellTextures({i, row}, -1, (i + row) % 2 ? dark : light, -1, -1, -1, -1, 0);
        board->EnableCellSort();
        return board;
    }
    // 4 x 4 flat cells with the base texture light.
    std::unique_ptr<TD3DTerrain> Plain4() {
        auto terrain = std::make_unique<TD3DTerrain>(D3DXVECTOR3(0, 0, 0), 5, 0);
        // Heights belong to vertices, so 5 x 5 points give 4 x 4 cells.
        auto picture = HeightPicture(5, 5, [](int32_t, int32_t) { return 0; });
        EXPECT_TRUE(terrain->BuildFromHeightMap(picture.get(), light, 1, 1, 0, 1, 1, 1, 1, false, false));
        return terrain;
    }
    // The cells whose quads an indexed cell draw covers, in order, with the first vertex of
    // each quad; a quad that is no cell's or not wound as the cell's strip fails the test.
    std::vector<std::pair<TPos, int32_t>> DrawnQuads(TD3DTerrain& Terrain, const TDrawRecord& Draw) {
        std::vector<std::pair<TPos, int32_t>> quads;
        // The indices are read from the buffer as it is now, not as it was at the draw, so this
        // has to run before anything refills the buffer.
        auto* buffer = static_cast<TMemoryIndexBuffer*>(Draw.State.Indices);
        if (!buffer || Draw.Call.PrimitiveCount % 2 != 0) {
            ADD_FAILURE() << "no indexed quads";
            return quads;
        }
        const bool wide = buffer->Description().Format == D3DFMT_INDEX32;
        const auto index = [&](UINT k) {
            const uint8_t* at = buffer->Bytes() + size_t(k) * (wide ? 4 : 2);
            return wide ? int32_t(*reinterpret_cast<const uint32_t*>(at))
                        : int32_t(*reinterpret_cast<const uint16_t*>(at));
        };
        for (UINT q = 0; q < Draw.Call.PrimitiveCount / 2; ++q) {
            const UINT first = Draw.Call.StartIndex + q * 6;
            // The first vertex of a quad is the smallest of its six indices, whatever their order.
            // For cell (1, 0) of the board the indices are 33, 34, 32, 34, 33, 35, which gives the
            // base 32.
            int32_t base = index(first);
            for (UINT k = 1; k < 6; ++k)
                base = std::min(base, index(first + k));
            // The strip's two triangles with the strip's winding.
            const int32_t strip[6] = {1, 2, 0, 2, 1, 3};
            for (UINT k = 0; k < 6; ++k)
                EXPECT_EQ(index(first + k), base + strip[k]) << "quad " << q << " index " << k;
            bool found = false;
            for (int32_t x = 0; x < Terrain.CellsX && !found; ++x)
                for (int32_t y = 0; y < Terrain.CellsZ && !found; ++y)
                    if (Terrain.CellOf({x, y}).VertexBase == base) {
                        quads.push_back({TPos{x, y}, base});
                        found = true;
                    }
            // A base that matches no cell fails the test but adds no entry, so the caller sees
            // fewer quads than triangles / 2.
            EXPECT_TRUE(found) << "quad at vertex " << base;
        }
        return quads;
    }
    // The cell strips drawn, by their first vertex (buffer) or none (from memory).
    size_t StripCount() {
        size_t n = 0;
        // The comparison adds 1 for a strip and 0 for any other type. Batched and fixed cells are
        // drawn as indexed lists and don't count here.
        for (const TDrawRecord& draw : Null().Draws)
            n += draw.Call.Type == D3DPT_TRIANGLESTRIP;
        return n;
    }

    os::testing::TempFolder folder;
    int32_t light = -1, dark = -1;
};

TEST_F(TerrainRenderTest, TheBoardDrawsOnlyItsCellsOneDrawPerBatchWithTheEffect) {
    auto board = Chequered();
    ASSERT_TRUE(board->AddEffect(2, "PerPixelPointLighting"));
    const int32_t drawn = Frame(*board);
    ASSERT_EQ(board->CellBatches.size(), 2u);
    // Every square has a texture of its own, which leaves the main grid empty. Each of the two
    // batches holds 32 squares, so 192 indices or 64 triangles.
    ASSERT_EQ(Null().Draws.size(), 2u) << "no main grid, one draw per batch";
    int32_t indices = 0;
    for (size_t k = 0; k < 2; ++k) {
        const TDrawRecord& draw = Null().Draws[k];
        const TCellBatch& batch = board->CellBatches[k];
        EXPECT_NE(draw.Effect, nullptr);
        EXPECT_EQ(draw.Call.StartIndex, UINT(batch.StartIndex));
        EXPECT_EQ(draw.Call.PrimitiveCount, UINT(batch.IndexCount / 3));
        EXPECT_EQ(draw.State.Indices, board->CellIndexBuffer);
        indices += batch.IndexCount;
    }
    // The effect path reports 6 per square, 384 in all, where the fixed path in the next test
    // reports 10 per square.
    EXPECT_EQ(drawn, indices);
}

TEST_F(TerrainRenderTest, TheFixedBoardDrawsEachRunOfSquaresWithOneTextureInOneDraw) {
    auto board = Chequered();
    EXPECT_EQ(Frame(*board), 64 * 10) << "6 per quad and 4 from the quad itself";
    ASSERT_EQ(Null().Draws.size(), 2u) << "one draw per texture";
    std::set<int32_t> squares;
    for (const TDrawRecord& draw : Null().Draws) {
        EXPECT_EQ(draw.Call.Type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draw.Effect, nullptr);
        ASSERT_EQ(draw.State.Indices, board->FixedCellIndexBuffer);
        ASSERT_EQ(draw.Call.PrimitiveCount, 64u);
        const bool darkRun = draw.State.Textures[0] == TextureOf(dark);
        EXPECT_TRUE(darkRun || draw.State.Textures[0] == TextureOf(light));
        for (const auto& [at, quad] : DrawnQuads(*board, draw)) {
            EXPECT_EQ((at.X + at.Y) % 2 == 1, darkRun) << at.X << "," << at.Y;
            // Rows run from 0 to 7, so column * 8 + row gives each square its own number, and 64
            // numbers prove that no square is missing.
            squares.insert(at.X * 8 + at.Y);
        }
    }
    EXPECT_EQ(squares.size(), 64u) << "every square once";
    EXPECT_EQ(Frame(*board), 64 * 10) << "the unchanged list draws again";
    EXPECT_EQ(Null().Draws.size(), 2u);
}

TEST_F(TerrainRenderTest, FixedRunsBreakWhereAMaterialOrAMarkChangesTheStates) {
    auto board = Chequered();
    D3DMATERIAL9 red{};
    red.Diffuse = {1, 0, 0, 1};
    const int32_t material = engine.CreateMaterial("red", red);
    // Square (0, 0) keeps the light texture and changes its material alone. Its sort key thus
    // stays that of the light squares, and the run has to break on the material instead.
    board->SetCellTextures({0, 0}, material, light, -1, -1, -1, -1, 0);
    // Square (3, 4) is dark, since 3 + 4 is odd, so the dark run shrinks to 31 squares.
    board->MarkCell({3, 4});
    Frame(*board);
    // Sorted: the dark squares, the light ones with the red square among them, the mark last.
    int32_t redSquares = 0, markedSquares = 0, total = 0;
    for (const TDrawRecord& draw : Null().Draws) {
        const auto quads = DrawnQuads(*board, draw);
        total += int32_t(quads.size());
        const bool isRed = draw.State.Material.Diffuse.r == 1 && draw.State.Material.Diffuse.g == 0;
        const bool isMark = draw.State.Material.Diffuse.b == board->MarkMaterial.Diffuse.b &&
                            draw.State.Material.Diffuse.r == board->MarkMaterial.Diffuse.r;
        for (const auto& [at, quad] : quads) {
            // Both sides are compared for every quad, so the test also fails when another square
            // picks up the red material or the mark.
            EXPECT_EQ(isRed, at.X == 0 && at.Y == 0) << at.X << "," << at.Y;
            EXPECT_EQ(isMark, at.X == 3 && at.Y == 4) << at.X << "," << at.Y;
            redSquares += isRed;
            markedSquares += isMark;
        }
    }
    EXPECT_EQ(total, 64);
    EXPECT_EQ(redSquares, 1);
    EXPECT_EQ(markedSquares, 1);
    // Dark, light, red and mark need at least four draws. A fifth comes up when the red square
    // sorts between light ones, as equal keys have no fixed order.
    EXPECT_GE(Null().Draws.size(), 4u);
    EXPECT_LE(Null().Draws.size(), 5u) << "the red square may split the light run in two";
}

TEST_F(TerrainRenderTest, APlainTerrainDrawsItsGridClampedThenItsTexturedCells) {
    auto terrain = Plain4();
    terrain->SetCellTextures({1, 2}, -1, dark, -1, -1, -1, -1, 0);
    // One of the 16 cells has its own texture. The grid draws the other 15 with 90 indices or 30
    // triangles, and the single cell counts 10, which makes 100.
    EXPECT_EQ(Frame(*terrain), 15 * 6 + 10);
    ASSERT_EQ(Null().Draws.size(), 2u);
    const TDrawRecord& grid = Null().Draws[0];
    EXPECT_EQ(grid.Call.Kind, TDrawKind::IndexedPrimitive);
    EXPECT_EQ(grid.Call.PrimitiveCount, 30u);
    EXPECT_EQ(grid.State.Textures[0], TextureOf(light));
    for (DWORD sampler : {0u, 1u}) {
        EXPECT_EQ(grid.State.SamplerState(sampler, D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_CLAMP));
        EXPECT_EQ(grid.State.SamplerState(sampler, D3DSAMP_ADDRESSV), DWORD(D3DTADDRESS_CLAMP));
    }
    const TDrawRecord& cell = Null().Draws[1];
    EXPECT_EQ(cell.Call.PrimitiveCount, 2u);
    EXPECT_EQ(cell.Call.MinVertexIndex, UINT(terrain->Cells[1][2].VertexBase));
    EXPECT_EQ(cell.State.Textures[0], TextureOf(dark));
    EXPECT_EQ(Frame(*terrain), 15 * 6 + 10) << "the next frame draws the unchanged list again";
    EXPECT_EQ(Null().Draws.size(), 2u);
}

TEST_F(TerrainRenderTest, EffectsOffTakeTheFixedPath) {
    auto terrain = Plain4();
    ASSERT_TRUE(terrain->AddEffect(2, "PerPixelPointLighting"));
    Frame(*terrain);
    ASSERT_FALSE(Null().Draws.empty());
    EXPECT_NE(Null().Draws[0].Effect, nullptr);
    // Flag 32 turns effects off for the whole engine. The terrain keeps the effect it was given
    // and still has to draw without it.
    engine.RenderFlags = 32;
    Frame(*terrain);
    ASSERT_FALSE(Null().Draws.empty());
    for (const TDrawRecord& draw : Null().Draws)
        EXPECT_EQ(draw.Effect, nullptr);
}

TEST_F(TerrainRenderTest, AHiddenTerrainDrawsNothing) {
    auto board = Chequered();
    board->Visible = false;
    // -1 tells a hidden terrain from a failed one, which returns 0.
    EXPECT_EQ(Frame(*board), -1);
    EXPECT_EQ(board->DrawnIndexCount, 0);
    EXPECT_TRUE(Null().Draws.empty());
}

TEST_F(TerrainRenderTest, WithAQuadTreeAndCellsOffNoCellIsDrawnButTheMarksAreCleared) {
    auto terrain = Plain4();
    terrain->SetCellTextures({0, 0}, -1, dark, -1, -1, -1, -1, 0);
    terrain->BuildQuadTree(2, false);
    terrain->RenderCells = false;
    Frame(*terrain);
    EXPECT_EQ(StripCount(), 0u);
    EXPECT_EQ(Null().Draws.size(), 1u) << "the grid";
    // The flags must be cleared even though no cell is drawn. A cell still flagged would be left
    // out of the next visible list and its part of the grid would vanish.
    terrain->ForEachCell([](const TTerrainCell& cell) { EXPECT_FALSE(cell.InList); });
}

TEST_F(TerrainRenderTest, ACellWithOnlyANormalMapIsDrawnByTheEffectOnly) {
    auto board = Board();
    board->SetCellTextures({2, 3}, -1, -1, light, -1, -1, -1, 0);
    // The fixed pipeline has no use for the normal map in the fourth argument, and the cell has
    // neither texture nor material, so nothing is left to draw.
    Frame(*board);
    EXPECT_EQ(StripCount(), 0u) << "fixed";
    ASSERT_TRUE(board->AddEffect(2, "PerPixelPointLighting"));
    Frame(*board);
    // Sorting was not enabled, so the effect draws the cell as a strip of its own instead of a
    // batch from the index buffer.
    ASSERT_EQ(StripCount(), 1u) << "effect, cell by cell";
    EXPECT_NE(Null().Draws[0].Effect, nullptr);
}

TEST_F(TerrainRenderTest, AMarkedSquareIsDrawnInTheMarkMaterialOnItsCell) {
    auto board = Board();
    board->MarkCell({5, 6});
    Frame(*board);
    // The board has no base texture, so neither the grid nor the 63 unmarked squares produce a
    // draw, and the mark stands alone.
    ASSERT_EQ(Null().Draws.size(), 1u);
    const TDrawRecord& draw = Null().Draws[0];
    EXPECT_EQ(draw.State.Material.Diffuse.b, board->MarkMaterial.Diffuse.b);
    EXPECT_EQ(draw.State.Material.Diffuse.r, board->MarkMaterial.Diffuse.r);
    const auto quads = DrawnQuads(*board, draw);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].first.X, 5);
    EXPECT_EQ(quads[0].first.Y, 6);

    // Through the effect, batched: the marked square is its own batch, drawn on its quad.
    ASSERT_TRUE(board->AddEffect(2, "PerPixelPointLighting"));
    board->EnableCellSort();
    Frame(*board);
    ASSERT_EQ(Null().Draws.size(), 1u);
    EXPECT_NE(Null().Draws[0].Effect, nullptr);
    // The base of the marked square is 4 * (5 * 8 + 6) = 184. The batch of unmarked squares is
    // skipped here too.
    EXPECT_EQ(Null().Draws[0].Call.MinVertexIndex, UINT(board->Cells[5][6].VertexBase));
    EXPECT_EQ(Null().Draws[0].Call.PrimitiveCount, 2u);
}

// The test effect with the lights the engine sets, so that a draw's light radii can be read.
constexpr const char* kLitEffect = R"(
struct Light { float3 dir; float3 pos; float4 ambient; float4 diffuse; float4 specular;
               float spotInnerCone; float spotOuterCone; float radius; };
Light lights[5];
float4x4 worldMatrix;
technique PerPixelPointLighting {
    pass P0 {
        vertex { void main() { gl_Position = POSITION; } }
        fragment { void main() { fragColor = vec4(1.0); } }
    }
}
)";

TEST_F(TerrainRenderTest, TheGridDrawsOneRunPerSetOfLightsItsPatchesLieBeyond) {
    // This replaces the file the fixture wrote under the same name, and must happen before
    // AddEffect loads it.
    folder.Add(kLightsEffectFile, kLitEffect);
    // 16 x 16 unit cells from the origin: four patches of 8 x 8.
    auto terrain = std::make_unique<TD3DTerrain>(D3DXVECTOR3(0, 0, 0), 5, 0);
    auto picture = HeightPicture(17, 17, [](int32_t, int32_t) { return 0; });
    ASSERT_TRUE(terrain->BuildFromHeightMap(picture.get(), light, 1, 1, 0, 1, 1, 1, 1, false, false));
    engine::TEffectLight lamp;
    lamp.Radius = 3;
    engine.EffectLights.push_back(lamp); // slot 0's light
    ASSERT_TRUE(terrain->AddEffect(2, "PerPixelPointLighting"));
    struct Case {
        const char* name;
        D3DXVECTOR3 at;
        float radius;
        std::vector<UINT> primitives, firstVertices;
        std::vector<float> radii;
    };
    // The light sits in a corner, over all patches or beyond them. A patch has 8 * 8 * 2 = 128
    // triangles, so one lit patch leaves 384 for the rest. A vertex column holds 17 points: the
    // far patch starts at 17 * 8 + 8 = 144, while without the first patch the rest starts at
    // vertex 8.
    for (const Case& c :
         {Case{"over the first corner", {1, 1, 1}, 3, {128, 384}, {0, 8}, {3, 0}},
          Case{"moved to the far corner", {15, 1, 15}, 3, {128, 384}, {17 * 8 + 8, 0}, {3, 0}},
          Case{"reaching every patch", {8, 1, 8}, 30, {512}, {0}, {30}},
          Case{"reaching none", {40, 1, 40}, 3, {512}, {0}, {0}}}) {
        SCOPED_TRACE(c.name);
        engine.EffectLights[0].Position = c.at;
        engine.EffectLights[0].Radius = c.radius;
        // However the patches are divided into runs, all 256 cells are drawn once, 1536 indices in
        // total.
        EXPECT_EQ(Frame(*terrain), 256 * 6);
        ASSERT_EQ(Null().Draws.size(), c.primitives.size());
        for (size_t k = 0; k < c.primitives.size(); ++k) {
            const TDrawRecord& draw = Null().Draws[k];
            EXPECT_EQ(draw.Call.PrimitiveCount, c.primitives[k]) << k;
            EXPECT_EQ(draw.Call.MinVertexIndex, c.firstVertices[k]) << k;
            ASSERT_NE(draw.Effect, nullptr);
            // A light that can't reach a run is switched off for it by a radius of 0. The lit run
            // comes first, even where its vertices lie behind those of the other.
            EXPECT_EQ(draw.Effect->Float("lights[0].radius"), c.radii[k]) << k;
        }
    }
    // What the terrain left in the shared effect: the light as it is.
    ID3DXEffect* effect = engine.EffectFiles[terrain->Effects[0]]->Effect;
    float radius = -1;
    effect->GetFloat(effect->GetParameterByName(effect->GetParameterElement("lights", 0), "radius"), &radius);
    // The last case drew its only run with the radius 0, so reading 3 shows that the value was put
    // back after the draw. Other users of the same effect would otherwise find the light switched
    // off.
    EXPECT_EQ(radius, 3);
}

TEST_F(TerrainRenderTest, ACellBatchBeyondALightDrawsWithoutIt) {
    folder.Add(kLightsEffectFile, kLitEffect);
    auto board = Chequered();
    engine::TEffectLight lamp;
    lamp.Position = {0, 1, 0};
    lamp.Radius = 100;
    engine.EffectLights.push_back(lamp);
    engine.EffectLights.push_back(lamp);
    // The board reaches about 10.8 from the origin, so this light at z = 500 stays some 489 away,
    // far beyond its radius of 100. The first lamp covers every square.
    engine.EffectLights.back().Position = {0, 1, 500};
    // Slot 1 of the board now refers to the second engine light. The draws must show slot 0 at 100
    // and slot 1 at 0.
    board->Lights[1] = 1;
    ASSERT_TRUE(board->AddEffect(2, "PerPixelPointLighting"));
    Frame(*board);
    ASSERT_EQ(Null().Draws.size(), 2u);
    for (const TDrawRecord& draw : Null().Draws) {
        ASSERT_NE(draw.Effect, nullptr);
        EXPECT_EQ(draw.Effect->Float("lights[0].radius"), 100);
        EXPECT_EQ(draw.Effect->Float("lights[1].radius"), 0);
    }
}

// What BaseStateBlock leaves: the device state after every frame.
void ExpectBaseStates(const TStateValues& s) {
    EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(s.RenderState(D3DRS_ZENABLE), 1u);
    for (DWORD k : {0u, 1u}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(s.SamplerState(k, D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_WRAP));
        EXPECT_EQ(s.SamplerState(k, D3DSAMP_ADDRESSV), DWORD(D3DTADDRESS_WRAP));
        EXPECT_EQ(s.StageState(k, D3DTSS_TEXCOORDINDEX), k);
        EXPECT_EQ(s.StageState(k, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_DISABLE));
        EXPECT_EQ(s.StageState(k, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
        EXPECT_EQ(s.StageState(k, D3DTSS_COLORARG1), DWORD(D3DTA_TEXTURE));
        EXPECT_EQ(s.StageState(k, D3DTSS_COLORARG2), DWORD(D3DTA_CURRENT));
        EXPECT_EQ(s.Textures[k], nullptr);
    }
    // A disabled colour operation ends the fixed pipeline's stages, so nothing set on stage 2 or
    // later takes part in a draw.
    EXPECT_EQ(s.StageState(2, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
}

TEST_F(TerrainRenderTest, EveryFrameEndsInTheBaseStatesAlsoAfterAFailure) {
    auto terrain = Plain4();
    terrain->SetCellTextures({1, 1}, -1, dark, -1, -1, -1, -1, 0);
    Frame(*terrain);
    ExpectBaseStates(static_cast<TDeviceBase&>(*device).State());

    // A texture the engine does not hold fails the frame after the clamped grid.
    terrain->SetCellTextures({2, 2}, -1, 999, -1, -1, -1, -1, 0);
    // By the time the cell fails, the grid has already switched the samplers to clamping. The base
    // states therefore have to come back on the error path as well, or the next object would be
    // drawn with clamped textures.
    EXPECT_EQ(Frame(*terrain), 0);
    EXPECT_NE(logged.find("Exception in Terrain.Render"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Effect=False, QuadTree=False"), std::string::npos);
    ExpectBaseStates(static_cast<TDeviceBase&>(*device).State());
}

TEST_F(TerrainRenderTest, NormalMappingEffectsSwitchToTangentVerticesAndBack) {
    auto board = Chequered();
    ASSERT_TRUE(board->AddEffect(2, "PerPixelPointLighting"));
    Frame(*board);
    ASSERT_NE(board->CellVertexBuffer, nullptr);
    ASSERT_TRUE(board->AddEffect(3, "PerPixelPointLighting")); // type 3: normal mapping
    EXPECT_EQ(board->VertexStride, 52);
    // The old buffer holds vertices of 44 bytes. Read in steps of 52 they would be misplaced from
    // the second vertex on, so the buffer can't outlive the change of layout.
    EXPECT_EQ(board->CellVertexBuffer, nullptr) << "dropped with the old vertex size";
    Frame(*board);
    ASSERT_NE(board->CellVertexBuffer, nullptr) << "back with the next batched pass";
    EXPECT_EQ(Null().Draws.back().State.Streams[0].Stride, 52u);
    // Without an effect of type 3 the tangents are no longer needed, and the change back drops the
    // cell buffer in the same way.
    board->ClearEffects();
    EXPECT_EQ(board->VertexStride, 44);
    EXPECT_EQ(board->CellVertexBuffer, nullptr);
}

} // namespace
} // namespace scene::testing
