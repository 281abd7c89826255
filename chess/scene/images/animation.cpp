/*
 * Runs a flip-book animation over one engine texture. Make checks the arguments and builds the
 * object, Start places it on its first frame for the current play mode, and Update gathers the
 * engine's frame time until a step is due and lets Advance move Frame and State. Because Start
 * chooses frame and state by PlayMode, the mode has to be set before it is called. Drawing code
 * then turns Frame into a grid cell or a pixel rectangle.
 */
#include "animation.h"
#include "engine_texture.h"

#include "engine/engine.h"
#include "engine/scene_random.h"
#include "os/log.h"

namespace scene {
namespace {

// With 128 frames the last one is number 127, the highest value a signed byte holds.
constexpr int32_t kMaxFrames = 128;
// A random frame is drawn until it differs from the shown one; a source that keeps giving
// the same number must not hang the frame.
constexpr int32_t kMaxRandomDraws = 1000;

void LogRefusal(const std::string& Why) {
    os::Log("Animation refused: " + Why);
}

} // namespace

std::unique_ptr<TAnimation> TAnimation::Make(int32_t TextureIndex, int16_t FrameCount, int16_t Columns,
                                             int16_t Rows) {
    if (!LoadedTexture(TextureIndex)) {
        LogRefusal("texture " + std::to_string(TextureIndex) + " is not loaded");
        return nullptr;
    }
    if (FrameCount < 1 || FrameCount > kMaxFrames) {
        LogRefusal(std::to_string(FrameCount) + " frames (1 to 128 are possible)");
        return nullptr;
    }
    // UpdateFrameSize divides by both numbers, so a zero must never reach the constructor.
    if (Columns < 1 || Rows < 1) {
        LogRefusal("a grid of " + std::to_string(Columns) + " x " + std::to_string(Rows) + " cells");
        return nullptr;
    }
    return std::make_unique<TAnimation>(TextureIndex, FrameCount, Columns, Rows);
}

TAnimation::TAnimation(int32_t TextureIndex, int16_t FrameCount, int16_t Columns, int16_t Rows)
    : Columns(Columns), Rows(Rows), FrameCount(FrameCount) {
    // The index is a member of the base class, so it cannot go in the initialiser list, and
    // UpdateFrameSize needs it set.
    this->TextureIndex = TextureIndex;
    UpdateFrameSize();
}

void TAnimation::UpdateFrameSize() {
    // Zeroed first, so a missing texture gives size 0 instead of leftover values.
    d3d::D3DSURFACE_DESC top{};
    if (d3d::IDirect3DTexture9* texture = TextureOf(TextureIndex))
        texture->GetLevelDesc(0, &top);
    TextureWidth = int32_t(top.Width);
    TextureHeight = int32_t(top.Height);
    // Whole-number division: a texture 100 pixels wide with 3 columns gives cells of 33, and the
    // last pixel column belongs to none.
    FrameWidth = TextureWidth / Columns;
    FrameHeight = TextureHeight / Rows;
}

bool TAnimation::SetTexture(int16_t Index) {
    if (LoadedTexture(Index)) {
        TextureIndex = Index;
        UpdateFrameSize();
        Changed = true;
    }
    return false;
}

void TAnimation::Start(int16_t First) {
    Elapsed = 0;
    Changed = true;
    StartFrame = First;
    switch (PlayMode) {
    case ANIM_STILL:
    case ANIM_ONCE_HOLD:
    case ANIM_ONCE_REPORT:
    case ANIM_LOOP:
    case ANIM_RANDOM:
        Frame = int8_t(StartFrame);
        State = ANIM_RUNNING;
        break;
    case ANIM_BACK_TO_ZERO:
    case ANIM_BACK_TO_START:
        // Backward modes begin at the end whatever First is: 8 frames start at 7.
        // ANIM_BACK_TO_START uses First only as the frame to stop at.
        Frame = int8_t(FrameCount - 1);
        State = ANIM_RUNNING;
        break;
    case ANIM_PING_PONG:
        Frame = int8_t(StartFrame);
        State = ANIM_FORWARD;
        break;
    default:
        break;
    }
}

void TAnimation::Update() {
    if (PlayMode == ANIM_STILL) {
        State = ANIM_RUNNING;
        // Returns before Changed is touched, so a still picture stays marked until its owner
        // clears the mark.
        return;
    }
    const int8_t old = Frame;
    // Without an engine no time passes. At speed 5 a step is due after more than 0.2 s: with
    // frames of 0.0625 s the fourth reaches 0.25, one step is taken and the extra 0.05 is dropped.
    Elapsed += engine::Engine ? engine::Engine->FrameTime : 0;
    // Speed 0 never advances.
    if (Speed != 0 && Elapsed > 1.0f / float(Speed)) {
        Advance();
        Elapsed = 0; // the remainder goes: never two frames in one step
    }
    Changed = Frame != old;
}

void TAnimation::Advance() {
    const int32_t last = FrameCount - 1;
    switch (PlayMode) {
    case ANIM_ONCE_HOLD:
    case ANIM_ONCE_REPORT:
        // Arriving at the last frame still reports running; the end code comes one due step later.
        // Three frames from 0 go 1, 2, and the third step reports the end.
        if (Frame < last) {
            ++Frame;
            State = ANIM_RUNNING;
        } else {
            State = PlayMode == ANIM_ONCE_HOLD ? ANIM_HELD : ANIM_REPORTED;
        }
        break;
    case ANIM_BACK_TO_ZERO:
        if (Frame > 0) {
            --Frame;
            State = ANIM_RUNNING;
        } else {
            State = ANIM_HELD;
        }
        break;
    case ANIM_BACK_TO_START:
        if (Frame > StartFrame) {
            --Frame;
            State = ANIM_RUNNING;
        } else {
            State = ANIM_REPORTED;
        }
        break;
    case ANIM_LOOP:
        if (Frame < last) {
            ++Frame;
            State = ANIM_RUNNING;
        } else {
            // With start frame 2 and 5 frames the run is 2, 3, 4, 2. The wrapped code stays in
            // State until the next due step.
            Frame = int8_t(StartFrame);
            State = ANIM_WRAPPED;
        }
        break;
    case ANIM_PING_PONG:
        // The turn and the move happen in the same step, so an end frame is not shown twice: 4
        // frames from 0 give 0, 1, 2, 3, 2, 1, 0, 1.
        if (State == ANIM_BACKWARD) {
            if (Frame > StartFrame) {
                --Frame;
            } else {
                ++Frame;
                State = ANIM_FORWARD;
            }
        } else if (State == ANIM_FORWARD) {
            if (Frame < last) {
                ++Frame;
            } else {
                --Frame;
                State = ANIM_BACKWARD;
            }
        }
        break;
    case ANIM_RANDOM:
        StepRandom();
        break;
    default: // modes 3, 4, 7 and above 10 hold
        break;
    }
}

void TAnimation::StepRandom() {
    // One frame has no other to go to: it stays.
    if (FrameCount < 2)
        return;
    // If every draw repeats the shown frame, Frame and State are left as they were.
    for (int32_t draw = 0; draw < kMaxRandomDraws; ++draw) {
        // Scales the draw to the highest frame number: 0.7 with 5 frames gives 2.8, so frame 3.
        // Rounding gives the first and last frame only half the range of the others.
        const int32_t r = engine::RoundHalfEven(double(engine::SceneRandom().Uniform()) * (FrameCount - 1));
        if (r != Frame) {
            Frame = int8_t(r);
            State = ANIM_RUNNING;
            return;
        }
    }
}

void TAnimation::GetFrameRect(d3d::RECT& R) {
    // Frame 5 with cells 32 wide covers 160 to 192. Columns and Rows play no part here beyond the
    // cell width, so the rectangle fits a texture with a single row.
    R.left = Frame * FrameWidth;
    R.top = 0;
    R.right = R.left + FrameWidth;
    R.bottom = TextureHeight;
}

TFrameCell TAnimation::GetFrameCell() const {
    // Frame 7 in a grid of 4 columns lies in row 1, and 7 - 1 * 4 leaves column 3.
    const int32_t row = Frame / Columns;
    return {Frame - row * Columns, row};
}

} // namespace scene
