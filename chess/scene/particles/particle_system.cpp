/*
 * Runs the frame shared by the particle effects: Update moves the system, counts its time and
 * hands over to the kind's Step, while Render draws one shared sprite once per particle.
 * TSpriteBatch brackets those draws and gathers the world box and bounding sphere from them. The
 * base constructor leaves the particles zeroed, so a kind sets them up itself through
 * InitParticle. EndMode 1 removes ended particles, other values set them up again, and 2 also
 * expires the system when its straight move finishes.
 */
#include "particle_system.h"

#include "engine/debug_shapes.h"
#include "engine/engine.h"
#include "engine/global_math.h"
#include "engine/scene_random.h"
#include "os/log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scene {

using engine::Engine;

int32_t FireworkSound1 = -1, FireworkSound2 = -1, FireworkSound3 = -1;
int32_t LaserSound = -1, ImpactSound = -1, PlasmaSound = -1;

namespace {

constexpr uint8_t kSpriteBillboardVertical = 2;
constexpr uint8_t kBlendAdditive = 2;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
// NOTIFY_TARGET_REACHED is not included, so no target call is made until that bit is set in
// MoveNotify.
constexpr uint8_t kNotifyAfterCreation =
    engine::NOTIFY_NEAR | engine::NOTIFY_ARRIVED | engine::NOTIFY_TIME_UP;

} // namespace

float ParticleRandom() {
    return engine::SceneRandom().Uniform();
}

D3DCOLOR PackColor(float A, float R, float G, float B) {
    return ChannelByte(A) << 24 | ChannelByte(R) << 16 | ChannelByte(G) << 8 | ChannelByte(B);
}

D3DXVECTOR3 SteerAcceleration(const D3DXVECTOR3& Offset, const D3DXVECTOR3& Velocity, float Time,
                              const D3DXVECTOR3& Current) {
    if (!(Time > 0))
        return Current;
    // Solves Offset = Velocity x Time + a x Time² / 2 for a, where Offset is goal minus position.
    // An offset of 10, speed 2 and time 2 give 3: 4 units come from the speed and 6 from the
    // acceleration.
    return (Offset - Velocity * Time) * (2 / (Time * Time));
}

TParticlesystem::TParticlesystem(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                                 int32_t Texture, uint8_t Alignment)
    : engine::TParticlesystem(Index, engine::KIND_PARTICLESYSTEM) {
    Sprite = engine::Construct(engine::SceneFactories().D3DImage, "TD3DImage", Index, 1.0f, 1.0f, Position,
                               D3DXVECTOR3(0, 0, 0), uint8_t(0), uint8_t(0), uint8_t(0),
                               kSpriteBillboardVertical, int32_t(kOpaqueWhite), kBlendAdditive, Alignment,
                               uint8_t(engine::KIND_PARTICLESYSTEM));
    if (Sprite) {
        Sprite->SetOwnerDrawsStates(true);
        Sprite->UpdateAtOnce = false; // the system refreshes it before each draw
    }
    TextureIndex = Texture;
    if (Texture >= 0 && Sprite)
        Sprite->SetTexture(Texture);
    MoveNotify = kNotifyAfterCreation;
    ShowBoundingBox(false);
    Pickable = false;
    TParticlesystem::ResetColor();
    this->Position = Position;
    WorldBox = {Position, Position};
    BoundSphere = engine::BoxToSphere(WorldBox);
    if (MaxParticles > kMostParticles)
        os::Log("particle system: " + std::to_string(MaxParticles) + " particles asked for, " +
                std::to_string(kMostParticles) + " made");
    // A negative count gives an empty array. Params.MaxParticles below keeps the number asked for,
    // even when it was cut here.
    Particles.assign(size_t(std::clamp(MaxParticles, 0, kMostParticles)), TParticle{});
    Params.MaxParticles = MaxParticles;
    Params.Life = -1;
    LifeLimit = -1;
}

TParticlesystem::~TParticlesystem() {
    Particles.clear();
    // The sprite gets its device-loss call while it still exists; it is destroyed only afterwards.
    if (Sprite)
        Sprite->OnLostDevice();
    Sprite.reset();
    ReleaseLoopSound();
}

float TParticlesystem::FrameTime() {
    return Engine ? Engine->FrameTime : 0;
}

bool TParticlesystem::EndsWithoutTexture() {
    if (TextureIndex >= 0 && Engine && Engine->Textures.IsUsed(TextureIndex))
        return false;
    Expired = true;
    return true;
}

