// The render object's own motion: a straight move towards a target with the near and
// arrival callbacks, and a spin. Objects with physics follow their body instead.
#include "render_object.h"

#include "engine.h"

#include <limits>

namespace engine {

namespace {
constexpr float kArriveDistance = 0.05f;
constexpr float kNearDistance = 0.5f;

float Distance(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    const D3DXVECTOR3 d = A - B;
    return d3d::D3DXVec3Length(&d);
}
} // namespace

void TRenderobject::StartMoveTo(const D3DXVECTOR3& Target, bool RemoveOnArrival, float Speed,
                                float Acceleration) {
    Move = TMove{};
    Move.Active = true;
    Move.Start = Position;
    Move.Target = Target;
    Move.Speed = Speed;
    Move.Acceleration = Acceleration;
    Move.NearCount = 0;
    Move.ArriveDistance = kArriveDistance;
    Move.NearDistance = kNearDistance;
    Move.RemoveOnArrival = RemoveOnArrival;
}

void TRenderobject::StartSpin(const D3DXVECTOR3& Velocity, const D3DXVECTOR3& Acceleration) {
    Move.SpinVelocity = Velocity;
    Move.SpinAcceleration = Acceleration;
    Move.Rotating = true;
}

float TRenderobject::RemainingDistance() const {
    return Distance(Move.Start, Move.Target) - Distance(Move.Start, Position);
}

void TRenderobject::Update() {
    if (UsePhysics)
        UpdatePhysics();
    else
        UpdateMotion();
}

void TRenderobject::UpdateMotion() {
    const float dt = Engine ? Engine->FrameTime : 0;
    // The bit goes before the call, so each callback comes once per move even when it
    // starts the next move itself.
    auto notify = [this](uint8_t Bit, uint8_t Code) {
        if (!OnMove || !(MoveNotify & Bit))
            return;
        MoveNotify &= uint8_t(~Bit);
        OnMove(Code, Info.Index, &Move);
    };
    if (Move.Active) {
        const float remaining = RemainingDistance();
        if (remaining <= Move.ArriveDistance) {
            Move.Active = false;
            notify(NOTIFY_ARRIVED, MOVE_ARRIVED);
        } else if (remaining <= Move.NearDistance) {
            notify(NOTIFY_NEAR, MOVE_NEAR);
            if (Move.NearCount < std::numeric_limits<int16_t>::max())
                ++Move.NearCount;
        }
        if (Move.Active) {
            D3DXVECTOR3 dir = Move.Target - Position;
            d3d::D3DXVec3Normalize(&dir, &dir);
            const D3DXVECTOR3 step = dir * (Move.Speed * dt);
            Move.Speed += Move.Acceleration * dt;
            SetPosition(Position + step);
        }
    }
    if (Move.Rotating) {
        Rotation += Move.SpinVelocity * dt;
        Move.SpinVelocity += Move.SpinAcceleration * dt;
        SetRotation(Rotation);
    }
}

} // namespace engine
