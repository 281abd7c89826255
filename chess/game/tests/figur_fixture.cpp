#include "figur_fixture.h"

#include "game/piece_sets.h"

#include "scene/terrain/d3d_terrain.h"
#include "scene/tests/models/md2_writer.h"
#include "scene/tests/x_mesh_text.h"

namespace game::testing {

void FigurTest::SetUp() {
    GameTest::SetUp();
    BoardTerrainIndex = engineObject->CreateTerrain("", D3DXVECTOR3(0, 0, 0), 8, 8, 1, 1, 1, 1, 0, 5);
    ASSERT_GE(BoardTerrainIndex, 0);
    auto* terrain = dynamic_cast<scene::TD3DTerrain*>(engineObject->Terrains[BoardTerrainIndex]);
    ASSERT_NE(terrain, nullptr);
    const engine::TFloatRect cell = terrain->GetCellRect(TPos{0, 0});
    BoardGeometry.CellRect = {cell.MaxX, cell.MinX, cell.MaxY, cell.MinY};
    GameObjectsReady = true;
}

void FigurTest::TearDown() {
    FigurList.clear();
    GameTest::TearDown();
}

void FigurTest::AddMesh(const std::string& Name) {
    folder.Add("Data/" + Name, scene::testing::XText(scene::testing::QuadMesh("Box", {{}})));
}

void FigurTest::AddModel(const std::string& Name, int32_t Frames) {
    scene::testing::Md2Spec spec;
    for (int32_t i = 0; i < Frames; ++i)
        spec.Frames.push_back(scene::testing::Md2Frame{
            {0.1f, 0.1f, 0.1f}, {0, 0, 0}, {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {10, 20, 5}}});
    spec.Lists.push_back(scene::testing::Strip({0, 1, 2, 3}));
    folder.Add("Data/" + Name, scene::testing::WriteMd2(spec));
}

void FigurTest::AddSetFiles(uint8_t PieceSet) {
    for (uint8_t type = 0; type < 6; ++type) {
        std::string name;
        FigurModelFile(PieceSet, type, name);
        if (IsMeshPieceSet(PieceSet))
            AddMesh(name);
        else
            AddModel(name);
    }
}

TFigur& FigurTest::AddPiece(const TPos& Square, uint8_t Type, int8_t Colour) {
    FigurList.emplace_back();
    FigurList.back() = std::make_unique<TFigur>(Square, Type);
    TFigur& figur = *FigurList.back();
    figur.SetColour(Colour);
    return figur;
}

int32_t FigurTest::LiveParticleSystems() const {
    int32_t count = 0;
    for (int32_t i = 0; i < engineObject->ParticleSystems.Count(); ++i)
        if (const engine::TParticlesystem* system = engineObject->ParticleSystems[i];
            system && !system->Expired)
            ++count;
    return count;
}

} // namespace game::testing