int32_t TParticlesystem::Render() {
    // The texture test comes first because it also sets Expired; a missing sprite alone draws
    // nothing but leaves the system running.
    if (EndsWithoutTexture() || !Sprite)
        return 0;
    TSpriteBatch batch(*this);
    for (const TParticle& p : Particles) {
        // The roll has to be set before Place, which refreshes the sprite. Place also adds the box
        // of a sprite that then proves invisible, so the world box covers undrawn particles too.
        Sprite->SetRotation(D3DXVECTOR3(0, 0, p.Roll));
        batch.Place(p.Position, p.Width / 2, p.Height / 2);
        if (Sprite->IsVisible())
            batch.Draw(p.Color);
    }
    return batch.Finish();
}

int32_t TParticlesystem::RenderSwitching(const std::function<D3DXVECTOR2(const TParticle&)>& SizeOf) {
    if (EndsWithoutTexture() || !Sprite)
        return 0;
    TSpriteBatch batch(*this);
    for (const TParticle& p : Particles) {
        const D3DXVECTOR2 size = SizeOf ? SizeOf(p) : D3DXVECTOR2(p.Width, p.Height);
        batch.Place(p.Position, size.x, size.y);
        Sprite->SetColorARGB(p.Color, true);
        batch.SetTexture(p.Texture);
        batch.Draw();
    }
    return batch.Finish();
}

HRESULT TParticlesystem::OnLostDevice() {
    const HRESULT own = engine::TParticlesystem::OnLostDevice();
    // Both calls are made before either result is tested, so a failure of the first does not keep
    // the sprite from being told.
    const HRESULT sprite = Sprite ? Sprite->OnLostDevice() : 0;
    return own < 0 || sprite < 0 ? d3d::E_FAIL : 0;
}

HRESULT TParticlesystem::OnResetDevice() {
    const HRESULT own = engine::TParticlesystem::OnResetDevice();
    const HRESULT sprite = Sprite ? Sprite->OnResetDevice() : 0;
    return own < 0 || sprite < 0 ? d3d::E_FAIL : 0;
}

void TParticlesystem::SetTexture(int32_t Index) {
    engine::TParticlesystem::SetTexture(Index);
    if (TextureIndex >= 0 && Sprite)
        Sprite->SetTexture(TextureIndex);
}

void TParticlesystem::SetVelocityScale(const D3DXVECTOR3& Scale) {
    VelocityScale = Scale;
    // Restarts the particles, since InitParticle is where a kind can take up the new scale, and
    // draws once as a side effect.
    ResetParticles();
}

void TParticlesystem::ResetColor() {
    if (Sprite) {
        Sprite->SetColor(D3DCOLORVALUE{1, 1, 1, 1}, true);
        Sprite->SetLighting(false);
    }
    EndMode = 0;
}

int32_t TParticlesystem::ResetParticles() {
    for (int32_t i = 0; i < GetParticleCount(); ++i)
        InitParticle(i);
    return Render();
}

int32_t TParticlesystem::AddParticle() {
    // May move the whole array, so references to particles go stale. The limit kMostParticles is
    // not checked here; the caller has to keep it.
    Particles.emplace_back();
    return GetParticleCount() - 1;
}

bool TParticlesystem::KillParticle(int32_t I) {
    if (EndMode != 1) {
        InitParticle(I);
        return false;
    }
    Particles.erase(Particles.begin() + I);
    return true;
}

bool TParticlesystem::UpdateParticle(int32_t I) {
    const float dt = FrameTime();
    TParticle& p = Particles[size_t(I)];
    bool dead = false;
    if (LifeLimit >= 0) {
        p.Age += dt;
        dead = p.Age > LifeLimit;
    }
    if (dead || (p.Color >> 24) == 0)
        return !KillParticle(I);
    // The move uses the velocity from before this frame's acceleration: with speed 10,
    // acceleration -10 and 0.1 seconds the particle moves 1 and its speed becomes 9.
    p.Position += p.Velocity * dt;
    p.Velocity += p.Acceleration * dt;
    return true;
}

void TParticlesystem::WalkParticles(const std::function<bool(int32_t I)>& Advance) {
    for (size_t i = 0; i < Particles.size();) {
        const size_t before = Particles.size();
        // If B leaves A, B, C at index 1, C slides into 1 and is handled next. The size test moves
        // the index on after a false answer that removed nothing, which would otherwise repeat for
        // ever.
        if (Advance(int32_t(i)) || Particles.size() == before)
            ++i;
    }
}

int32_t TParticlesystem::SetBlendMode(uint8_t Mode) {
    if (Sprite)
        Sprite->SetBlendMode(Mode);
    return 0;
}

