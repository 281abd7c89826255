/*
 * Emits particles at a steady rate from a parameter record and carries each one through its life.
 * The constructor cleans the record once, and the later code relies on that copy in Params. In
 * each Step the living particles are advanced first and new ones are added afterwards, so a new
 * particle is first moved in the following frame. When the duration is over emission stops, and
 * the system waits for its last particle before it expires.
 */
#include "particle_std.h"

#include "engine/engine.h"
#include "engine/global_math.h"

#include <cmath>
#include <cstdlib>

namespace scene {

using engine::Engine;

namespace {

constexpr double kLargestValue = 1000000;
constexpr double kSmallestRate = 0.00001;
constexpr int32_t kEmitterCapacity = 1000;

bool WithinLargestValue(double Value) {
    return std::isfinite(Value) && std::fabs(Value) <= kLargestValue;
}

void Keep(float& Value, float Replacement) {
    if (!WithinLargestValue(Value))
        Value = Replacement;
}

// The length is tested, not the components: (800000, 800000, 0) is about 1,131,371 long, so the
// whole vector becomes zero.
void Keep(D3DXVECTOR3& Value) {
    if (!WithinLargestValue(engine::Vec3Length(Value)))
        Value = D3DXVECTOR3(0, 0, 0);
}

// Start + (End - Start) x Age / Life.
float Fade(float Start, float End, float Age, float Life) {
    // Life must not be zero. From 2 to 6 over a life of 4, an age of 1 gives 3.
    return Start + (End - Start) / Life * Age;
}

} // namespace

TParticleParams SanitizedParams(const TParticleParams& Params) {
    // Fields not named below, such as Life, the sizes and the colours, pass through unchanged.
    TParticleParams p = Params;
    Keep(p.Spread, 1);
    Keep(p.MinVelocity);
    Keep(p.MaxVelocity);
    Keep(p.Acceleration);
    Keep(p.Spin, 0);
    Keep(p.Rate, 1);
    Keep(p.Duration, 1);
    Keep(p.EmitterOffset);
    Keep(p.TargetOffset);
    return p;
}

TParticleStd::TParticleStd(int32_t Index, const TParticleParams& Params, uint8_t Flags, uint8_t Alignment)
    : TParticlesystem(Index, Params.Position, kEmitterCapacity, Params.Texture, Alignment) {
    // Clearing drops the zeroed particles the base made but keeps their storage, so the first 1000
    // emitted ones need no reallocation.
    Particles.clear();
    this->Params = SanitizedParams(Params);
    this->Flags = Flags;
    LifeLimit = this->Params.Life;
    SetBlendMode(1);
    // Set after the base constructor, which leaves 0; with 1, ended particles leave the array and
    // the system can drain.
    EndMode = 1;
    const bool fadesIn = (Flags & PARTICLES_COLOR_FADE) && this->Params.EndColor.a != 0;
    if (this->Params.StartColor.a == 0 && !fadesIn)
        this->Params.StartColor.a = 1;
}

void TParticleStd::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    p.Width = Params.StartWidth;
    p.Height = Params.StartHeight;
    const D3DXVECTOR3 offset{(2 * ParticleRandom() - 1) * Params.Spread, 0,
                             (2 * ParticleRandom() - 1) * Params.Spread};
    engine::TObjectInfo emitter;
    if (Params.EmitterId >= 1 && Engine && Engine->GetObjectInfo(Params.EmitterId, emitter)) {
        d3d::D3DXQUATERNION q;
        d3d::D3DXQuaternionRotationYawPitchRoll(&q, emitter.Rotation.y, emitter.Rotation.x,
                                                emitter.Rotation.z);
        engine::D3DXMATRIX rotation;
        d3d::D3DXMatrixRotationQuaternion(&rotation, &q);
        // EmitterOffset turns with the emitter object, while the random scatter stays in the
        // world's horizontal plane. Without a found emitter the system's own Position is used and
        // EmitterOffset plays no part.
        p.Position = emitter.Position + engine::Vec3TransformNormal(Params.EmitterOffset, rotation) + offset;
    } else {
        p.Position = Position + offset;
    }
    const D3DXVECTOR3 &lo = Params.MinVelocity, &hi = Params.MaxVelocity;
    // Each axis draws its own random number, so velocities fill the box between the two limits.
    // Limits of -2 and 6 with a random 0.25 give 0.
    p.Velocity = D3DXVECTOR3{lo.x + ParticleRandom() * (hi.x - lo.x), lo.y + ParticleRandom() * (hi.y - lo.y),
                             lo.z + ParticleRandom() * (hi.z - lo.z)};
    p.Acceleration = Params.Acceleration;
    p.Spin = Params.Spin;
    p.Color = ColorValueToARGB(Params.StartColor);
    p.Age = 0;
}

