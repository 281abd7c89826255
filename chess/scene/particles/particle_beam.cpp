/*
 * Runs a beam of sprites that start below the system's position, speed up along y and fade out at
 * BeamLength. The constructor settles the colour and fills the particles; after that Step moves
 * and recolours them, and Render draws the colours Step left.
 */
#include "particle_beam.h"

#include "engine/global_material.h"
#include "engine/scene_random.h"

#include <algorithm>

namespace scene {

namespace {

constexpr int32_t kMostBeamParticles = 50;
constexpr D3DCOLOR kRandomBeamBase = 0xFFF0F0F0;

} // namespace

int32_t BeamParticleCount(float BeamWidth, float BeamLength) {
    const double wanted = double(BeamWidth) + double(BeamLength);
    // Written as a negation so that a sum that is not a number also ends here. With the next test
    // it keeps the rounding within small values: width 2 and length 10 give 32 particles, 5 and 40
    // are cut from 65 to 50.
    if (!(wanted < kMostBeamParticles))
        return kMostBeamParticles;
    if (wanted < -kMostBeamParticles)
        return 0;
    return std::clamp(engine::RoundHalfEven(wanted) + 20, 0, kMostBeamParticles);
}

TParticleBeam::TParticleBeam(int32_t Index, const D3DXVECTOR3& Position, float BeamWidth, float BeamLength,
                             int32_t Texture, D3DCOLOR Color)
    : TParticlesystem(Index, Position, BeamParticleCount(BeamWidth, BeamLength), Texture, 1),
      BeamWidth(BeamWidth), BeamLength(BeamLength) {
    ResetColor();
    RandomColor = Color == 0;
    BaseColor = ARGBToColorValue(RandomColor ? kRandomBeamBase : Color);
    SetMaterial(engine::MakeMaterial(BaseColor.r, BaseColor.g, BaseColor.b, BaseColor.a));
    // Comes last, since InitParticle reads BaseColor.
    ResetParticles();
}

float TParticleBeam::Brightness(const TParticle& P) const {
    return 1 - P.Position.y / BeamLength;
}

void TParticleBeam::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    // One factor scales both sides, so particles keep the beam's proportions. A draw of 0.5 gives
    // s = 0.75: with BeamLength 20 the height is 15 and y is -7.5, which puts the upper edge at 0.
    const float s = (ParticleRandom() + 1) * 0.5f;
    p.Width = s * BeamWidth;
    p.Height = s * BeamLength;
    p.Position = D3DXVECTOR3{(ParticleRandom() - 0.5f) * BeamWidth, -p.Height / 2,
                             (ParticleRandom() - 0.5f) * BeamWidth};
    p.Velocity = D3DXVECTOR3(0, ParticleRandom() / 100 + 0.05f, 0);
    p.Acceleration = D3DXVECTOR3(0, BeamLength / 20, 0);
    const float b = std::max(Brightness(p), 0.0f);
    p.Color = PackColor(BaseColor.a, b * BaseColor.r, b * BaseColor.g, b * BaseColor.b);
}

int32_t TParticleBeam::ResetParticles() {
    for (int32_t i = 0; i < GetParticleCount(); ++i) {
        InitParticle(i);
        TParticle& p = Particles[size_t(i)];
        // Spreads the first particles along the beam; it must follow InitParticle, which sets y
        // anew.
        p.Position.y += ParticleRandom() * BeamLength;
        p.Age = 0;
    }
    return 0;
}

void TParticleBeam::Step() {
    WalkParticles([this](int32_t I) {
        if (!UpdateParticle(I))
            return false;
        TParticle& p = Particles[size_t(I)];
        const float b = Brightness(p);
        if (!(b > 0)) {
            p.Color = 0;
        } else if (RandomColor) {
            // New draws at each step make the colour flicker, dimmed by height.
            const float red = b * ParticleRandom(), green = b * ParticleRandom(), blue = b * ParticleRandom();
            p.Color = PackColor(BaseColor.a, red, green, blue);
        } else {
            p.Color = PackColor(BaseColor.a, b * BaseColor.r, b * BaseColor.g, b * BaseColor.b);
        }
        if (Sprite)
            Sprite->SetColorARGB(p.Color, true);
        return true;
    });
    if (Particles.empty())
        Expired = true;
}

int32_t TParticleBeam::Render() {
    if (!Sprite)
        return 0;
    Sprite->SetTexture(TextureIndex);
    TSpriteBatch batch(*this);
    for (const TParticle& p : Particles) {
        // Particle positions are relative to the system, and Place is given half sizes.
        batch.Place(Position + p.Position, p.Width / 2, p.Height / 2);
        batch.Draw(p.Color);
    }
    return batch.Finish();
}

} // namespace scene
