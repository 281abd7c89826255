#include "particle_fire.h"

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

constexpr D3DCOLOR kFlameColor = 0xC8000000;

float PositiveOrOne(float Factor) {
    return Factor > 0 ? Factor : 1;
}

} // namespace

TParticleFire::TParticleFire(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles, float FireSize,
                             float FlameHeight, const D3DXVECTOR2& Aspect, D3DCOLOR Color, int32_t Texture,
                             int32_t GlowTexture)
    : TParticlesystem(Index, Position, MaxParticles, Texture, 1), FireSize(FireSize),
      FlameHeight(FlameHeight), ParticleWidth(2 * FireSize * PositiveOrOne(Aspect.x)),
      ParticleHeight(2 * FireSize * PositiveOrOne(Aspect.y)), GlowTexture(GlowTexture) {
    ResetColor();
    if (Sprite)
        Sprite->SetColorARGB(Color, true);
    ResetParticles();
}

void TParticleFire::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    p.Age = 0;
    p.Texture = TextureIndex;
    p.Position = D3DXVECTOR3{(2 * ParticleRandom() - 1) * FireSize, 0, (2 * ParticleRandom() - 1) * FireSize};
    p.StartDistance = std::hypot(p.Position.x, p.Position.z);
    p.Width = ParticleWidth;
    p.Height = ParticleHeight;
    p.Color = kFlameColor;
    p.Velocity =
        D3DXVECTOR3{0.2f * ParticleRandom() - 0.1f, 2 * ParticleRandom(), 0.2f * ParticleRandom() - 0.1f};
    p.Acceleration =
        D3DXVECTOR3{0.4f * ParticleRandom() - 0.2f, ParticleRandom() + 1, 0.4f * ParticleRandom() - 0.2f};
}

void TParticleFire::Step() {
    // The fire walks on past a particle that left the array: the one moved into its place
    // waits for the next step.
    const bool wasEmpty = Particles.empty();
    size_t i = 0;
    while (i < Particles.size()) {
        const size_t count = Particles.size();
        if (!UpdateParticle(int32_t(i))) {
            ++i;
            continue;
        }
        if (IsGlow(i, count)) {
            TParticle& glow = Particles[i];
            glow.Width = glow.Height = 0.8f + 0.2f * ParticleRandom();
            glow.Position = D3DXVECTOR3(0, 0, 0);
            ++i;
            continue;
        }
        if (!ShapeFlame(i, count))
            ++i;
    }
    // A fire whose last particle is taken out ends one step later.
    if (wasEmpty)
        Expired = true;
}

bool TParticleFire::ShapeFlame(size_t I, size_t Count) {
    TParticle& p = Particles[I];
    p.StartDistance = std::hypot(p.Position.x, p.Position.z);
    p.Position.y = std::max(p.Position.y, 0.0f);
    const float y = p.Position.y;
    // A flame without height or width shapes its particles as at its top and its centre.
    const float f = FlameHeight > 0 ? std::clamp(y / FlameHeight, 0.0f, 1.0f) : 1.0f;
    const float spread = FireSize > 0 ? p.StartDistance / FireSize : 0.0f;
    if (f > 0.5f) {
        const float h = 1 - 0.3f * f;
        p.Width = ParticleWidth * h;
        p.Height = 2 * ParticleHeight * h;
    } else {
        p.Width = ParticleWidth * (1 - f) * (1 - 0.2f * spread);
        p.Height = ParticleHeight;
    }
    const bool burntOut = (double(I) < double(Count) / 2 && y > FlameHeight / 2) || y > FlameHeight;
    return burntOut && KillParticle(int32_t(I));
}

int32_t TParticleFire::Render() {
    if (EndsWithoutTexture() || !Sprite)
        return 0;
    TSpriteBatch batch(*this);
    for (size_t i = 0; i < Particles.size(); ++i) {
        TParticle& p = Particles[i];
        if (IsGlow(i, Particles.size()))
            p.Texture = GlowTexture;
        batch.Place(Position + p.Position, p.Width, p.Height);
        // A flame seen nowhere in this pass (beside the view, or outside the mirror) costs
        // its vertices all the same.
        if (!Sprite->IsVisible())
            continue;
        batch.SetTexture(p.Texture);
        batch.Draw();
    }
    return batch.Finish();
}

} // namespace scene
