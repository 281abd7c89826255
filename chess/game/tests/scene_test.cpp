// The scene's life in the frame tick, the lighting and edge scrolling.
#include "game_testing/game_fixture.h"

#include "game/game_objects.h"
#include "game/scenes/scene_lighting.h"

#include "rules/game_state.h"
#include "rules/turn_state.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

using engine::D3DXVECTOR3;

// Marks the game objects as ready without building a scene, and creates a light because Light0
// takes the first entry unchecked. Tests set the brightness or cursor in view, run ApplyLighting
// or GameFrameTick, then read the engine's state back.
class SceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ArrangeGameState({.GameObjectsReady = true});
        engineObject->CreateLight("Light1");
    }
    // The position and diffuse colour differ from light zero's own defaults, so a test can tell
    // that they were copied from here.
    engine::TEffectLight& AddEffectLight(float MaxRadius, float MinRadius) {
        const int32_t index =
            engineObject->AddEffectLight(D3DXVECTOR3(1, 2, 3), {0.1f, 0.1f, 0.1f, 1}, {0.9f, 0.8f, 0.7f, 1},
                                         {1, 1, 1, 1}, MaxRadius, MinRadius, MaxRadius, 1);
        return engineObject->EffectLights[size_t(index)];
    }
    engine::TD3DLight& Light0() { return *engineObject->LightObjects[0]; }
    // Read back from the device, so the tests see the value that reached it.
    uint32_t Ambient() {
        uint32_t value = 0;
        engineObject->Device->GetRenderState(d3d::D3DRS_AMBIENT, &value);
        return value;
    }
};

// The factor is the slider over 200, capped at 1, and the grey is 100 times the factor but at
// least 50: 160 gives 0.8 and 80 (0x50), while 0 still gives 50 (0x32).
TEST_F(SceneTest, BrightnessSetsTheAmbientGreyBetweenItsBounds) {
    struct Case {
        int32_t slider;
        float factor;
        uint32_t ambient;
    };
    for (const Case& c : {Case{200, 1.0f, 0x646464}, Case{400, 1.0f, 0x646464}, Case{0, 0.0f, 0x323232},
                          Case{160, 0.8f, 0x505050}}) {
        view.Brightness = c.slider;
        ApplyLighting();
        EXPECT_FLOAT_EQ(BrightnessFactor, c.factor) << c.slider;
        EXPECT_EQ(Ambient(), c.ambient) << c.slider;
    }
}

