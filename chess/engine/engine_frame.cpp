// The engine's frame update: the frame timing, the keys and the mouse turned into camera
// commands, and the physics world stepped at a fixed rate.
#include "engine.h"

#include "os/log.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {

// May be null; StepPhysics empties it after each step when it is set.
dxJointGroup* ContactGroup = nullptr;

namespace {

constexpr double kFpsSampleSeconds = 1.0;
constexpr float kLowFps = 5.0f;
constexpr int32_t kLowFpsSamples = 21; // the callback fires on the sample after these
// With one sample a little over a second apart, the callback needs 22 low samples in a row.
constexpr double kMaxFrameContribution = 0.05;
// Lower and upper limit of what one frame adds to the physics time, in seconds. After a long pause
// the world falls behind the clock, where it would otherwise run a burst of steps.
constexpr double kMinFrameTime = 0.00001;

enum : uint8_t { CMD_FORWARD = 1, CMD_BACK, CMD_LEFT, CMD_RIGHT, CMD_UP, CMD_DOWN };
enum : uint8_t { TURN_PITCH_DOWN = 1, TURN_PITCH_UP, TURN_YAW_RIGHT, TURN_YAW_LEFT };

// A key whose opposite it cancels; the rules run in this order.
struct TKeyRule {
    // Both are indices into KeyState.
    int Slot, Opposite;
    uint8_t OrbitMove; // the orbit camera's move command
    uint8_t FreeMove;  // the free camera's move command, 0: it turns instead
    uint8_t FreeTurn;
};
// Slots 2, 3, 6 and 7 move an orbit camera but turn a free one; slots 4 and 5 move both. A later
// rule overwrites the command of an earlier one, so only the last move and the last turn of a
// frame count.
constexpr TKeyRule kKeyRules[] = {
    {2, 3, CMD_LEFT, 0, TURN_YAW_LEFT}, {3, 2, CMD_RIGHT, 0, TURN_YAW_RIGHT},
    {4, 5, CMD_UP, CMD_UP, 0},          {5, 4, CMD_DOWN, CMD_DOWN, 0},
    {6, 7, CMD_UP, 0, TURN_PITCH_UP},   {7, 6, CMD_DOWN, 0, TURN_PITCH_DOWN},
};

bool KeyDown(int Slot) {
    return KeyState[size_t(Slot)];
}

void Decelerate(TKamera& Cam, float Seconds) {
    Cam.Speed = std::max(Cam.Speed - Cam.Deceleration * Seconds, 0.0f);
}

} // namespace

void TEngine::UpdateTiming() {
    const double now = Timer.TimerCommand(TIMER_GETABSOLUTETIME);
    // The first call starts the sample period; otherwise the whole absolute time would count as
    // elapsed.
    if (LastFpsTime == 0)
        LastFpsTime = now;
    FrameTime = float(Timer.TimerCommand(TIMER_GETELAPSEDTIME));
    EngineTime += FrameTime;
    ++FrameTimeCount;
    FrameTimeSum += FrameTime;
    // The mean runs since the last sample. The test below holds when it is more than twice the
    // current frame time: a mean of 0.05 s with a frame of 0.02 s differs by 0.03 and is replaced
    // by 0.02.
    AverageFrameTime = FrameTimeSum / float(FrameTimeCount);
    // A sudden change of the frame rate takes effect at once.
    if (std::fabs(AverageFrameTime - FrameTime) > FrameTime)
        AverageFrameTime = FrameTime;
    if (now - LastFpsTime > kFpsSampleSeconds && FrameTime > 0) {
        LastFpsTime = now;
        // Taken from this one frame, not from the mean: 0.02 s gives 50. The test for a positive
        // FrameTime prevents a division by zero.
        Fps = 1.0f / FrameTime;
        FrameTimeSum = 0;
        FrameTimeCount = 0;
        if (OnLowFps) {
            if (Fps >= kLowFps) {
                // One sample at or above the limit starts the count again, so only an unbroken run
                // of low ones reaches the callback.
                LowFpsCount = 0;
            } else if (LowFpsCount < kLowFpsSamples) {
                ++LowFpsCount;
            } else {
                LowFpsCount = 0;
                OnLowFps(Fps);
            }
        }
    }
    PumpSoundStream();
}

