// Every scene's start view on headless GL with the game's own meshes, for the tests that look
// at it and click in it: one stage a test program, each scene with a classic and an animated
// piece set, and the screen points and clicks they use.
#pragma once

#include "game/pieces/figur.h"
#include "game/scenes/scene_tables.h"
#include "game/stage/game_stage.h"
#include "view_points.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace game::stage {

using engine::D3DXVECTOR3;

// The program's one stage on the program folder the build lays out.
TGameStage& SharedStage();

// The picture's points and clicks, shared with the null device's tests.
using namespace view_points;

// Classic pieces and tall animated figures.
enum class TSetKind { Classic, Animated };

// The stage showing a scene with a set kind, the pieces on their squares; the captured
// pieces brought back after.
class SceneViewTest : public ::testing::TestWithParam<std::tuple<uint8_t, TSetKind>> {
protected:
    void SetUp() override;
    void TearDown() override;
    engine::TEngine& E() { return SharedStage().Engine(); }
};

// Every scene with each set kind, named by SceneViewCaseName.
inline auto EverySceneWithEachSetKind() {
    return ::testing::Combine(::testing::Range(uint8_t(0), SceneCount),
                              ::testing::Values(TSetKind::Classic, TSetKind::Animated));
}
std::string SceneViewCaseName(const ::testing::TestParamInfo<std::tuple<uint8_t, TSetKind>>& Info);

} // namespace game::stage
