/*
 * Fills a box above the system with sparks that start at rest and get a new random colour on each
 * step. The stored size is only an upper limit, since Render draws a fresh width and height for
 * each sprite and leaves the particle unchanged.
 */
#include "particle_magic.h"

#include "engine/scene_random.h"

namespace scene {

TParticleMagic::TParticleMagic(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                               float SparkWidth, float SparkHeight, int32_t Texture)
    : TParticlesystem(Index, Position, MaxParticles, Texture, 1), SparkWidth(SparkWidth),
      SparkHeight(SparkHeight) {
    ResetParticles();
}

D3DCOLOR TParticleMagic::RandomSparkColor() {
    // near(4r): the first and the last colour come half as often as the middle three.
    return SparkColors[size_t(engine::RoundHalfEven(4 * ParticleRandom()))];
}

void TParticleMagic::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    p.Position =
        Position + D3DXVECTOR3{(ParticleRandom() - 0.5f) * SparkWidth, ParticleRandom() * SparkHeight,
                               (ParticleRandom() - 0.5f) * SparkWidth};
    p.Width = p.Height = SparkHeight / 3;
    p.Velocity = D3DXVECTOR3(0, 0, 0);
    p.Acceleration = D3DXVECTOR3(0, 0, 0);
    p.Color = RandomSparkColor();
    p.Texture = TextureIndex;
}

int32_t TParticleMagic::ResetParticles() {
    for (int32_t i = 0; i < GetParticleCount(); ++i) {
        InitParticle(i);
        // InitParticle leaves Age alone, so a spark that Step sets up again keeps its age, while a
        // reset starts it from 0.
        Particles[size_t(i)].Age = 0;
    }
    return 0;
}

void TParticleMagic::Step() {
    WalkParticles([this](int32_t I) {
        if (!UpdateParticle(I))
            return false;
        TParticle& p = Particles[size_t(I)];
        p.Color = RandomSparkColor();
        if (p.Position.y > Position.y + SparkHeight)
            InitParticle(I);
        if (p.Position.y < Position.y) {
            p.Position.y = Position.y;
            // Between 20 and 30 box heights per unit of time: height 2 gives 40 to 60.
            p.Velocity.y = (30 - 10 * ParticleRandom()) * SparkHeight;
        }
        return true;
    });
    if (Particles.empty())
        Expired = true;
}

int32_t TParticleMagic::Render() {
    return RenderSwitching([](const TParticle& P) {
        return D3DXVECTOR2{ParticleRandom() * P.Width, ParticleRandom() * P.Height};
    });
}

} // namespace scene
