// Every scene as a player first sees it, on headless GL with the game's own meshes: from the
// start view a click on each of the 32 pieces picks that piece, the board spans at least half
// the picture's width, and pieces taken by the game's capture settle beside the board at its
// height, where a click finds each of them too. Both kinds of piece sets, whatever the scene's own.
#include "scene_view_fixture.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_sets.h"
#include "game/play/move_3d.h"
#include "game/play/picking.h"
#include "game/play/turn_flow.h"
#include "game/scenes/board_look.h"
#include "game/scenes/camera_room.h"
#include "game/scenes/scene_tables.h"
#include "game/stage/game_stage.h"

#include "engine/frame_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace game::stage {
namespace {

// Every piece is in the picture and a click on it picks it.
void ExpectEveryPiecePickable(engine::TEngine& E) {
    for (size_t i = 0; i < FigurList.size(); ++i) {
        const D3DXVECTOR3 screen = OnScreen(E, ClickPoint(*FigurList[i]));
        SCOPED_TRACE("piece " + std::to_string(i) + " at " + std::to_string(int(screen.x)) + "," +
                     std::to_string(int(screen.y)));
        EXPECT_TRUE(InView(E, screen));
        EXPECT_EQ(PickedAt(E, screen), int32_t(i));
    }
}

// The height of the highest square.
float SquaresTop() {
    engine::TBoundBox squares{};
    EXPECT_TRUE(BoardSquaresBox(squares));
    return squares.Max.y;
}

TEST_P(SceneViewTest, EveryPieceIsInSightAndPickableFromTheStartView) {
    ExpectEveryPiecePickable(E());
}

TEST_P(SceneViewTest, TheBoardSpansAtLeastHalfThePicture) {
    const auto& [maxX, minX, maxZ, minZ] = BoardGeometry.CellRect;
    const float y = SquaresTop(), right = minX + 8 * (maxX - minX), near = maxZ - 8 * (maxZ - minZ);
    float left = float(StageWidth), rightmost = 0;
    for (const D3DXVECTOR3& corner : {D3DXVECTOR3(minX, y, maxZ), D3DXVECTOR3(right, y, maxZ),
                                      D3DXVECTOR3(minX, y, near), D3DXVECTOR3(right, y, near)}) {
        const D3DXVECTOR3 screen = OnScreen(E(), corner);
        EXPECT_TRUE(InView(E(), screen));
        left = std::min(left, screen.x);
        rightmost = std::max(rightmost, screen.x);
    }
    EXPECT_GE(rightmost - left, 0.5f * float(StageWidth));
}

// The height of the highest surface a piece's foot at At stands on (under its middle or a
// quarter of a square around it, whatever the mouse may pick), the slab under the board in the
// scene without a backdrop, else the floor.
float GroundBelow(const D3DXVECTOR3& At) {
    engine::TEngine& e = SharedStage().Engine();
    const float reach = 0.25f * std::fabs(BoardGeometry.CellRect[0] - BoardGeometry.CellRect[1]);
    float ground = FloorHeight;
    const engine::TBoundBox& slab = BoardSlab;
    if (At.x >= slab.Min.x && At.x <= slab.Max.x && At.z >= slab.Min.z && At.z <= slab.Max.z)
        ground = std::max(ground, slab.Max.y);
    const uint32_t mask = (1u << engine::KIND_XOBJECT) | (1u << engine::KIND_TERRAIN);
    for (const auto& [dx, dz] :
         {std::pair{0.0f, 0.0f}, {reach, 0.0f}, {-reach, 0.0f}, {0.0f, reach}, {0.0f, -reach}}) {
        // From a little above the foot: higher up the ray would meet lamps and ceilings.
        const D3DXVECTOR3 from(At.x + dx, At.y + 2 * reach, At.z + dz),
            to(At.x + dx, FloorHeight - 1, At.z + dz);
        D3DXVECTOR3 hit, front;
        if (e.RayCollision(mask, from, to, hit, front, 1e30f, 0, true, -1, 0))
            for (const engine::TCollisionInfo& info : e.CollisionHits)
                if (FindFigurByModel(info.Info.Index, info.Info.Kind) < 0) {
                    ground = std::max(ground, info.HitPoint.y);
                    break;
                }
    }
    return ground;
}

// Fifteen pieces a side taken through the game's capture, with the physics the scene plays
// with, settle on their places: each stands on what carries it (the board's stand, the
// floor the board lies on) at the board's height, in the start view, where a click finds it.
TEST_P(SceneViewTest, FifteenCapturedPiecesASideStandBesideTheBoardInSight) {
    SharedStage().CaptureAllButTheKings();
    const float top = SquaresTop();
    const float depth = BoardGeometry.CellRect[2] - BoardGeometry.CellRect[3];
    int32_t captured = 0;
    for (size_t i = 0; i < FigurList.size(); ++i) {
        const TFigur& figur = *FigurList[i];
        if (figur.IsOnBoard())
            continue;
        ++captured;
        const D3DXVECTOR3& at = figur.Position;
        SCOPED_TRACE("captured piece " + std::to_string(i) + " at " + std::to_string(at.x) + "," +
                     std::to_string(at.y) + "," + std::to_string(at.z));
        EXPECT_NEAR(at.y, top, depth) << "not at the board's height";
        // A body rests a little into what carries it.
        EXPECT_NEAR(at.y, GroundBelow(at), 0.1f * depth) << "not standing on anything";
    }
    EXPECT_EQ(captured, 30);
    ExpectEveryPiecePickable(E());
}

// The camera's key slots: arrow up and down, left and right, PageUp and PageDown.
enum : size_t { SlotForward = 0, SlotBack = 1, SlotLeft = 2, SlotRight = 3, SlotUp = 4, SlotDown = 5 };

// A key held for a second of the engine's time, or wheel notches one a frame; then the
// camera coasts to a stop.
struct TCameraInput {
    std::string name;
    std::optional<size_t> slot;
    int32_t notches = 0; // + towards the board, - away
};

void Play(TGameStage& Stage, const TCameraInput& Input) {
    engine::TEngine& e = Stage.Engine();
    if (Input.slot) {
        engine::KeyState[*Input.slot] = true;
        for (const double until = e.EngineTime + 1.0; e.EngineTime < until;)
            Stage.Frame();
        engine::KeyState[*Input.slot] = false;
    }
    for (int32_t notch = 0; notch < std::abs(Input.notches); ++notch) {
        engine::MouseState.Wheel = Input.notches > 0 ? 120 << 16 : -(120 << 16);
        Stage.Frame();
    }
    for (int frame = 0; frame < 200 && e.Cameras[e.CurrentCamera]->Speed > 0; ++frame)
        Stage.Frame();
}

class CameraTest : public ::testing::TestWithParam<uint8_t> {};

// Held keys and the wheel never take the eye into a wall, a ceiling, the floor or below the
// board; Home gives back exactly the start view.
TEST_P(CameraTest, StaysInTheRoomAndHomeGivesBackTheStartView) {
    TGameStage& stage = SharedStage();
    ASSERT_EQ(stage.Problem(), "");
    stage.ShowScene(GetParam(), TMirrorChoice::AsTheSceneLeavesIt);
    stage.Frame();
    engine::TEngine& e = stage.Engine();
    const D3DXVECTOR3 start = e.Cameras[e.CurrentCamera]->Position;
    const TCameraInput inputs[] = {
        {"PageUp held", SlotUp},
        {"PageDown held", SlotDown},
        {"arrow up held", SlotForward},
        {"arrow down held", SlotBack},
        {"arrow left held", SlotLeft},
        {"nine notches in", std::nullopt, 9},
        {"nine notches out", std::nullopt, -9},
    };
    for (const TCameraInput& input : inputs) {
        SCOPED_TRACE(input.name);
        Play(stage, input);
        const engine::TKamera& camera = *e.Cameras[e.CurrentCamera];
        EXPECT_TRUE(CameraInRoom(e, camera.Position, camera.Target))
            << camera.Position.x << "," << camera.Position.y << "," << camera.Position.z;
        EXPECT_TRUE(InView(e, OnScreen(e, camera.Target)));
        ResetCameraView();
        stage.Frame();
        EXPECT_NEAR(camera.Position.x, start.x, 1e-3f);
        EXPECT_NEAR(camera.Position.y, start.y, 1e-3f);
        EXPECT_NEAR(camera.Position.z, start.z, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(AllScenes, CameraTest, ::testing::Range(uint8_t(0), SceneCount),
                         [](const ::testing::TestParamInfo<uint8_t>& Info) {
                             return "Scene" + std::to_string(Info.param);
                         });

INSTANTIATE_TEST_SUITE_P(AllScenes, SceneViewTest, EverySceneWithEachSetKind(), SceneViewCaseName);

} // namespace
} // namespace game::stage