bool TParticleStd::UpdateParticle(int32_t I) {
    const float dt = FrameTime();
    const float life = LifeLimit;
    TParticle& p = Particles[size_t(I)];
    p.Age += dt;
    // Written as a negation so that a not-a-number age or life also ends the particle. After
    // KillParticle the reference p must not be used.
    if (!(p.Age <= life))
        return !KillParticle(I);
    p.Position += p.Velocity * dt;
    p.Velocity += p.Acceleration * dt;
    p.Roll += p.Spin * dt;
    if (Flags & PARTICLES_HOME)
        Home(p, life - p.Age);
    // With no life to spread a fade over, the particle keeps its start values.
    if (!(life > 0))
        return true;
    if (Flags & PARTICLES_SIZE_FADE) {
        p.Width = Fade(Params.StartWidth, Params.EndWidth, p.Age, life);
        p.Height = Fade(Params.StartHeight, Params.EndHeight, p.Age, life);
    }
    if (Flags & PARTICLES_COLOR_FADE) {
        const D3DCOLORVALUE &a = Params.StartColor, &b = Params.EndColor;
        p.Color = PackColor(Fade(a.a, b.a, p.Age, life), Fade(a.r, b.r, p.Age, life),
                            Fade(a.g, b.g, p.Age, life), Fade(a.b, b.b, p.Age, life));
    }
    return true;
}

void TParticleStd::Home(TParticle& P, float TimeLeft) {
    engine::TObjectInfo target;
    const bool found = Params.TargetId >= 1 && Engine && Engine->GetObjectInfo(Params.TargetId, target);
    if (!found)
        target = engine::TObjectInfo{};
    else
        P.Acceleration = SteerAcceleration(target.Position + Params.TargetOffset - P.Position, P.Velocity,
                                           TimeLeft, P.Acceleration);
    // OnMove is asked last, only for a particle inside the box. A false answer clears the bit for
    // the whole system, so the other particles make no further call either; a true answer keeps
    // the calls coming.
    if (OnMove && (MoveNotify & engine::NOTIFY_TARGET_REACHED) &&
        engine::PointInBox(P.Position, target.WorldBox) &&
        !OnMove(engine::MOVE_TARGET_REACHED, Info.Index, nullptr))
        MoveNotify &= uint8_t(~engine::NOTIFY_TARGET_REACHED);
}

void TParticleStd::Step() {
    WalkParticles([this](int32_t I) { return UpdateParticle(I); });
    if (Params.Duration > 0 && Total >= Params.Duration) {
        if (Particles.empty() && EndMode == 1)
            Expired = true;
        return;
    }
    Emit(FrameTime());
}

void TParticleStd::Emit(float Dt) {
    EmitAccumulator += Dt;
    // At a Rate of 20 and 0.12 seconds gathered, 2.4 is cut to 2 particles; 0.1 seconds are then
    // taken off and 0.02 carried over.
    const double due = std::trunc(EmitAccumulator * Params.Rate);
    for (double n = 0; n < due; ++n) {
        const bool full = (Params.MaxParticles > 0 && GetParticleCount() >= Params.MaxParticles) ||
                          GetParticleCount() >= kMostParticles;
        if (full)
            break; // the rest are dropped, as if they had been emitted
        InitParticle(AddParticle());
    }
    // A rate this close to zero would make the division below blow up, so the gathered time is
    // discarded instead.
    if (std::fabs(Params.Rate) <= kSmallestRate)
        EmitAccumulator = 0;
    else
        EmitAccumulator -= due / Params.Rate;
}

} // namespace scene
