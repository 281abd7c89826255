// A flip-book animation: its frames lie in one engine texture as a grid of equal cells,
// numbered row by row (frame f in column f mod Columns, row f div Columns). Update decides
// once per rendered frame which frame is current and reports a state code; the image quad
// reads the frame's cell, the engine's screen sprites its rectangle. It draws nothing.
#pragma once

#include "engine/scene_classes.h"

#include <memory>

namespace scene {

// Play modes.
enum : uint8_t {
    ANIM_STILL = 0,
    ANIM_ONCE_HOLD = 1,     // forward to the last frame, state 2 there
    ANIM_ONCE_REPORT = 2,   // forward to the last frame, state 1 there
    ANIM_BACK_TO_ZERO = 5,  // from the last frame back to 0, state 2 there
    ANIM_BACK_TO_START = 6, // from the last frame back to the start frame, state 1 there
    ANIM_LOOP = 8,          // forward, wrapping to the start frame with state 0
    ANIM_PING_PONG = 9,     // between the start frame and the last one
    ANIM_RANDOM = 10,       // a different frame at random at every due step
};
// Modes 3, 4, 7 and those above 10 hold their frame.

// State codes that Update reports.
enum : uint8_t {
    ANIM_WRAPPED = 0,  // a loop went back to its start frame in this step
    ANIM_REPORTED = 1, // mode 2 reached the last frame, or mode 6 the start frame
    ANIM_HELD = 2,     // mode 1 reached the last frame, or mode 5 frame 0
    ANIM_RUNNING = 3,
    ANIM_BACKWARD = 4, // back-and-forth run going back
    ANIM_FORWARD = 5,  // back-and-forth run going forward
};

// A cell of the texture grid.
struct TFrameCell {
    int32_t Column = 0, Row = 0;
};

class TAnimation : public engine::TAnimation {
public:
    // An animation of the engine texture TextureIndex, or nullptr (logged) when that index is
    // not a loaded texture of the engine's list, when FrameCount is outside 1..128 (the frame
    // is a signed byte) or when the grid has fewer than one column or row.
    static std::unique_ptr<TAnimation> Make(int32_t TextureIndex, int16_t FrameCount, int16_t Columns,
                                            int16_t Rows);

    // Frame 0, still, 5 frames per second, Changed; reads the frame size from the texture.
    // Make checks the arguments; constructed directly they must be valid.
    TAnimation(int32_t TextureIndex, int16_t FrameCount, int16_t Columns, int16_t Rows);

    void SetPlayMode(uint8_t Mode) override { PlayMode = Mode; }
    // 0 never advances; a negative speed advances at every step.
    void SetSpeed(int8_t Value) override { Speed = Value; }
    // Restarts the run from StartFrame (see the play modes).
    void Start(int16_t StartFrame);
    // One step with the engine's frame time: at most one frame advances, and only once more
    // than 1 / Speed seconds have gathered; Changed tells whether the frame moved. The state
    // code is left in State.
    void Update() override;
    // Reads the top level's size of the texture again, and the frame size from it.
    void UpdateFrameSize() override;
    int32_t GetTexture() override { return TextureIndex; }
    // Switches to the picture Index only when it is a loaded texture of the engine; the
    // frame stays. Always false.
    bool SetTexture(int16_t Index) override;
    int16_t GetFrame() const { return Frame; }
    // The frame as a cell of a horizontal strip: Frame x FrameWidth wide from the left, the
    // texture's whole height. The screen sprites draw it.
    void GetFrameRect(d3d::RECT& R) override;
    // The frame's cell in the grid.
    TFrameCell GetFrameCell() const;

    uint8_t PlayMode = ANIM_STILL;
    int8_t Speed = 5;
    float Elapsed = 0;
    int32_t StartFrame = 0;
    int32_t Columns = 1, Rows = 1;
    int32_t FrameCount = 1;
    uint8_t State = 0;
    bool Changed = true; // the owner clears it once it has shown the frame

private:
    // The decision of one due step by the play mode.
    void Advance();
    void StepRandom();
};

} // namespace scene
