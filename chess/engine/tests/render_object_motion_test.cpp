/*
 * Steps a bare render object through frames of fixed length and checks its moves, its near and
 * arrived callbacks, its spins and the exception for physics objects. The fixture makes its own
 * engine the global one, and its OnMove handler writes each call down as text, so a whole sequence
 * of calls can be compared at once. The tests set the notify bits, start a move or spin, and then
 * let Frames call Update.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Mover : TRenderobject {
    Mover() : TRenderobject(7, KIND_SIMPLEOBJECT) {}
    int32_t Render() override { return 0; }
};

// The engine's FrameTime is the clock the motion reads.
class MotionTest : public ::testing::Test {
protected:
    MotionTest() {
        // The object member is built before this line runs and destroyed after the destructor body
        // has cleared Engine, so only the test body can rely on the global.
        Engine = &engine;
        // At the speed of 10 used by most moves here, one frame covers 10 * 0.02 = 0.2 units.
        engine.FrameTime = 0.02f;
        object.OnMove = [this](uint8_t code, int32_t index, void* data) {
            // The text "1 7 near 2" means code 1, object index 7 and a NearCount of 2 at the
            // moment of the call.
            calls.push_back(std::to_string(code) + " " + std::to_string(index) + " near " +
                            std::to_string(object.Move.NearCount));
            EXPECT_EQ(data, &object.Move);
            if (onCall)
                onCall(code);
            return true;
        };
    }
    ~MotionTest() override { Engine = nullptr; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            object.Update();
    }

    TEngine engine;
    Mover object;
    std::vector<std::string> calls;
    std::function<void(uint8_t)> onCall;
};

TEST_F(MotionTest, AMoveCallsNearOnceThenArrivesOnceAndStops) {
    object.SetMoveNotify(NOTIFY_NEAR | NOTIFY_ARRIVED);
    object.StartMoveTo(D3DXVECTOR3(10, 0, 0), false, 10, 0);
    // Steps of 0.2: within 0.5 of the end at 9.6, then 9.8, then at the end.
    Frames(60);
    // The near call comes with 0.4 left and a count of 0; by the arrival the count has grown to 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"0 7 near 0", "1 7 near 2"}));
    EXPECT_FALSE(object.Move.Active);
    // Each callback uses up its bit, so a later move stays silent unless the bits are set again.
    EXPECT_EQ(object.MoveNotify, 0);
    EXPECT_NEAR(object.Position.x, 10, 1e-4);
    EXPECT_EQ(object.Position.y, 0);
}

TEST_F(MotionTest, MovesThatEndWithoutTheirCallbacks) {
    struct Case {
        const char* name;
        D3DXVECTOR3 target;
        uint8_t notify;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a start 0.03 from the end arrives at once",
         {0.03f, 0, 0},
         NOTIFY_NEAR | NOTIFY_ARRIVED,
         {"1 7 near 0"}},
        {"without notify bits nothing is called", {1, 0, 0}, 0, {}},
        {"only the bits asked for", {1, 0, 0}, NOTIFY_ARRIVED, {"1 7 near 2"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        // The cases share one object, so the position is put back before StartMoveTo and the
        // notify bits are set afresh.
        object.SetPosition(D3DXVECTOR3(0, 0, 0));
        object.SetMoveNotify(c.notify);
        object.StartMoveTo(c.target, false, 10, 0);
        // One unit takes about five steps of 0.2, so 20 frames are ample.
        Frames(20);
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_FALSE(object.Move.Active) << c.name;
        EXPECT_NEAR(object.Position.x, c.target.x, 0.051f) << c.name;
    }
}

TEST_F(MotionTest, TheArrivalCallbackMayStartTheNextMove) {
    onCall = [this](uint8_t code) {
        // The position check tells the arrival at 1 from one at the origin, which must not start
        // another move.
        if (code == MOVE_ARRIVED && object.Position.x > 0.5f)
            object.StartMoveTo(D3DXVECTOR3(0, 0, 0), false, 10, 0);
    };
    object.SetMoveNotify(NOTIFY_ARRIVED);
    object.StartMoveTo(D3DXVECTOR3(1, 0, 0), false, 10, 0);
    // Five steps reach 1; the sixth frame reports the arrival, starts the move back and already
    // steps to 0.8.
    Frames(6);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(object.Move.Active);
    EXPECT_NEAR(object.Position.x, 0.8f, 1e-4) << "the new move takes its first step in the same frame";
    Frames(10);
    EXPECT_EQ(calls.size(), 1u) << "its bit was used up";
    EXPECT_NEAR(object.Position.x, 0, 0.051f);
}

TEST_F(MotionTest, SpeedGrowsAfterEachStepAndOvershootGoesNegative) {
    object.StartMoveTo(D3DXVECTOR3(0, 0, 5), false, 1, 50);
    object.Update();
    EXPECT_NEAR(object.Position.z, 0.02f, 1e-6) << "the first step at the start speed";
    // The speed grows by acceleration times frame time after the step: 1 + 50 * 0.02 = 2.
    EXPECT_FLOAT_EQ(object.Move.Speed, 2);
    // The object stands at 0.02, so moving the target back to 0.01 puts it 0.01 past the end, and
    // the distance is signed.
    object.Move.Target = D3DXVECTOR3(0, 0, 0.01f);
    EXPECT_NEAR(object.RemainingDistance(), -0.01f, 1e-6);
}

TEST_F(MotionTest, ASpinTurnsByItsVelocityThenSpeedsUp) {
    engine.FrameTime = 0.5f;
    object.ShadowDirty = false;
    object.StartSpin(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 0));
    Frames(2);
    // The first frame turns by 1 * 0.5 and raises the velocity to 1.5, so the second turns by 1.5
    // * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(object.Rotation.y, 0.5f + 0.75f);
    EXPECT_FLOAT_EQ(object.Move.SpinVelocity.y, 2);
    EXPECT_NEAR(object.RotationMatrix._13, -std::sin(1.25f), 1e-6) << "the matrix follows the angles";
    EXPECT_FALSE(object.ShadowDirty) << "the spin stores the angles before it sets them";
    object.Move.Rotating = false;
    Frames(1);
    EXPECT_FLOAT_EQ(object.Rotation.y, 1.25f);
}

TEST_F(MotionTest, PhysicsObjectsNeverMoveOrSpinByThemselves) {
    object.UsePhysics = true;
    object.SetMoveNotify(NOTIFY_NEAR | NOTIFY_ARRIVED);
    // A target this close would count as reached at once for an ordinary object, so the absence of
    // calls shows that the whole motion step is skipped.
    object.StartMoveTo(D3DXVECTOR3(0.01f, 0, 0), false, 10, 0);
    object.StartSpin(D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(0, 0, 0));
    Frames(3);
    EXPECT_EQ(object.Position, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(object.Rotation, D3DXVECTOR3(0, 0, 0));
    EXPECT_TRUE(object.Move.Active);
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace engine
