// Every piece set in every scene as a player gets it, on the null device with the game's own
// meshes: the game started in the scene, each set of the set rows chosen as the options do and
// played with the physics that the default settings give it (on for the classic sets, off for
// the animated ones). A second on, each piece stands on its square at the board's top, is in
// the start view and a click on its body picks it.
#include "view_points.h"

#include "game/board_terrain.h"
#include "game/game_objects.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_set_tables.h"
#include "game/scenes/board_look.h"
#include "game/scenes/scene_tables.h"
#include "game_testing/game_fixture.h"

#include "os/paths.h"
#include "rules/neighbours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game::testing {
namespace {

using namespace view_points;

constexpr double FrameSeconds = 1.0 / 20, PlaySeconds = 1.0;

class SceneSetsTest : public GameTest, public ::testing::WithParamInterface<uint8_t> {
protected:
    void SetUp() override {
        adapter.WindowWidth = 1280;
        adapter.WindowHeight = 1024;
        GameTest::SetUp();
        os::SetProgramFolder(BRASTEL_PROGRAM_FOLDER);
        ASSERT_TRUE(engineObject->CreatePhysicsWorld());
        ArrangeGameState({.SceneNumber = GetParam(), .UseODEStatic = true, .UseODEAnim = false});
        // The new game of the start sets the pieces on their squares through the game view.
        rules::SetGameView(&gameView);
        ASSERT_TRUE(CreateGameObjects());
    }
    void TearDown() override {
        rules::SetGameView(nullptr);
        GameTest::TearDown();
    }

    // The set for both sides, as the options panel applies it and its OK plays it.
    void Choose(uint8_t Set) {
        const TSceneRow& row = SceneRow(SceneNumber);
        ApplyBoardAndPieceLook(row.Design.value_or(BoardTheme), PieceTexture, Set, Set, false);
        SetPhysicsActive(IsMeshPieceSet(Set) ? UseODEStatic : UseODEAnim);
        CreateGamePhysics();
        for (double played = 0; played < PlaySeconds; played += FrameSeconds)
            Frame(FrameSeconds);
    }

    // A click on some point of the piece's upright, from the middle of its upper half down,
    // picks it: a thin figure's box is wider than its body.
    bool PickedSomewhere(int32_t Index) {
        const TFigur& figur = *FigurList[size_t(Index)];
        for (float height = 0.75f; height > 0; height -= 0.05f)
            if (PickedAt(*engineObject, OnScreen(*engineObject, ClickPoint(figur, height))) == Index)
                return true;
        return false;
    }

    TGameView gameView;
};

// The piece stands within a quarter of a square of its square's centre, at the board's height.
void ExpectOnItsSquare(const TFigur& Figur) {
    rules::TPos square;
    Figur.GetSquare(square);
    engine::D3DXVECTOR3 centre;
    ASSERT_TRUE(BoardSquareCentre(square, centre));
    const float reach = 0.25f * std::fabs(BoardSquareWidth());
    const engine::D3DXVECTOR3& at = Figur.Position;
    EXPECT_NEAR(at.x, centre.x, reach);
    EXPECT_NEAR(at.z, centre.z, reach);
    EXPECT_NEAR(at.y, centre.y, 0.2f * reach) << "not on the board's top";
}

TEST_P(SceneSetsTest, EveryPieceOfEverySetStandsOnItsSquareInSightAndPickable) {
    for (uint8_t set = 0; set < PieceSetCount; ++set) {
        SCOPED_TRACE("set " + std::to_string(set) + " (" + PieceSetRow(set)->Name + ")");
        Choose(set);
        for (size_t i = 0; i < FigurList.size(); ++i) {
            const TFigur& figur = *FigurList[i];
            SCOPED_TRACE("piece " + std::to_string(i));
            ASSERT_TRUE(figur.IsOnBoard());
            ExpectOnItsSquare(figur);
            EXPECT_TRUE(InView(*engineObject, OnScreen(*engineObject, ClickPoint(figur))))
                << "out of the start view";
            EXPECT_TRUE(PickedSomewhere(int32_t(i))) << "no click on its body picks it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneSetsTest, ::testing::Range(uint8_t(0), SceneCount),
                         [](const ::testing::TestParamInfo<uint8_t>& Info) {
                             return "Scene" + std::to_string(Info.param);
                         });

} // namespace
} // namespace game::testing
