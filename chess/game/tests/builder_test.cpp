// The environment builder: the scene rows, the board it builds, its labels, the camera's
// region, lights, sounds and what it does with files that do not load.
#include "builder_fixture.h"

#include "game/game_objects.h"
#include "game/game_state.h"
#include "game/scenes/environment.h"
#include "game/scenes/start_view.h"

#include "scene/images/d2d_text.h"
#include "scene/meshes/env_mirror.h"

#include "d3d/null_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>

namespace game::testing {
namespace {

using engine::D3DXVECTOR3;

void ExpectNear(const D3DXVECTOR3& Actual, const D3DXVECTOR3& Expected, const std::string& What) {
    EXPECT_NEAR(Actual.x, Expected.x, 1e-3) << What;
    EXPECT_NEAR(Actual.y, Expected.y, 1e-3) << What;
    EXPECT_NEAR(Actual.z, Expected.z, 1e-3) << What;
}

struct SceneCase {
    uint8_t scene;
    bool mesh, stand, physicsOff;
    int32_t maxAmbient, minAmbient;
    D3DXVECTOR3 light; // the main light's position
    float baseRange, minRange;
    TGameSound check;
    float sceneUnit;
};

// Scenes 8 and 9 keep the main light where the scene before (space) put it.
const SceneCase SceneCases[] = {
    {0, true, false, false, 100, 50, {-1, 5, 0.5f}, 13, 8, SoundCheck, 0.2f},
    {1, true, true, false, 80, 30, {-1, 5, 0.5f}, 20, 10, SoundCheck, 0.2f},
    {2, true, true, false, 120, 80, {0, 5, 2}, 20, 10, SoundCheck, 0.2f},
    {3, true, true, false, 80, 60, {13, 10, -1}, 15, 10, SoundCheck, 0.2f},
    {4, false, false, false, 0, 0, {-20, 100, 65}, 80, 30, SoundCheck, 1.0f},
    {5, true, true, true, 50, 30, {3, 10, 2}, 16, 15, SoundCheck, 0.2f},
    {6, false, false, true, 80, 50, {8, 50, -20}, 120, 60, SoundCheck2, 0.5f},
    {7, false, false, true, 150, 50, {0, 10, 0}, 50, 12, SoundCheck2, 0.3f},
    {8, true, true, true, 40, 20, {0, 10, 0}, 20, 10, SoundCheck3, 0.25f},
    {9, false, false, true, 30, 10, {0, 10, 0}, 30, 15, SoundCheck3, 0.4f},
    {10, true, false, true, 70, 30, {-1, 10, 9.4f}, 30, 10, SoundCheck5, 0.8f},
    {11, true, false, false, 150, 80, {-1, 5, 0.5f}, 13, 8, SoundCheck, 0.2f},
};

TEST_F(BuilderTest, EveryRowBuildsItsBoardLightsAndSounds) {
    for (const SceneCase& c : SceneCases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        ArrangeGameState({.PhysicsActive = true});
        BuildEnvironment(c.scene, true);
        EXPECT_EQ(SceneNumber, c.scene);
        EXPECT_EQ(BoardObjectIndex >= 0, c.mesh);
        EXPECT_EQ(BoardObjectInfo.Index >= 0, c.stand);
        ASSERT_NE(BoardTerrain(), nullptr);
        EXPECT_EQ(BoardTerrain()->CellsX, 8);
        EXPECT_FLOAT_EQ(BoardGeometry.SceneUnit, c.sceneUnit);
        EXPECT_NEAR(BoardGeometry.CellRect[0] - BoardGeometry.CellRect[1], 2.7f * c.sceneUnit, 1e-4);
        EXPECT_EQ(PhysicsActive, !c.physicsOff);
        EXPECT_EQ(MaxAmbient, c.maxAmbient);
        EXPECT_EQ(MinAmbient, c.minAmbient);
        EXPECT_EQ(CheckSound, 100 + c.check);
        EXPECT_EQ(LabelCount(), 32);
        const engine::TEffectLight& light = engineObject->EffectLights[0];
        ExpectNear(light.Position, c.light, "main light");
        EXPECT_FLOAT_EQ(light.MaxRadius, c.baseRange);
        EXPECT_FLOAT_EQ(light.MinRadius, c.minRange);
        EXPECT_TRUE(light.Enabled);
        // The dungeon and the central room copy the main light for their fires.
        EXPECT_EQ(SceneLightIndex[5] >= 0, c.scene == 8 || c.scene == 9);
        EXPECT_EQ(engineObject->ClearColour, c.scene == 8 || c.scene == 9 ? 0xFF000000u : 0u);
    }
}

// The board terrain is centred on the board position; square a8 is the cell at the smallest
// x and the largest z, and the camera's region is built around the board's centre.
TEST_F(BuilderTest, ComputedWorldBoxesSurroundTheBoardCentre) {
    struct Case {
        uint8_t scene;
        D3DXVECTOR3 min, max;
    };
    const float f02 = 25 * std::sqrt(0.2f / 0.15f), f1 = 25 * std::sqrt(1 / 0.15f),
                f1z = 25 * std::sqrt(5.0f);
    for (const Case& c :
         {Case{0, {-0.5f - f02, 0.2f, 3 - f02}, {-0.5f + f02, 40, 28}},
          Case{11, {-0.5f - f02, 0.2f, 3 - f02}, {-0.5f + f02, 40, 28}},
          Case{4, {-0.5f - f1 - 50, 0.2f, 2.3f - f1 - 50}, {-0.5f + f1 + 50, 250, 2.3f + f1z + 50}},
          Case{2, {-29, -2.36f, -27}, {31, 27.64f, 33}}, // around the board position
          Case{9, {-15.5f, 0, -20}, {15.5f, 20, 20}}}) { // fixed
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        BuildEnvironment(c.scene, true);
        ExpectNear(engine::WorldBounds.Min, c.min, "minimum");
        ExpectNear(engine::WorldBounds.Max, c.max, "maximum");
    }
    BuildEnvironment(0, true);
    const std::array<float, 4>& a8 = BoardGeometry.CellRect; // MaxX, MinX, MaxZ, MinZ
    EXPECT_NEAR(a8[1], -0.5f - 4 * 0.54f, 1e-4);
    EXPECT_NEAR(a8[2], 3 + 4 * 0.54f, 1e-4);
}

// The start view looks at the board centre from White's side, high enough that the back rank
// hides no pawn, with every square in the picture and inside the camera's region: also in
// the landscape, whose squares are large, and in the hall, whose region is low.
TEST_F(BuilderTest, TheStartViewShowsTheWholeBoardFromWhitesSide) {
    for (uint8_t scene : {0, 4, 9, 10}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        BuildEnvironment(scene, true);
        const engine::TKamera& camera = *engineObject->Cameras[engineObject->CurrentCamera];
        const D3DXVECTOR3 toTarget = camera.Target - camera.Position;
        EXPECT_GT(toTarget.z, 0) << "behind White";
        EXPECT_NEAR(toTarget.x, 0, 1e-3f);
        // Only the top of the camera's region (the hall's) may hold it lower.
        const float pitch = std::atan2(-toTarget.y, std::hypot(toTarget.x, toTarget.z));
        if (std::fabs(camera.Position.y - engine::WorldBounds.Max.y) > 1e-3f) {
            EXPECT_GE(pitch, StartViewMinPitch - 1e-3f);
        }
        EXPECT_GT(pitch, 0.4f);
        for (float D3DXVECTOR3::*axis : {&D3DXVECTOR3::x, &D3DXVECTOR3::y, &D3DXVECTOR3::z}) {
            EXPECT_GE(camera.Position.*axis, engine::WorldBounds.Min.*axis - 1e-3f);
            EXPECT_LE(camera.Position.*axis, engine::WorldBounds.Max.*axis + 1e-3f);
        }
        const D3DXMATRIX viewProjection = engineObject->ViewMatrix * engineObject->ProjectionMatrix;
        std::vector<D3DXVECTOR3> corners = BoardViewPoints(camera.Target.y);
        const std::vector<D3DXVECTOR3> rows = CapturedRowViewPoints(camera.Target.y);
        corners.insert(corners.end(), rows.begin(), rows.end());
        for (const D3DXVECTOR3& corner : corners) {
            D3DXVECTOR3 seen;
            d3d::D3DXVec3TransformCoord(&seen, &corner, &viewProjection);
            EXPECT_LE(std::fabs(seen.x), 1.0f);
            EXPECT_LE(std::fabs(seen.y), 1.0f);
        }
    }
}

TEST_F(BuilderTest, LabelsFollowTheCoordinatesSetting) {
    for (const bool show : {false, true}) {
        view.Down[TMainButton::Schrift] = show;
        BuildEnvironment(0, true);
        ASSERT_EQ(LabelCount(), 32);
        std::string letters;
        for (int32_t i = 0; i < engineObject->D2DTexts.Count(); ++i) {
            auto* label = dynamic_cast<scene::TD2DText*>(engineObject->D2DTexts[i]);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->Visible, show);
            letters += label->Text;
        }
        EXPECT_EQ(letters, "AABBCCDDEEFFGGHH1122334455667788");
    }
    // "A" stands below rank 1 in the middle of the a-file, "1" left of rank 1's row.
    const float minX = BoardGeometry.CellRect[1], maxZ = BoardGeometry.CellRect[2];
    auto* a = dynamic_cast<scene::TD2DText*>(engineObject->D2DTexts[0]);
    auto* one = dynamic_cast<scene::TD2DText*>(engineObject->D2DTexts[16]);
    EXPECT_NEAR(a->GetBasePoint().x, minX + 0.27f, 1e-4);
    EXPECT_NEAR(a->GetBasePoint().z, maxZ - 8 * 0.54f - 0.09f, 1e-4);
    EXPECT_NEAR(one->GetBasePoint().x, minX - 0.06f, 1e-4);
    EXPECT_NEAR(one->GetBasePoint().z, maxZ - 7.5f * 0.54f, 1e-4);
    // Shown labels are laid onto the board, above its squares.
    EXPECT_GT(a->GetBasePoint().y, BoardTerrain()->Position.y);
}

TEST_F(BuilderTest, ANewBuildRemovesThePreviousScene) {
    BuildEnvironment(1, true);
    const int32_t objects = engineObject->CountObjects(engine::KIND_XOBJECT);
    EXPECT_EQ(objects, 2); // stand and board
    BuildEnvironment(0, true);
    EXPECT_EQ(engineObject->CountObjects(engine::KIND_XOBJECT), 1);
    EXPECT_EQ(BoardObjectInfo.Index, -1);
    EXPECT_EQ(LabelCount(), 32);
    EXPECT_FALSE(engineObject->ObjectLogging);
}

TEST_F(BuilderTest, TheSceneLookIsAppliedOnlyWhenTheUserPicksTheScene) {
    ArrangeGameState({.BoardTheme = 2, .PieceTexture = 3});
    BuildEnvironment(3, true);
    EXPECT_EQ(BoardTheme, 2);
    EXPECT_EQ(PieceTexture, 3);
    BuildEnvironment(3, false);
    EXPECT_EQ(BoardTheme, 7);
    EXPECT_EQ(PieceTexture, 10);
    BuildEnvironment(5, false); // the wooden room keeps the material
    EXPECT_EQ(BoardTheme, 10);
    EXPECT_EQ(PieceTexture, 10);
}

TEST_F(BuilderTest, TheBrightnessSliderAndTheMirrorFollowTheScene) {
    for (const auto& [scene, brightness, mirror] : {std::tuple{1, 100, true}, std::tuple{5, 130, false},
                                                    std::tuple{4, 170, false}, std::tuple{3, 170, true}}) {
        view.Down[TMainButton::MirrorBrett] = true;
        BuildEnvironment(uint8_t(scene), true);
        EXPECT_EQ(view.Brightness, brightness) << scene;
        EXPECT_EQ(view.Down[TMainButton::MirrorBrett], mirror) << scene;
    }
}

// The board mirror is one quad over the squares facing up, so the scene's camera sees the
// reflection of what stands on the board.
TEST_F(BuilderTest, TheBoardMirrorFacesTheCameraAboveTheBoard) {
    BuildEnvironment(1, false);
    view.Down[TMainButton::MirrorBrett] = true;
    ASSERT_TRUE(ApplyBoardMirror());
    auto* mirror = dynamic_cast<scene::TD3DEnvMirror*>(engineObject->Mirror.get());
    ASSERT_NE(mirror, nullptr);
    EXPECT_GT(mirror->Normal.y, 0.99f);
    const auto corner = [&](size_t i) { return mirror->MirrorQuad[i].Position; };
    for (const auto& [a, b, c] : {std::tuple{0, 1, 2}, std::tuple{0, 2, 3}}) {
        D3DXVECTOR3 face;
        const D3DXVECTOR3 ab = corner(b) - corner(a), ac = corner(c) - corner(a);
        d3d::D3DXVec3Cross(&face, &ab, &ac);
        EXPECT_GT(face.y, 0) << "triangle " << a << b << c << " covers its half of the board, face up";
    }
    engineObject->UpdateView();
    EXPECT_EQ(mirror->BeginReflection(), 0);
    EXPECT_FALSE(mirror->IsCameraBehind());
    mirror->EndReflection();
}

TEST_F(BuilderTest, AFileThatDoesNotLoadIsLoggedAndLeftOut) {
    std::filesystem::remove(folder.Path() + "/Data/table1.x");
    std::filesystem::remove(folder.Path() + "/Data/brett12.x");
    BuildEnvironment(1, false);
    EXPECT_TRUE(Logged("table1.x"));
    EXPECT_TRUE(Logged("brett12.x"));
    EXPECT_EQ(BoardObjectInfo.Index, -1);
    EXPECT_EQ(BoardObjectIndex, -1);
    // The squares still lie at the board position, and the build has ended as usual.
    ASSERT_NE(BoardTerrain(), nullptr);
    EXPECT_EQ(LabelCount(), 32);
    EXPECT_FALSE(engineObject->ObjectLogging);
    EXPECT_EQ(BoardTheme, 2);
}

TEST_F(BuilderTest, TheFadeOutEndsEvenWhenTheClockStandsStill) {
    SetView3D(true);
    BuildEnvironment(2, false); // the fixture's clock only moves when the test moves it
    EXPECT_EQ(SceneNumber, 2);
    EXPECT_FLOAT_EQ(engineObject->GetScreenFade(), 1.0f); // fading back in from black
}

TEST_F(BuilderTest, OnlyAShownSceneFadesOutBeforeTheBuild) {
    SetView3D(true);
    auto& device = *static_cast<d3d::TNullDevice*>(engineObject->Device);
    const int presented = device.PresentCount;
    BuildEnvironment(2, true);
    EXPECT_EQ(device.PresentCount, presented) << "at start-up nothing has been shown to fade";
    EXPECT_FLOAT_EQ(engineObject->GetScreenFade(), 1.0f) << "the new scene fades in from black";
    BuildEnvironment(3, false);
    EXPECT_GT(device.PresentCount, presented) << "a scene change fades the shown scene out";
}

TEST_F(BuilderTest, WithoutAnEngineOnlyTheStateChanges) {
    engineObject.reset();
    engine::Engine = nullptr;
    ArrangeGameState({.BoardTheme = 0});
    BuildEnvironment(10, false);
    EXPECT_EQ(SceneNumber, 10);
    EXPECT_EQ(CheckSound, 100 + SoundCheck5);
    EXPECT_EQ(BoardTerrainIndex, -1);
    EXPECT_EQ(BoardTheme, 12);
}

TEST_F(BuilderTest, PlacingASceneObjectFollowsItsRow) {
    BuildEnvironment(0, true);
    AddBox("room.x", 1, 1);
    ArrangeGameState({.SceneLights = {{0, 3}, {1, 4}}});
    TSceneObjectRow row;
    row.File = "room.x";
    row.Position = D3DXVECTOR3(1, 2, 3);
    row.EffectType = 3;
    row.Technique = "NormalMappingPointLightingMultiPass2";
    row.NormalMap = "missing.jpg";
    row.FirstLight = 0;
    row.SecondLight = 1;
    row.CastsShadow = false;
    bool applied = false;
    const int32_t index = PlaceSceneObject(row, &applied);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(applied);
    const engine::TD3DObject& object = *engineObject->XObjects[index];
    EXPECT_FALSE(object.Pickable);
    EXPECT_FALSE(object.CastShadow);
    EXPECT_EQ(object.Lights[1], 3);
    EXPECT_EQ(object.Lights[2], 4);
    EXPECT_EQ(Technique(object), "NormalMappingPointLightingMultiPass2");
    ExpectNear(object.Position, {1, 2, 3}, "position");

    row.File = "nowhere.x";
    EXPECT_EQ(PlaceSceneObject(row, &applied), -1);
    EXPECT_FALSE(applied);
    EXPECT_TRUE(Logged("nowhere.x"));
}

} // namespace
} // namespace game::testing
