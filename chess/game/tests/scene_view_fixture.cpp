/*
 * Puts one stage, built on first use and shared by the tests, into the scene and set kind of the
 * test's parameter. The scene is shown first, then board and pieces get their look, and the pieces
 * are snapped to their squares before the frames are drawn.
 */
#include "scene_view_fixture.h"

#include "game/game_state.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/piece_sets.h"
#include "game/scenes/board_look.h"
#include "game/scenes/scene_tables.h"

namespace game::stage {

namespace {

constexpr uint8_t ClassicSet = 2, AnimatedSet = 9;

} // namespace

TGameStage& SharedStage() {
    static TGameStage stage(BRASTEL_PROGRAM_FOLDER);
    return stage;
}

void SceneViewTest::SetUp() {
    TGameStage& stage = SharedStage();
    ASSERT_EQ(stage.Problem(), "");
    const auto [scene, kind] = GetParam();
    ResetCapturedSlots();
    stage.ShowScene(scene, TMirrorChoice::AsTheSceneLeavesIt);
    const uint8_t set = kind == TSetKind::Classic ? ClassicSet : AnimatedSet;
    const TSceneRow& row = SceneRow(scene);
    ApplyBoardAndPieceLook(row.Design.value_or(BoardTheme), row.Material.value_or(0), set, set, true);
    SnapFigursToSquares(true);
    stage.Frame();
    stage.Frame();
}

// The stage outlives the test, so pieces captured in one case would be absent from the next.
void SceneViewTest::TearDown() {
    SharedStage().BringCapturedBack();
}

std::string SceneViewCaseName(const ::testing::TestParamInfo<std::tuple<uint8_t, TSetKind>>& Info) {
    const auto [scene, kind] = Info.param;
    return "Scene" + std::to_string(scene) + (kind == TSetKind::Classic ? "Classic" : "Animated");
}

} // namespace game::stage