void TParticlesystem::Update() {
    const float dt = FrameTime();
    // Read before the base's Update, which may end the move; comparing the two states finds the
    // frame of arrival.
    const bool wasMoving = Move.Active;
    engine::TParticlesystem::Update();
    if (Sprite)
        Sprite->Update();
    // Advanced before the flight and Step, so both see the time including this frame.
    Total += dt;
    if (wasMoving && !Move.Active && EndMode == 2)
        Expired = true;
    if ((Flags & PARTICLES_SYSTEM_FLIES) && Params.Duration > 0)
        Fly(dt);
    if (Params.Duration > 0 && Total > Params.Duration && OnMove && (MoveNotify & engine::NOTIFY_TIME_UP)) {
        // Cleared before the call, so the callback can set the bit again and have it last.
        MoveNotify &= uint8_t(~engine::NOTIFY_TIME_UP);
        OnMove(engine::MOVE_TIME_UP, Info.Index, nullptr);
    }
    Step();
    if (BoxShown)
        engine::FitDebugBox(BoxDebugIndex, WorldBox);
    if (SphereShown)
        engine::FitDebugSphere(SphereDebugIndex, BoundSphere);
}

void TParticlesystem::Fly(float Dt) {
    engine::TObjectInfo target;
    const bool found = Params.TargetId >= 1 && Engine && Engine->GetObjectInfo(Params.TargetId, target);
    if (!found)
        target = engine::TObjectInfo{};
    // Without a target object, TargetOffset is itself the world point flown to.
    const D3DXVECTOR3 point = (found ? target.Position : D3DXVECTOR3(0, 0, 0)) + Params.TargetOffset;
    const float timeLeft = float(Params.Duration - Total);
    Position += FlightVelocity * Dt;
    FlightVelocity += FlightAcceleration * Dt;
    // The new acceleration takes effect in the next frame. Once the duration is over no time is
    // left and the last one is kept.
    FlightAcceleration = SteerAcceleration(point - Position, FlightVelocity, timeLeft, FlightAcceleration);
    if (OnMove && (MoveNotify & engine::NOTIFY_TARGET_REACHED) &&
        engine::PointInBox(Position, target.WorldBox) &&
        !OnMove(engine::MOVE_TARGET_REACHED, Info.Index, nullptr))
        MoveNotify &= uint8_t(~engine::NOTIFY_TARGET_REACHED);
}

void TParticlesystem::PlayLoopSound(const std::string& Name, int32_t Volume) {
    if (!Engine)
        return;
    // The old sound goes first, because SoundIndex can hold just one and would lose it when
    // overwritten.
    ReleaseLoopSound();
    SoundIndex = Engine->LoadSound(Name, 0);
    if (SoundIndex > -1)
        Engine->PlaySound(SoundIndex, true, true, 0, Volume);
}

void TParticlesystem::ReleaseLoopSound() {
    if (SoundIndex > -1 && Engine) {
        Engine->StopSound(SoundIndex);
        Engine->ReleaseResource(engine::KIND_SOUND, SoundIndex);
    }
    SoundIndex = -1;
}

// ---- the sprite batch

TParticlesystem::TSpriteBatch::TSpriteBatch(TParticlesystem& System) : system_(System) {
    // Needs an existing sprite, which the draws test beforehand. Nothing but Finish calls
    // EndRender, so each batch must reach it.
    system_.Sprite->BeginRender();
}

void TParticlesystem::TSpriteBatch::Place(const D3DXVECTOR3& At, float Width, float Height) {
    engine::TD3DImage& sprite = Sprite();
    sprite.SetPosition(At);
    sprite.SetScale(D3DXVECTOR3(Width, Height, 1));
    sprite.Refresh();
    // The first box is taken alone; a union with the default box_ could stretch the result beyond
    // the sprites.
    box_ = empty_ ? sprite.WorldBox : engine::BoxUnion(box_, sprite.WorldBox);
    empty_ = false;
}

void TParticlesystem::TSpriteBatch::SetTexture(int32_t Texture) {
    // textureSet_ lets the first call through even for index -1, which equals the initial
    // lastTexture_.
    if (textureSet_ && Texture == lastTexture_)
        return;
    Sprite().SetTexture(Texture);
    lastTexture_ = Texture;
    textureSet_ = true;
}

int32_t TParticlesystem::TSpriteBatch::Draw(D3DCOLOR Color) {
    Sprite().SetColorARGB(Color, true);
    return Draw();
}

int32_t TParticlesystem::TSpriteBatch::Draw() {
    const int32_t drawn = Sprite().Render();
    count_ += drawn;
    return drawn;
}

int32_t TParticlesystem::TSpriteBatch::Finish() {
    Sprite().EndRender();
    system_.WorldBox = empty_ ? TBoundBox{system_.Position, system_.Position} : box_;
    system_.BoundSphere = engine::BoxToSphere(system_.WorldBox);
    return count_;
}

} // namespace scene
