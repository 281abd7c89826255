#include "scene_view_fixture.h"

#include "game/game_state.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/piece_sets.h"
#include "game/play/picking.h"
#include "game/scenes/board_look.h"
#include "game/scenes/scene_tables.h"

#include <cmath>

namespace game::stage {

namespace {

constexpr uint8_t ClassicSet = 2, AnimatedSet = 9;

engine::TArrCollisionInfo LastHits;

bool KeepHits(engine::TArrCollisionInfo& Hits) {
    LastHits = Hits;
    return true;
}

} // namespace

TGameStage& SharedStage() {
    static TGameStage stage(BRASTEL_PROGRAM_FOLDER);
    return stage;
}

D3DXVECTOR3 OnScreen(engine::TEngine& E, const D3DXVECTOR3& Point) {
    d3d::D3DVIEWPORT9 viewport{};
    E.GetViewport(viewport);
    viewport.MinZ = 0;
    viewport.MaxZ = 1;
    D3DXMATRIX world;
    d3d::D3DXMatrixIdentity(&world);
    D3DXVECTOR3 screen;
    d3d::D3DXVec3Project(&screen, &Point, &viewport, &E.ProjectionMatrix, &E.ViewMatrix, &world);
    return screen;
}

bool InPicture(const D3DXVECTOR3& Screen) {
    return Screen.x >= 0 && Screen.x <= float(StageWidth) && Screen.y >= 0 &&
           Screen.y <= float(StageHeight) && Screen.z > 0 && Screen.z < 1;
}

D3DXVECTOR3 ClickPoint(const TFigur& Figur, float Height) {
    engine::TBoundBox box;
    Figur.GetWorldBox(box);
    return D3DXVECTOR3((box.Min.x + box.Max.x) / 2, box.Min.y + Height * (box.Max.y - box.Min.y),
                       (box.Min.z + box.Max.z) / 2);
}

void PointAt(const D3DXVECTOR3& Screen) {
    engine::MouseState.X = int32_t(std::lround(Screen.x));
    engine::MouseState.Y = int32_t(std::lround(Screen.y));
}

int32_t PickedAt(engine::TEngine& E, const D3DXVECTOR3& Screen) {
    PointAt(Screen);
    LastHits.clear();
    const engine::TCollisionListEvent own = E.OnCollisionList;
    E.OnCollisionList = KeepHits;
    E.PickAt(false);
    E.OnCollisionList = own;
    const TPickChoice choice = ChoosePickHit(LastHits);
    return choice.Chosen >= 0 && choice.Chosen == choice.FigurHit ? choice.FigurIndex : -1;
}

const engine::TArrCollisionInfo& LastClickHits() {
    return LastHits;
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

void SceneViewTest::TearDown() {
    SharedStage().BringCapturedBack();
}

std::string SceneViewCaseName(const ::testing::TestParamInfo<std::tuple<uint8_t, TSetKind>>& Info) {
    const auto [scene, kind] = Info.param;
    return "Scene" + std::to_string(scene) + (kind == TSetKind::Classic ? "Classic" : "Animated");
}

} // namespace game::stage
