// The game's state and its small pure helpers.
#include "game/game_state.h"
#include "game/pieces/piece_sets.h"
#include "game_testing/game_fixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Checks the piece set test and the functions that reset or change the game's state. Each state
// test sets its starting values, makes one call and reads the globals that the call must have
// changed. Because those globals outlive a test, the tests that alter them also call
// ResetGameState, so that nothing carries over into the next one.
TEST(PieceSets, MeshSetsAreZeroToFourAndNone) {
    struct Case {
        uint8_t set;
        bool mesh;
    };
    // The values sit at the edges of the accepted ones: 4 is in and 5 is out, and 11 is in between
    // 10 and 12, which are out.
    for (const Case& c : {Case{0, true}, Case{4, true}, Case{5, false}, Case{10, false}, Case{11, true},
                          Case{12, false}, Case{255, false}})
        EXPECT_EQ(IsMeshPieceSet(c.set), c.mesh) << int(c.set);
}

TEST(GameState, ResetRestoresTheStartValues) {
    ChangeTurnAtNextTick();
    // Each value differs from its start value, so a field the reset forgot would show below.
    testing::ArrangeGameState({.BoardObjectInfoIndex = 2,
                               .SceneLights = {{2, 4}},
                               .Sounds = {{SoundSpider, 3}},
                               .HudMessageId = 7});
    ResetGameState();
    EXPECT_FALSE(MoveMade);
    EXPECT_EQ(HudMessageId, -1);
    EXPECT_EQ(GameSounds[SoundSpider], -1);
    EXPECT_EQ(SceneLightIndex[2], -1);
    EXPECT_EQ(BoardObjectInfo.Index, -1);
    EXPECT_EQ(MaxAmbient, 100);
    EXPECT_EQ(MinAmbient, 50);
}

TEST(GameState, TheSettingsStartThePhysicsAndChooseTheViewWithThem) {
    struct Case {
        bool odeStatic, odeAnim;
        uint8_t scene;
        bool physics, view3D;
    };
    // Either ODE setting alone starts the physics. The last case has both on in scene 0, which
    // shows that the view follows the scene and not the physics.
    for (const Case& c : {Case{false, false, 0, false, false}, Case{true, false, 1, true, true},
                          Case{false, true, 10, true, true}, Case{true, true, 0, true, false}}) {
        ApplyGameSettings({.UseODEStatic = c.odeStatic, .UseODEAnim = c.odeAnim, .SceneNumber = c.scene});
        EXPECT_EQ(PhysicsActive, c.physics) << c.odeStatic << c.odeAnim;
        EXPECT_EQ(Mode3D, c.view3D) << int(c.scene);
    }
    ResetGameState();
}

TEST(GameState, ThePhysicsChoiceKeepsTheSettingOfThePiecesItWasMadeFor) {
    struct Case {
        bool on, animated;
        bool odeStatic, odeAnim; // from the opposite of On in both
    };
    for (const Case& c : {Case{true, false, true, false}, Case{true, true, false, true},
                          Case{false, false, false, true}, Case{false, true, true, false}}) {
        // Both settings start opposite to the choice, so a change shows. For on without animated,
        // both start false: UseODEStatic becomes true and UseODEAnim stays false.
        testing::ArrangeGameState({.UseODEStatic = !c.on, .UseODEAnim = !c.on});
        ChoosePhysics(c.on, c.animated);
        EXPECT_EQ(PhysicsActive, c.on);
        EXPECT_EQ(UseODEStatic, c.odeStatic) << c.on << c.animated;
        EXPECT_EQ(UseODEAnim, c.odeAnim) << c.on << c.animated;
    }
    ResetGameState();
}

} // namespace
} // namespace game
