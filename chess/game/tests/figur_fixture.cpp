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
    // A box of 400 x 800 x 400 units, standing on its base: a piece of about one unit at the
    // sets' load scales. Eight corners, twelve triangles.
    const char* box = "Mesh Box {\n 8;\n"
                      " -200;0;-200;, 200;0;-200;, 200;0;200;, -200;0;200;,\n"
                      " -200;800;-200;, 200;800;-200;, 200;800;200;, -200;800;200;;\n"
                      " 12;\n"
                      " 3;0,1,2;, 3;0,2,3;, 3;4,6,5;, 3;4,7,6;, 3;0,4,5;, 3;0,5,1;,\n"
                      " 3;1,5,6;, 3;1,6,2;, 3;2,6,7;, 3;2,7,3;, 3;3,7,4;, 3;3,4,0;;\n"
                      "}\n";
    folder.Add("Data/" + Name, scene::testing::XText(box));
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
    for (int32_t i = 0; i < engineObject->ParticleSystems.Count(); ++i)
        if (const engine::TParticlesystem* system = engineObject->ParticleSystems[i];
            system && !system->Expired)
            ++count;
    return count;
}

} // namespace game::testing