TEST_F(SceneTest, WithoutAnEffectLightLightZeroStandsAboveTheBoard) {
    ApplyLighting();
    EXPECT_EQ(Light0().Position, D3DXVECTOR3(0, 7, 7));
    EXPECT_EQ(Light0().Light.Type, d3d::D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(Light0().Light.Range, 500);
    EXPECT_TRUE(Light0().Enabled);
}

TEST_F(SceneTest, EffectLightZeroDrivesLightZero) {
    AddEffectLight(20, 8);
    view.Brightness = 100; // half: range 10, a quarter of the falloff
    ApplyLighting();
    EXPECT_EQ(Light0().Position, D3DXVECTOR3(1, 2, 3));
    EXPECT_FLOAT_EQ(Light0().Light.Diffuse.g, 0.8f);
    EXPECT_FLOAT_EQ(Light0().Light.Range, 10);
    EXPECT_FLOAT_EQ(Light0().Light.Attenuation1, 0.25f);
    // 20 / 200 = 0.1 would shrink the range of 20 to 2, so the minimum of 8 takes over.
    view.Brightness = 20; // the range stops at the light's minimum
    ApplyLighting();
    EXPECT_FLOAT_EQ(Light0().Light.Range, 8);
}

// ApplyLighting has to run before the tick here, as it turns the slider into the brightness
// factor: 160 gives 0.8, the day side of one half, and 60 gives 0.3, the night side.
TEST_F(SceneTest, TheOutdoorLookChangesOncePerCrossingOfHalfBrightness) {
    ArrangeGameState({.SceneNumber = 4});
    engine::TEffectLight& light = AddEffectLight(40, 10);
    view.Brightness = 160;
    ApplyLighting();
    GameFrameTick();
    EXPECT_EQ(MaxAmbient, 80);
    EXPECT_FLOAT_EQ(light.MaxRadius, 80);
    EXPECT_FLOAT_EQ(light.Diffuse.r, 1.3f * 0.8f);
    // 33 is a radius that neither look sets, so it survives the next tick only if the look is not
    // applied again.
    light.MaxRadius = 33; // not applied again while the look stays
    GameFrameTick();
    EXPECT_FLOAT_EQ(light.MaxRadius, 33);
    view.Brightness = 60;
    ApplyLighting();
    GameFrameTick();
    EXPECT_EQ(MaxAmbient, 100);
    EXPECT_FLOAT_EQ(light.MaxRadius, 100);
    EXPECT_FLOAT_EQ(light.Diffuse.b, 1.0f);
    EXPECT_EQ(Ambient(), 0x323232); // night: 100 x 0.3, raised to the minimum
}

TEST_F(SceneTest, TheFiresAndTheLightFollowTheSideToMove) {
    struct Case {
        uint8_t scene;
        D3DXVECTOR3 whiteLight, blackLight;
    };
    for (const Case& c : {Case{8, {-0.7f, 3, -1.5f}, {-0.7f, 3, 3}}, Case{9, {0, 4, -7}, {0, 4, 7}}}) {
        SCOPED_TRACE(int(c.scene));
        ArrangeGameState({.SceneNumber = c.scene});
        // The light added for the first case may still be there in the second, and the tick needs
        // one to move.
        if (engineObject->EffectLights.empty())
            AddEffectLight(10, 4);
        // Empties the slots, since the first case ends with black fires burning and their indices
        // would look like complete fires to the second.
        ArrangeGameState({.WhiteTorchEffects = {{-1, -1}}, .BlackTorchEffects = {{-1, -1}}});
        rules::SetTurnSide(rules::White);
        GameFrameTick();
        ASSERT_GE(WhiteTorchEffects[0], 0);
        ASSERT_GE(WhiteTorchEffects[1], 0);
        EXPECT_EQ(BlackTorchEffects[0], -1);
        EXPECT_EQ(engineObject->EffectLights[0].Position, c.whiteLight);
        EXPECT_EQ(Light0().Position, c.whiteLight);
        // Kept because the slots go back to -1 when the turn changes, while the expired systems
        // are still looked up by these indices.
        const auto whiteFires = WhiteTorchEffects;
        GameFrameTick(); // complete: nothing new
        EXPECT_EQ(WhiteTorchEffects, whiteFires);

        rules::SetTurnSide(rules::Black);
        GameFrameTick();
        EXPECT_TRUE(engineObject->ParticleSystems[whiteFires[0]]->Expired);
        EXPECT_TRUE(engineObject->ParticleSystems[whiteFires[1]]->Expired);
        EXPECT_EQ(WhiteTorchEffects[0], -1);
        EXPECT_GE(BlackTorchEffects[0], 0);
        EXPECT_GE(BlackTorchEffects[1], 0);
        EXPECT_EQ(engineObject->EffectLights[0].Position, c.blackLight);
    }
}

// With an interval of 12 s, the event is not due at 11.5 but fires at 12.1. The next interval
// counts from that moment: at 24.0 only 11.9 s have passed, at 24.3 it is 12.2.
TEST_F(SceneTest, HallEventsKeepTheirIntervals) {
    ArrangeGameState({.SceneNumber = 10,
                      .HallEvents = {{0, AmbientEvent{1, 99, engine::KIND_SOUND, 0, 10, 4}},
                                     {1, AmbientEvent{0, 98, engine::KIND_SOUND, 0, 1, 0}}}}); // [1] inactive
    services.DefaultRandom = 0.5; // an interval of 10 + 0.5 x 4 seconds
    Frame(11.5);
    EXPECT_EQ(HallAmbientEvents[0].LastTime, 0);
    Frame(0.6);
    EXPECT_NEAR(HallAmbientEvents[0].LastTime, 12.1, 1e-6);
    Frame(11.9);
    EXPECT_NEAR(HallAmbientEvents[0].LastTime, 12.1, 1e-6);
    Frame(0.3);
    EXPECT_NEAR(HallAmbientEvents[0].LastTime, 24.3, 1e-6);
    EXPECT_EQ(HallAmbientEvents[1].LastTime, 0);
}

TEST_F(SceneTest, TheBedroomLightsFlickerOnlyInOneFrameOfFive) {
    ArrangeGameState({.SceneNumber = 3});
    engine::TEffectLight& light = AddEffectLight(20, 5);
    ArrangeGameState({.SceneLights = {{0, 0}}});
    services.Randoms = {0.5}; // no flicker
    GameFrameTick();
    EXPECT_FLOAT_EQ(light.Radius, 20);
    services.Randoms = {0.9, 0.0}; // flicker, to 95 %
    GameFrameTick();
    EXPECT_FLOAT_EQ(light.Radius, 19);
}

// The tick in which the cursor arrives does not count towards the wait, so with frames of 0.4 s
// the rest is 0, 0.4, 0.8 and then 1.2 s. The cursor's shape changes at once, the camera moves
// only in the fourth tick.
TEST_F(SceneTest, EdgeScrollingStartsAfterTheCursorRestsMoreThanASecond) {
    engine::TKamera& camera = *engineObject->Cameras[engineObject->CurrentCamera];
    view.Cursor = {5, 300};
    engineObject->FrameTime = 0.4f;
    for (int i = 0; i < 3; ++i) {
        GameFrameTick();
        EXPECT_EQ(view.ScreenCursor, CursorMove);
        EXPECT_EQ(camera.MoveCommand, 0) << i;
    }
    GameFrameTick();
    EXPECT_EQ(camera.MoveCommand, 3);
    EXPECT_EQ(EdgeScrollDir, 3);
    // Leaving the zone clears the direction and the time, so a return has to wait the full second
    // again.
    view.Cursor = {400, 300};
    GameFrameTick();
    EXPECT_EQ(EdgeScrollDir, 0);
    EXPECT_EQ(EdgeScrollTime, 0);
    EXPECT_EQ(view.ScreenCursor, CursorDefault);
}

// Left and top take in 0 to 9, the right zone starts at 781. A cursor at 600 is past the bottom
// zone and scrolls nothing.
TEST_F(SceneTest, EdgeZonesAreNarrowAtTheLeftAndTop) {
    struct Case {
        vcl::TPoint cursor;
        uint8_t zone;
    };
    for (const Case& c : {Case{{9, 300}, 3}, Case{{10, 300}, 0}, Case{{781, 300}, 4}, Case{{780, 300}, 0},
                          Case{{400, 9}, 5}, Case{{400, 581}, 6}, Case{{400, 600}, 0}}) {
        view.Cursor = c.cursor;
        GameFrameTick();
        EXPECT_EQ(EdgeScrollDir, c.zone) << c.cursor.X << "," << c.cursor.Y;
    }
}

TEST_F(SceneTest, NoEdgeScrollingWhileTheRightButtonIsHeld) {
    view.Cursor = {5, 300};
    engine::MouseState.Right = true;
    GameFrameTick();
    // The mouse state is global, so the button is released before the test ends or later tests
    // would find it held.
    engine::MouseState.Right = false;
    EXPECT_EQ(EdgeScrollDir, 0);
}

} // namespace
} // namespace game::testing
