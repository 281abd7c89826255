/*
 * Builds the small world the piece tests run in and hands it to the game state in two steps. The
 * terrain comes first, because the rectangle of its cell (0, 0) is then read back to fill the
 * board geometry that places the pieces. The helpers write model files into the test folder or
 * append to the engine's and the game's own lists.
 */
#include "figur_fixture.h"

#include "game_testing/piece_files.h"

#include "scene/terrain/d3d_terrain.h"
#include "scene_testing/x_mesh_text.h"

namespace game::testing {

void FigurTest::SetUp() {
    GameTest::SetUp();
    ArrangeGameState(
        {.BoardTerrainIndex = engineObject->CreateTerrain("", D3DXVECTOR3(0, 0, 0), 8, 8, 1, 1, 1, 1, 0, 5)});
    ASSERT_GE(BoardTerrainIndex, 0);
    auto* terrain = dynamic_cast<scene::TD3DTerrain*>(engineObject->Terrains[BoardTerrainIndex]);
    ASSERT_NE(terrain, nullptr);
    const engine::TFloatRect cell = terrain->GetCellRect(engine::TPos{0, 0});
    TBoardGeometry geometry = BoardGeometry;
    geometry.CellRect = {cell.MaxX, cell.MinX, cell.MaxY, cell.MinY};
    ArrangeGameState({.GameObjectsReady = true, .BoardGeometry = geometry});
}

void FigurTest::TearDown() {
    // Pieces go first, while what the base fixture set up still stands.
    FreeAllFigurs(nullptr);
    GameTest::TearDown();
}

void FigurTest::AddMesh(const std::string& Name) {
    AddPieceMesh(folder, Name);
}

void FigurTest::AddModel(const std::string& Name, int32_t Frames) {
    AddPieceModel(folder, Name, Frames);
}

void FigurTest::AddSetFiles(uint8_t PieceSet) {
    AddPieceSetFiles(folder, PieceSet);
}

TFigur& FigurTest::AddPiece(const TPos& Square, uint8_t Type, int8_t Colour) {
    ArrangeGameState({.BareFigurs = {{Square, Type}}});
    // FigurList holds unique_ptrs, so this reference survives later additions, but not the freeing
    // of the list.
    TFigur& figur = *FigurList.back();
    figur.SetColour(Colour);
    return figur;
}

int32_t FigurTest::AddParticles() {
    folder.Add("Textures/dot.bmp", scene::testing::SolidBmp(0xFFFFFF));
    engine::TParticleParams p;
    p.Rate = 5;
    p.Life = 1;
    p.StartWidth = p.StartHeight = p.EndWidth = p.EndHeight = 0.1f;
    p.StartColor = p.EndColor = {1, 1, 1, 1};
    return engineObject->CreateParticleStd(p, 3, "dot.bmp", 0);
}

int32_t FigurTest::LiveParticleSystems() const {
    int32_t count = 0;
    // Slots can be empty, and an expired system may still occupy one; neither counts as live.
    for (int32_t i = 0; i < engineObject->ParticleSystems.Count(); ++i)
        if (const engine::TParticlesystem* system = engineObject->ParticleSystems[i];
            system && !system->Expired)
            ++count;
    return count;
}

} // namespace game::testing
