/*
 * Fires sprites from a fixed point along a unit direction, one at the start and another whenever
 * the step timer passes the interval. Step moves the shots first, ends those inside the target box
 * and only then adds the new one, which waits for the next step to move. The plasma cannon reuses
 * this path and changes interval, speeds and shot sound.
 */
#include "particle_canon.h"

#include "engine/engine.h"
#include "engine/global_math.h"

namespace scene {

namespace {

constexpr float kLaserInterval = 200;
constexpr float kPlasmaInterval = 1000;

// Stopped first, played once at the sound's own volume.
void PlayOnce(int32_t Sound) {
    if (engine::Engine)
        engine::Engine->PlaySound(Sound, true, false, 0, 0);
}

} // namespace

// Only sets fields. During construction a virtual call reaches the class being built, so starting
// here would give a plasma cannon's first shot the laser's speed.
TParticleLaserCanon::TParticleLaserCanon(int32_t Index, const D3DXVECTOR3& Position,
                                         const D3DXVECTOR3& Direction, const D3DXVECTOR2& Size,
                                         int32_t Texture, const TBoundBox& TargetBox, D3DCOLOR Color,
                                         TDeferStart)
    : TParticlesystem(Index, Position, 0, Texture, 1), ShotDirection(engine::Vec3Normalize(Direction)),
      TargetBox(TargetBox), ShotWidth(Size.x), ShotHeight(Size.y) {
    BaseColor = ARGBToColorValue(Color);
}

TParticleLaserCanon::TParticleLaserCanon(int32_t Index, const D3DXVECTOR3& Position,
                                         const D3DXVECTOR3& Direction, const D3DXVECTOR2& Size,
                                         int32_t Texture, const TBoundBox& TargetBox, D3DCOLOR Color)
    : TParticleLaserCanon(Index, Position, Direction, Size, Texture, TargetBox, Color, TDeferStart{}) {
    Start();
}

void TParticleLaserCanon::Start() {
    ResetColor();
    AddParticle();
    ShotInterval = kLaserInterval;
    ShotTimer = 0;
    ResetParticles();
}

void TParticleLaserCanon::PlayImpactSound() {
    PlayOnce(ImpactSound);
}

void TParticleLaserCanon::PlayShotSound() {
    PlayOnce(LaserSound);
}

void TParticleLaserCanon::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    p.Position = Position;
    p.Age = 0;
    // The width scales both values: at width 2 a laser shot gets speed 100 and acceleration 200, a
    // plasma shot 20 and 100.
    p.Velocity = ShotDirection * (ShotSpeed() * ShotWidth);
    p.Acceleration = ShotDirection * (ShotAcceleration() * ShotWidth);
    p.Width = ShotWidth;
    p.Height = ShotHeight;
    p.Color = ColorValueToARGB(BaseColor);
    p.Texture = TextureIndex;
}

void TParticleLaserCanon::Step() {
    WalkParticles([this](int32_t I) {
        if (!UpdateParticle(I))
            return false;
        if (!engine::PointInBox(Particles[size_t(I)].Position, TargetBox))
            return true;
        PlayImpactSound();
        return !KillParticle(I);
    });
    ShotTimer += double(FrameTime()) * 1000;
    // The excess is dropped: with steps of 16 ms a laser fires on the 13th, at 208 ms, and counts
    // from 0 again. A long step still adds just one shot.
    if (ShotTimer > ShotInterval) {
        InitParticle(AddParticle());
        ShotTimer = 0;
        PlayShotSound();
    }
}

int32_t TParticleLaserCanon::Render() {
    return RenderSwitching();
}

TParticlePlasmaCanon::TParticlePlasmaCanon(int32_t Index, const D3DXVECTOR3& Position,
                                           const D3DXVECTOR3& Direction, const D3DXVECTOR2& Size,
                                           int32_t Texture, const TBoundBox& TargetBox, D3DCOLOR Color)
    : TParticleLaserCanon(Index, Position, Direction, Size, Texture, TargetBox, Color, TDeferStart{}) {
    Start();
}

void TParticlePlasmaCanon::Start() {
    // Has to come first, because it sets the interval to the laser's 200.
    TParticleLaserCanon::Start();
    ShotInterval = kPlasmaInterval;
}

void TParticlePlasmaCanon::PlayShotSound() {
    PlayOnce(PlasmaSound);
}

} // namespace scene
