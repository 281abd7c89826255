// The frame loop's records and the input state it reads: the overlay lines, the frame's
// counters, and the key and mouse state that the message hook in use writes and the frame
// update turns into camera commands.
#pragma once

#include "global_types.h"

#include <array>
#include <cstdint>
#include <string>

struct dxJointGroup;

namespace engine {

// Bits of the engine's RenderFlags that the frame loop sets.
constexpr uint8_t RENDER_REFLECTION = 1; // the mirror's pass: no per-frame updates
constexpr uint8_t RENDER_EFFECTS_OFF = 32;

// World transform := identity.
void SetIdentityWorld(d3d::IDirect3DDevice9* Device);

// One line drawn over every frame.
struct TSText {
    std::string Text;
    int32_t X = 0, Y = 0; // pixels
    d3d::D3DXCOLOR Colour;
};

// What one frame drew and how long its phases took (seconds).
struct TFrameStats {
    int32_t Primitives = 0;
    int32_t Objects = 0;
    std::array<int32_t, 26> ObjectsByKind{};
    double DrawTime = 0, TimingTime = 0, UpdateTime = 0;
};

// Number of key slots of the engine's KeyMap; slot 12 is mouse look.
constexpr int KeySlotCount = 13;
constexpr int MouseLookSlot = 12;

// The cursor in render-window client coordinates, the button flags and the last wheel
// message's whole WPARAM (its delta in the high word, its sign the value's sign).
struct TMouseState {
    int32_t X = 0, Y = 0;
    int32_t PreviousX = 0, PreviousY = 0;
    bool Left = false, Right = false, Middle = false;
    int32_t Wheel = 0;
};

// True while the key of that KeyMap slot is down.
extern std::array<bool, KeySlotCount> KeyState;
extern TMouseState MouseState;

// The joint group that takes every contact of a physics step; emptied after each step.
// Made and destroyed with the physics world.
extern dxJointGroup* ContactGroup;

// The physics world advances in steps of this length.
constexpr double PhysicsStepSeconds = 0.03;

} // namespace engine
