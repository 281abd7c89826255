// The landscape (scene 4) on the null device with a sloped height map: the board on its
// cells, the pieces on its surface, the obstacles' box geometries with the physics on, the
// grass, sky and emitters, and the day and night look on its main light.
#include "scenes_fixture.h"

#include "game/board_terrain.h"
#include "game/game_objects.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_sets.h"
#include "game/play/figur_events.h"
#include "game/scenes/environment.h"
#include "game/scenes/scene_lighting.h"

#include "scene/images/image_array.h"
#include "scene/meshes/env_mirror.h"
#include "scene/terrain/d3d_terrain.h"
#include "scene/terrain/sky_dome.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace game::testing {
namespace {

using engine::D3DXVECTOR3;

// A 24-bit BMP, bottom row first, whose red (the height) rises by one every four columns.
std::string SlopedHeightMap(int32_t Size) {
    const int32_t row = (Size * 3 + 3) / 4 * 4, data = row * Size, file = 54 + data;
    std::string bmp(size_t(file), '\0');
    auto put = [&](size_t At, uint32_t Value, int Bytes) {
        for (int i = 0; i < Bytes; ++i)
            bmp[At + size_t(i)] = char((Value >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, uint32_t(file), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(Size), 4);
    put(22, uint32_t(Size), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, uint32_t(data), 4);
    for (int32_t y = 0; y < Size; ++y)
        for (int32_t x = 0; x < Size; ++x)
            bmp[size_t(54 + y * row + x * 3 + 2)] = char(x / 4); // blue, green, red
    return bmp;
}

// A box 0.4 wide and 1 high standing on its foot point, for the pieces.
constexpr const char* PieceBox =
    "xof 0303txt 0032\n"
    "Mesh box {\n 8;\n"
    " -0.2;0;-0.2;, 0.2;0;-0.2;, 0.2;1;-0.2;, -0.2;1;-0.2;,\n"
    " -0.2;0;0.2;, 0.2;0;0.2;, 0.2;1;0.2;, -0.2;1;0.2;;\n 6;\n"
    " 4;0,3,2,1;, 4;4,5,6,7;, 4;0,1,5,4;, 4;3,7,6,2;, 4;0,4,7,3;, 4;1,2,6,5;;\n}\n";

class LandscapeTest : public SceneMeshesTest {
protected:
    // Size: of the height map, in pixels both ways.
    explicit LandscapeTest(int32_t Size = 128) : mapSize(Size) {}
    void SetUp() override {
        SceneMeshesTest::SetUp();
        folder.Add("Textures/amap2.bmp", SlopedHeightMap(mapSize));
        folder.Add("Data/piece.x", PieceBox);
        AddPicture("veg004.jpg", 0x3A5A1C);
        // The game's world exists before the first build, as at start-up.
        ASSERT_TRUE(engineObject->CreatePhysicsWorld());
        ArrangeGameState({.PhysicsActive = true});
        BuildEnvironment(4, true);
        land = dynamic_cast<scene::TD3DTerrain*>(engineObject->Terrains[BoardTerrainIndex]);
        ASSERT_NE(land, nullptr);
    }
    void TearDown() override {
        DestroyGamePhysics();
        ArrangeGameState({.BoardSlab = engine::TBoundBox{}});
        SceneMeshesTest::TearDown();
    }
    TFigur& Piece(const rules::TPos& Square) {
        const int32_t index = AddFigur(0, 1, Square);
        TFigur& figur = *FigurList[size_t(index)];
        const int32_t mesh = engineObject->CreateXObject(
            "piece.x", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), 0, 0, 0, 1.0f, "");
        figur.BindModel(engine::KIND_XOBJECT, 0, mesh);
        figur.SetSquare(Square);
        return figur;
    }
    float Ground(float X, float Z) const {
        float height = 0;
        EXPECT_TRUE(land->GetHeight(height, X, Z)) << X << ", " << Z;
        return height;
    }
    // Where a piece dropped from Height above (X, Z) comes to rest.
    D3DXVECTOR3 Drop(TFigur& Figur, float X, float Height, float Z) {
        dBodySetPosition(Figur.Body, X, Height, Z);
        dBodySetLinearVel(Figur.Body, 0, 0, 0);
        dBodyEnable(Figur.Body);
        for (int frame = 0; frame < 120; ++frame)
            Frame(0.03);
        return Figur.Position;
    }
    const int32_t mapSize;
    scene::TD3DTerrain* land = nullptr;
};

// The game's own height map, 256 pixels wide: the board's cells lie far out from the middle
// of the landscape.
class FullLandscapeTest : public LandscapeTest {
protected:
    FullLandscapeTest() : LandscapeTest(256) {}
};

TEST_F(LandscapeTest, TheSquaresAreCellsOfTheLandscapeAndThePiecesStandOnIt) {
    EXPECT_GE(land->CellsX, 21);
    EXPECT_EQ(BoardGeometry.OriginX, 12);
    EXPECT_EQ(BoardGeometry.OriginZ, 10);
    const engine::TFloatRect a8 = land->GetCellRect({12, 10});
    EXPECT_EQ(BoardGeometry.CellRect, (std::array<float, 4>{a8.MaxX, a8.MinX, a8.MaxY, a8.MinY}));
    EXPECT_EQ(land->Lights[1], SceneLightIndex[3]) << "the campfire lights the landscape";
    EXPECT_EQ(ScenePieceScale, 5.5f);

    // The squares and the ring around them carry the ground's own picture.
    const int32_t ground = engineObject->GetTexture("veg004.jpg", false, -1);
    for (int32_t x = 10; x <= 21; ++x)
        for (int32_t z = 8; z <= 19; ++z) {
            const bool ring = x >= 11 && x <= 20 && z >= 9 && z <= 18;
            EXPECT_EQ(land->CellOf({x, z}).Texture, ring ? ground : -1) << x << ", " << z;
        }

    // h1 is the last square: cell (19, 17); the slope makes its height differ from a8's.
    for (const rules::TPos square : {rules::TPos{0, 0}, rules::TPos{7, 7}}) {
        const TFigur& piece = Piece(square);
        const engine::TFloatRect cell = land->GetCellRect({12 + square.X, 10 + square.Y});
        EXPECT_NEAR(piece.Position.x, (cell.MinX + cell.MaxX) / 2, 1e-3f);
        EXPECT_NEAR(piece.Position.z, (cell.MinY + cell.MaxY) / 2, 1e-3f);
        EXPECT_NEAR(piece.Position.y, Ground(piece.Position.x, piece.Position.z), 1e-3f);
    }
    EXPECT_GT(std::abs(FigurList[1]->Position.y - FigurList[0]->Position.y), 0.2f) << "along the slope";
}

// The board mirror lies over the squares at their highest point, not over the whole
// landscape, whose hills would stand above the board and whose ground it would cover.
TEST_F(LandscapeTest, TheMirrorCoversTheSquaresOnly) {
    view.Down[TMainButton::MirrorBrett] = true;
    ASSERT_TRUE(ApplyBoardMirror());
    const auto* mirror = dynamic_cast<const scene::TD3DEnvMirror*>(engineObject->Mirror.get());
    ASSERT_NE(mirror, nullptr);
    const engine::TFloatRect a8 = land->GetCellRect({12, 10}), h1 = land->GetCellRect({19, 17});
    EXPECT_NEAR(mirror->Box.Min.x, std::min(a8.MinX, h1.MinX), 1e-4f);
    EXPECT_NEAR(mirror->Box.Max.x, std::max(a8.MaxX, h1.MaxX), 1e-4f);
    EXPECT_NEAR(mirror->Box.Min.z, std::min(a8.MinY, h1.MinY), 1e-4f);
    EXPECT_NEAR(mirror->Box.Max.z, std::max(a8.MaxY, h1.MaxY), 1e-4f);
    float top = land->GetCellBox({12, 10}).Max.y;
    for (int32_t x = 12; x <= 19; ++x)
        for (int32_t z = 10; z <= 17; ++z)
            top = std::max(top, land->GetCellBox({x, z}).Max.y);
    EXPECT_GE(mirror->Box.Min.y, top) << "no square stands above it";
    EXPECT_LT(mirror->Box.Max.y, top + 0.01f);
    engine::TObjectInfo info;
    land->GetObjectInfo(info);
    EXPECT_LT(mirror->Box.Max.y, info.WorldBox.Max.y) << "the slope rises beyond the board";
}

// The bedroom and the landscape play with the same piece sets: the landscape's piece size
// still reaches the pieces, and the bedroom's comes back.
TEST_F(LandscapeTest, APieceSizeOfTheSceneReachesPiecesWhoseSetsStay) {
    SetView3D(false); // no fade-out frames on the test's still clock
    for (uint8_t type = 0; type < 6; ++type) {
        std::string file;
        FigurModelFile(0, type, file);
        folder.Add("Data/" + file, PieceBox);
    }
    Piece({0, 6});
    Piece({4, 1});
    ArrangeGameState({.WhitePieceSet = 0, .BlackPieceSet = 0});
    for (const auto& [scene, size] : {std::pair<uint8_t, float>{3, 1.0f}, {4, 5.5f}, {3, 1.0f}}) {
        BuildEnvironment(scene, false);
        for (const auto& figur : FigurList)
            EXPECT_FLOAT_EQ(figur->Scale, PieceScale * size) << "scene " << int(scene);
    }
}

TEST_F(LandscapeTest, PiecesCollideWithTheObstaclesButPassThroughGrassAndBareTrees) {
    // The obstacles carry a static box; the grass and the trees without one carry none.
    for (const char* file :
         {"stone2.x", "ftree.x", "crystal.x", "berg2.x", "felsen.x", "campfire.x", "baum.x"})
        for (const engine::TD3DObject* object : Objects(file)) {
            ASSERT_NE(object->Geom, nullptr) << file;
            EXPECT_EQ(dGeomGetClass(object->Geom), dBoxClass) << file;
            EXPECT_EQ(object->Body, nullptr) << file;
        }
    for (const char* file : {"tree09.x", "tree03.x", "monstertree.x", "crate.x", "stones3.x"})
        for (const engine::TD3DObject* object : Objects(file))
            EXPECT_EQ(object->Geom, nullptr) << file;
    for (int32_t i = 0; i < engineObject->ImageArrays.Count(); ++i) {
        if (engineObject->ImageArrays[i]) {
            EXPECT_EQ(engineObject->ImageArrays[i]->Geom, nullptr) << "grass";
        }
    }

    ArrangeGameState({.GameObjectsReady = true}); // the tick reads the pieces' poses back
    TFigur& piece = Piece({0, 6});
    CreateGamePhysics();
    ASSERT_NE(piece.Body, nullptr);
    // The first crystal: a box 4 wide and 2 high from y -3 up, well above the ground. The
    // landscape's contacts are soft, so the piece sinks in a little or tips over on top.
    const engine::TD3DObject& crystal = *Object("crystal.x");
    ASSERT_GT(crystal.WorldBox.Max.y, Ground(15, 55) + 3);
    const D3DXVECTOR3 onCrystal = Drop(piece, 15, 4, 55);
    EXPECT_GT(onCrystal.y, Ground(onCrystal.x, onCrystal.z) + 2) << "held up by the crystal";
    EXPECT_LT(onCrystal.y, crystal.WorldBox.Max.y + 0.5f) << "resting on it";
    // The first tree stands without a geometry: the piece falls through it to the ground.
    const engine::TD3DObject& tree = *Object("tree09.x");
    const D3DXVECTOR3 atTree = Drop(piece, -35, tree.WorldBox.Max.y + 2, 30);
    EXPECT_NEAR(atTree.y, Ground(atTree.x, atTree.z), 0.5f) << "down on the landscape";
    EXPECT_LT(atTree.y, tree.WorldBox.Max.y - 3) << "through the tree";
}

TEST_F(LandscapeTest, GrassSkyAndParticlesDressTheLandscape) {
    int32_t arrays = 0;
    for (int32_t i = 0; i < engineObject->ImageArrays.Count(); ++i) {
        auto* grass = dynamic_cast<scene::TImageArray*>(engineObject->ImageArrays[i]);
        if (!grass)
            continue;
        ++arrays;
        EXPECT_FLOAT_EQ(grass->GetParameters().TextureRepeatU, 3);
        EXPECT_FLOAT_EQ(grass->GetParameters().TextureRepeatV, 1);
        EXPECT_TRUE(grass->Effects.empty()) << "blended by the fixed pipeline";
    }
    EXPECT_EQ(arrays, 4);
    auto* sky = dynamic_cast<scene::TD3DSkyDome*>(engineObject->SkyDome.get());
    ASSERT_NE(sky, nullptr);
    int32_t emitters = 0;
    for (int32_t i = 0; i < engineObject->ParticleSystems.Count(); ++i)
        emitters += engineObject->ParticleSystems[i] != nullptr;
    EXPECT_EQ(emitters, 3) << "the campfire, the fireflies and the sparks";

    // The next scene takes it all away (without the fade's frames on the test's still clock).
    SetView3D(false);
    BuildEnvironment(1, true);
    EXPECT_EQ(engineObject->SkyDome, nullptr);
    EXPECT_TRUE(Objects("crystal.x").empty());
}

// The game's tick gives the landscape its day and night look on the main light, and leaves
// the scene's own lights as they are.
// The share of the main light's strength that reaches the middle of the squares (its
// strength falls from full at the light to none at its radius).
float MainLightOnTheBoard(const engine::TEffectLight& Light) {
    engine::TBoundBox squares;
    EXPECT_TRUE(BoardSquaresBox(squares));
    const D3DXVECTOR3 toBoard = (squares.Min + squares.Max) * 0.5f - Light.Position;
    const float reach = d3d::D3DXVec3Length(&toBoard) / Light.Radius;
    return 1 - std::min(reach * reach, 1.0f);
}

TEST_F(FullLandscapeTest, TheDayAndNightLookRunsOnTheMainLightOverTheBoard) {
    ArrangeGameState({.GameObjectsReady = true});
    const std::vector<engine::TEffectLight*> own = SceneLights();
    ASSERT_EQ(own.size(), 4u);
    const float campfire = own[3]->Radius;
    const engine::TEffectLight& main = engineObject->EffectLights[0];
    GameFrameTick(); // the build's brightness, 170 of 200: day
    EXPECT_EQ(MaxAmbient, 80);
    EXPECT_FLOAT_EQ(main.MaxRadius, 80);
    EXPECT_GT(MainLightOnTheBoard(main), 0.5f) << "the sun shines on the pieces";
    view.Brightness = 40; // night
    ApplyLighting();
    GameFrameTick();
    EXPECT_EQ(MaxAmbient, 100);
    EXPECT_FLOAT_EQ(main.MaxRadius, 100);
    EXPECT_GT(MainLightOnTheBoard(main), 0.3f) << "the moon shines on the pieces";
    EXPECT_FLOAT_EQ(own[3]->Radius, campfire);
}

} // namespace
} // namespace game::testing
