// The two waits, the busy state and the 2D move.
#include "game_testing/game_fixture.h"

#include "game/pieces/pick_mode.h"
#include "game/play/move_2d.h"
#include "game/play/turn_flow.h"
#include "game/scenes/camera_room.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace game::testing {
namespace {

using WaitTest = GameTest;

TEST_F(WaitTest, WaitRenderingRendersUntilTheEngineTimeHasPassed) {
    int32_t frames = 0;
    services.OnPump = [&] {
        EXPECT_TRUE(WaitRenderingActive);
        ticks += 100;
    };
    engineObject->OnFrame = [](engine::TEngine*) {};
    const double start = engineObject->EngineTime;
    WaitRendering(450);
    frames = services.Pumps;
    EXPECT_FALSE(WaitRenderingActive);
    EXPECT_GT(engineObject->EngineTime - start, 0.45);
    EXPECT_EQ(frames, 5);
    // Each is a frame of the program's, as the main loop's are: a frame report counts it.
    EXPECT_EQ(view.Calls("WaitFrameDrawn").size(), 5u);
}

// A wait begun inside another (a handler run by its pass waits too) leaves the walks paused
// until the outer wait has ended.
TEST_F(WaitTest, ANestedWaitKeepsTheOuterWaitsPause) {
    bool inner = false;
    std::vector<bool> pausedAfterTheInner;
    services.OnPump = [&] {
        ticks += 100;
        if (!std::exchange(inner, true))
            WaitRendering(100);
        else
            pausedAfterTheInner.push_back(WaitRenderingActive);
    };
    WaitRendering(300);
    ASSERT_FALSE(pausedAfterTheInner.empty());
    EXPECT_EQ(pausedAfterTheInner, std::vector<bool>(pausedAfterTheInner.size(), true));
    EXPECT_FALSE(WaitRenderingActive);
}

TEST_F(WaitTest, WaitRenderingWithoutAnEngineCountsTicks) {
    engine::Engine = nullptr;
    services.OnPump = [&] { services.Ticks += 250; };
    WaitRendering(1000);
    EXPECT_EQ(services.Pumps, 5);
    // In the 2D view the engine does not draw: the tick count measures the wait as well.
    engine::Engine = engineObject.get();
    SetView3D(false);
    services.Pumps = 0;
    WaitRendering(1000);
    EXPECT_EQ(services.Pumps, 5);
}

TEST_F(WaitTest, WaitRenderingUntilEndsWithTheFirstPassThatBringsTheAwaitedAnswer) {
    // An engine's reply arrives as a message: the wait must not sit out its time after it.
    bool replied = false;
    services.OnPump = [&] {
        services.Ticks += 10;
        replied = services.Pumps == 2;
    };
    for (const bool mode3D : {true, false}) {
        SetView3D(mode3D);
        services.Pumps = 0;
        WaitRendering(1000, [&] { return replied; });
        EXPECT_EQ(services.Pumps, 2) << (mode3D ? "3D" : "2D");
        EXPECT_FALSE(WaitRenderingActive);
    }
}

// A message pass outside a hold and outside the main loop fails a game test as it fails the
// other layers' tests, named by the place of the code that asked for it.
TEST_F(WaitTest, APassWithoutAHeldInputFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(GameServices().ProcessMessages(), "waits_test.cpp");
}

TEST_F(WaitTest, TheMoveWaitEndsWhenThePieceArrives) {
    services.OnPump = [&] {
        EXPECT_TRUE(BusyState);
        if (services.Pumps == 3)
            CancelMoveAnimationWait(); // as the arrival callback ends it
    };
    WaitForMoveAnimation(20);
    EXPECT_EQ(services.Pumps, 3);
    EXPECT_EQ(view.Calls("WaitFrameDrawn").size(), 3u) << "the walk's frames count as the program's";
    EXPECT_FALSE(BusyState);
    EXPECT_EQ(view.ScreenCursor, CursorDefault);
}

TEST_F(WaitTest, TheMoveWaitEndsAtItsTimeOut) {
    services.OnPump = [&] { ticks += 500; };
    WaitForMoveAnimation(2);
    EXPECT_FALSE(MoveAnimationWait);
    // The engine's time is that of the last frame: the sixth frame, at 2.5 s, ends the wait.
    EXPECT_EQ(services.Pumps, 6);
}

TEST_F(WaitTest, TheMoveWaitEndsWithTheEngine) {
    engineObject->DeviceReady = false;
    WaitForMoveAnimation(0);
    EXPECT_EQ(services.Pumps, 1);
    EXPECT_FALSE(MoveAnimationWait);
    engineObject->DeviceReady = true;

    services.Pumps = 0;
    engine::Engine = nullptr;
    WaitForMoveAnimation(0);
    EXPECT_EQ(services.Pumps, 0);
    EXPECT_FALSE(MoveAnimationWait); // a later wait is not refused
    EXPECT_FALSE(BusyState);
}

TEST_F(WaitTest, ACancelledMoveWaitEndsAtItsNextPassWithoutTheBusyState) {
    services.OnPump = [&] {
        if (services.Pumps == 2)
            CancelMoveAnimationWait(); // the network game ended meanwhile
    };
    WaitForMoveAnimation(0);
    EXPECT_EQ(services.Pumps, 2);
    EXPECT_FALSE(BusyState);
    services.Pumps = 0;
    WaitForMoveAnimation(0);
    EXPECT_EQ(services.Pumps, 2) << "a later wait is not refused";
}

TEST_F(WaitTest, ASecondMoveWaitDoesNotNest) {
    ArrangeGameState({.MoveAnimationWait = true});
    WaitForMoveAnimation(1);
    EXPECT_EQ(services.Pumps, 0);
    EXPECT_TRUE(view.Log.empty());
}

TEST_F(WaitTest, TheBusyStateLocksTheBoardsAndTheNotation) {
    SetThinkingState(true, "Thinking...", 0xFFFFFF, nullptr);
    EXPECT_TRUE(BusyState);
    EXPECT_FALSE(view.Notation);
    EXPECT_EQ(view.ScreenCursor, CursorHand3);
    EXPECT_GE(MoveInfoId, 0);
    view.Down[TMainButton::Suggest] = true;
    SetThinkingState(false, "", 0xFFFFFF, nullptr);
    EXPECT_FALSE(BusyState);
    EXPECT_TRUE(view.Notation);
    EXPECT_FALSE(view.Down[TMainButton::Suggest]);
    EXPECT_EQ(view.Calls("MovesAllowed"), (std::vector<std::string>{"MovesAllowed 0", "MovesAllowed 1"}));
}

TEST_F(WaitTest, TheComputersMoveOn2DBoardPausesWhileMessagesAreHandled) {
    SetView3D(false);
    services.OnPump = [&] { services.Ticks += 200; };
    rules::TBoardMove move;
    move.From = 82;
    move.To = 92;
    move.Promotion = -5;
    ShowMove2D(move, false);
    EXPECT_EQ(view.Calls("PrepareMove"), std::vector<std::string>{"PrepareMove 82-92"});
    EXPECT_EQ(view.Calls("Animation"), (std::vector<std::string>{"Animation 0", "Animation 2"}));
    EXPECT_GE(services.Pumps, 5);
    EXPECT_EQ(view.Calls("SetSquare"), std::vector<std::string>{"SetSquare 92 -5"});
    EXPECT_EQ(view.Calls("DrawSquare").size(), 1u);
    EXPECT_TRUE(Overlay2DDirty);
}

TEST_F(WaitTest, TheMoveOnThe2DBoardKeepsItsAnimationWhenAsked) {
    ShowMove2D(rules::TBoardMove{}, true);
    EXPECT_TRUE(view.Calls("Animation").empty());
    EXPECT_EQ(services.Pumps, 0); // no pause beside the 3D view
}

TEST_F(WaitTest, PickModeSetsTheCursorOfThe3DView) {
    ArrangeGameState({.PickedFigur = 3});
    SetPickMode(1);
    EXPECT_EQ(view.PanelCursor, CursorHand2);
    EXPECT_EQ(PickMode, 1);
    SetPickMode(0);
    EXPECT_EQ(view.PanelCursor, CursorHand1);
    EXPECT_EQ(PickedFigur, -1);
    engineObject->DeviceReady = false;
    SetPickMode(1);
    engineObject->DeviceReady = true;
    EXPECT_EQ(PickMode, 0);
}

TEST_F(WaitTest, DroppingThePickForgetsThePieceEvenWithoutAnEngine) {
    for (const bool ready : {true, false})
        for (const bool standAgain : {true, false}) {
            engineObject->DeviceReady = true;
            ArrangeGameState({.PickedFigur = 3});
            SetPickMode(1);
            engineObject->DeviceReady = ready;
            DropPick(standAgain);
            EXPECT_EQ(PickedFigur, -1) << ready << standAgain;
            EXPECT_EQ(PickMode, ready ? 0 : 1) << "pick mode and cursor follow only an active engine";
        }
    engineObject->DeviceReady = true;
}

TEST_F(WaitTest, TheCameraGoesBackAboveTheBoard) {
    engine::WorldBounds = engine::TBoundBox{{-25, 0.2f, -25}, {25, 30, 25}};
    engineObject->SetCameraPose(engine::D3DXVECTOR3(3, 5, 20), engine::D3DXVECTOR3(1, 1, 0), true);
    ResetCameraView();
    const engine::TKamera& camera = *engineObject->Cameras[engineObject->CurrentCamera];
    EXPECT_EQ(camera.Position, engine::D3DXVECTOR3(3, 12, -5));
    EXPECT_EQ(camera.Angles, engine::D3DXVECTOR3(0.4f, 0, 0));
}

} // namespace
} // namespace game::testing
