/*
 * Throws sparks up from the system's position and lets a constant downward pull bring them back.
 * Step ages, sizes and sounds them and ends those that fall below the start; Render recolours them
 * on every draw, so the flicker follows drawn frames, not steps.
 */
#include "particle_firework.h"

#include "engine/engine.h"
#include "engine/scene_random.h"

#include <algorithm>

namespace scene {

namespace {

constexpr float kSparkLife = 10;

} // namespace

TParticleFirework::TParticleFirework(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                                     int32_t Texture)
    : TParticlesystem(Index, Position, MaxParticles, Texture, 1) {
    // Set before the particles, because InitParticle derives the starting ages from LifeLimit:
    // with 10 they spread over 0 to 5.
    LifeLimit = Params.Life = kSparkLife;
    ResetColor();
    ResetParticles();
}

float TParticleFirework::Life() const {
    return LifeLimit < 0.00001f ? 1 : LifeLimit;
}

void TParticleFirework::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    p.Position = Position;
    const float x = ParticleRandom() - 0.5f, y = 2 * ParticleRandom() + 3, z = ParticleRandom() - 0.5f;
    p.Velocity = D3DXVECTOR3(x, y, z);
    p.Acceleration = D3DXVECTOR3(0, -1, 0);
    p.Age = ParticleRandom() * LifeLimit * 0.5f;
    p.Texture = TextureIndex;
    p.Color = 0xFFFFFFFF;
}

void TParticleFirework::Crackle() {
    // Draws below 41 pick the first sound, 41 to 80 the third and the rest the second.
    const int32_t n = engine::SceneRandom().Whole(100);
    const int32_t sound = n < 41 ? FireworkSound1 : n < 81 ? FireworkSound3 : FireworkSound2;
    if (sound >= 0 && engine::Engine)
        engine::Engine->PlaySound(sound, false, false, 0, 0);
}

void TParticleFirework::Step() {
    WalkParticles([this](int32_t I) {
        if (!UpdateParticle(I))
            return false;
        TParticle& p = Particles[size_t(I)];
        p.Width = p.Height = p.Age / Life() + 0.5f;
        Crackle();
        // KillParticle runs only for a spark below the system; others stay.
        return !(p.Position.y < Position.y) || !KillParticle(I);
    });
    if (Particles.empty())
        Expired = true;
}

int32_t TParticleFirework::Render() {
    if (EndsWithoutTexture() || !Sprite)
        return 0;
    for (TParticle& p : Particles) {
        // Age 5 of 10 gives 0.6; the floor catches ages past 1.25 lives.
        const float alpha = std::max(1 - 0.8f * p.Age / Life(), 0.0f);
        const float r = ParticleRandom(), g = ParticleRandom(), b = ParticleRandom();
        p.Color = PackColor(alpha, r, g, b);
    }
    // With depth writes on, a translucent spark could hide others drawn later behind it.
    if (engine::Engine && engine::Engine->Device)
        engine::Engine->Device->SetRenderState(d3d::D3DRS_ZWRITEENABLE, d3d::FALSE);
    return RenderSwitching();
}

} // namespace scene