// Gathers commands from keys, wheel and mouse, turns them into speed and movement, then clamps the
// camera, steps the physics and calls OnFrame. Without a camera none of this happens, physics
// included.
void TEngine::UpdateFrame() {
    TKamera* current = Camera();
    if (!current)
        return;
    TKamera& cam = *current;
    const bool orbit = cam.Mode == 1;
    if (KeyDown(0) || MouseState.Wheel > 0) {
        // Clearing the opposite key makes forward win when both are down, because the test for
        // back comes next. The cleared state lasts until another key message sets it.
        KeyState[1] = false;
        cam.MoveCommand = CMD_FORWARD;
    }
    if (KeyDown(1) || MouseState.Wheel < 0) {
        KeyState[0] = false;
        cam.MoveCommand = CMD_BACK;
    }
    for (const TKeyRule& rule : kKeyRules) {
        if (!KeyDown(rule.Slot))
            continue;
        // With slots 2 and 3 both down, the rule for 2 runs first and clears 3, so the rule for 3
        // is skipped.
        KeyState[size_t(rule.Opposite)] = false;
        if (orbit)
            cam.MoveCommand = rule.OrbitMove;
        else if (rule.FreeMove != 0)
            cam.MoveCommand = rule.FreeMove;
        else
            cam.TurnCommand = rule.FreeTurn;
    }

    // Mouse look: the larger of the two cursor moves since the last frame decides.
    if (KeyDown(MouseLookSlot) || MouseState.Right) {
        // Moves of a single pixel are ignored, and equal moves on both axes count as horizontal.
        const int32_t dx = MouseState.X - MouseState.PreviousX, dy = MouseState.Y - MouseState.PreviousY;
        if (std::abs(dx) < std::abs(dy)) {
            if (dy < -1)
                cam.MoveCommand = MouseState.Left ? CMD_UP : CMD_FORWARD;
            else if (dy > 1)
                cam.MoveCommand = MouseState.Left ? CMD_DOWN : CMD_BACK;
        } else if (dx < -1) {
            cam.MoveCommand = CMD_LEFT;
        } else if (dx > 1) {
            cam.MoveCommand = CMD_RIGHT;
        }
        // Marks the move as used up; without this a resting mouse would keep driving the camera.
        MouseState.PreviousX = MouseState.X;
        MouseState.PreviousY = MouseState.Y;
    }
    // The wheel gives no release message, so each notch must be cleared here to act for one frame
    // only.
    MouseState.Wheel = 0;

    if (cam.MoveCommand != 0 || cam.TurnCommand != 0)
        cam.Speed = cam.MaxSpeed;
    // Without a command the camera coasts in its last orbit command, slowing down.
    if (cam.MoveCommand == 0 && cam.Speed > 0) {
        Decelerate(cam, AverageFrameTime);
        cam.MoveCommand = cam.LastCommand;
        // With neither move nor turn the speed drops twice per frame: 10 with a deceleration of 5
        // and a mean of 0.02 s goes to 9.9 and then 9.8. With a turn alone it drops once from
        // MaxSpeed.
        if (cam.TurnCommand == 0 && cam.Speed > 0)
            Decelerate(cam, AverageFrameTime);
    }
    if (cam.Speed > 0) {
        if (orbit) {
            MoveOrbitCamera(cam.MoveCommand);
        } else {
            if (cam.MoveCommand != 0)
                MoveCameraByCommand(cam.MoveCommand);
            if (cam.TurnCommand != 0)
                RotateCameraByCommand(cam.TurnCommand);
        }
    }
    // Commands last one frame; a key that is held down sets its command again in the next.
    cam.MoveCommand = 0;
    cam.TurnCommand = 0;
    if (ClampCamera(cam.Position))
        UpdateView();
    StepPhysics();
    if (OnFrame)
        OnFrame(this);
}

void TEngine::StepPhysics() {
    if (!PhysicsWorld)
        return;
    // Frame time is saved up and spent in whole steps, which keeps the step length independent of
    // the frame rate. With steps of 0.01 s, a frame of 0.025 s pays for two steps and leaves about
    // 0.005 s for the next frame.
    PhysicsAccumulator += std::min(std::max(double(FrameTime), kMinFrameTime), kMaxFrameContribution);
    const double accumulated = PhysicsAccumulator;
    try {
        const int steps = int(PhysicsAccumulator / PhysicsStepSeconds);
        for (int i = 0; i < steps; ++i) {
            // Collision runs before the step, so that contact joints made by the callback act in
            // it.
            if (PhysicsSpace && OnNearCallback)
                dSpaceCollide(PhysicsSpace, nullptr, OnNearCallback);
            dWorldQuickStep(PhysicsWorld, PhysicsStepSeconds);
            // Contacts hold for one step only; left in place they would pile up and go on acting
            // on bodies that have parted.
            if (ContactGroup)
                dJointGroupEmpty(ContactGroup);
        }
        PhysicsAccumulator = std::max(PhysicsAccumulator - steps * PhysicsStepSeconds, 0.0);
    } catch (const std::exception& e) {
        // The saved-up time is kept, so the next frame attempts the steps again.
        PhysicsAccumulator = accumulated;
        os::Log(std::string("3D engine: a physics step failed: ") + e.what());
    }
}

} // namespace engine
