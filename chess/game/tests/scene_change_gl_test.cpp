// Scene changes on headless GL with the game's own meshes: every scene entered from every
// other one, as the scene list of the options does, opens with the view Home gives.
#include "game/play/turn_flow.h"
#include "game/scenes/camera_room.h"
#include "game/scenes/scene_tables.h"
#include "game/stage/game_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game::stage {
namespace {

// A walk through the scenes 0 .. Count - 1 in which every scene follows every other one once
// (an Euler circuit of every ordered pair), starting and ending at 0.
std::vector<uint8_t> EveryPairWalk(uint8_t Count) {
    std::vector<uint8_t> nextTo(Count, 0), path{0}, walk;
    while (!path.empty()) {
        const uint8_t from = path.back();
        uint8_t& to = nextTo[from];
        if (to == from)
            ++to;
        if (to < Count) {
            path.push_back(to++);
        } else {
            walk.push_back(from);
            path.pop_back();
        }
    }
    std::reverse(walk.begin(), walk.end());
    return walk;
}

TEST(SceneChangeTest, TheWalkTakesEveryOrderedPairOnce) {
    const std::vector<uint8_t> walk = EveryPairWalk(4);
    std::vector<std::pair<uint8_t, uint8_t>> pairs;
    for (size_t i = 1; i < walk.size(); ++i)
        pairs.emplace_back(walk[i - 1], walk[i]);
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(
        pairs,
        (std::vector<std::pair<uint8_t, uint8_t>>{
            {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 3}, {3, 0}, {3, 1}, {3, 2}}));
}

TEST(SceneChangeTest, EverySceneOpensWithHomesView) {
    TGameStage stage(BRASTEL_PROGRAM_FOLDER);
    ASSERT_EQ(stage.Problem(), "");
    engine::TEngine& e = stage.Engine();
    const std::vector<uint8_t> walk = EveryPairWalk(SceneCount);
    stage.ShowScene(walk.front(), TMirrorChoice::AsTheSceneLeavesIt);
    for (size_t i = 1; i < walk.size(); ++i) {
        SCOPED_TRACE("scene " + std::to_string(walk[i]) + " after scene " + std::to_string(walk[i - 1]));
        stage.ShowScene(walk[i], TMirrorChoice::AsTheSceneLeavesIt);
        stage.Frame();
        const engine::D3DXVECTOR3 opened = e.Cameras[e.CurrentCamera]->Position;
        ResetCameraView();
        const engine::D3DXVECTOR3 home = e.Cameras[e.CurrentCamera]->Position;
        EXPECT_NEAR(opened.x, home.x, 1e-3f);
        EXPECT_NEAR(opened.y, home.y, 1e-3f);
        EXPECT_NEAR(opened.z, home.z, 1e-3f);
    }
}

} // namespace
} // namespace game::stage
