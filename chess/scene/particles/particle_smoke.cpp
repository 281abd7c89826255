/*
 * Sends puffs from one point along a direction and wears them out by distance travelled rather
 * than by age. Step turns the distance into a share of SmokeRange, which drives both shrinking and
 * fading.
 */
#include "particle_smoke.h"

#include "d3d/d3dx_math.h"

namespace scene {

namespace {

constexpr D3DCOLOR kSmokeColor = 0xC8505050;

} // namespace

TParticleSmoke::TParticleSmoke(int32_t Index, const D3DXVECTOR3& Position, const D3DXVECTOR3& Direction,
                               int32_t MaxParticles, float SmokeSize, float SmokeRange, int32_t Texture,
                               uint8_t SmokeMode)
    : TParticlesystem(Index, Position, MaxParticles, Texture, 1), SmokeRange(SmokeRange),
      SmokeSize(SmokeSize) {
    d3d::D3DXVec3Normalize(&VelocityScale, &Direction);
    ResetParticles();
    this->SmokeMode = SmokeMode;
}

void TParticleSmoke::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    p.Position = Position;
    p.Width = p.Height = SmokeSize;
    const float x = ParticleRandom() / 40 + 0.02f, y = ParticleRandom() / 20 + 0.05f,
                z = ParticleRandom() / 40 + 0.02f;
    // The direction scales each axis on its own, so a straight upward one leaves only the rise of
    // 0.05 to 0.1.
    p.Velocity = D3DXVECTOR3(x * VelocityScale.x, y * VelocityScale.y, z * VelocityScale.z);
    p.Acceleration = D3DXVECTOR3(0, 0, 0);
    p.Color = kSmokeColor;
    p.Texture = TextureIndex;
}

void TParticleSmoke::Step() {
    WalkParticles([this](int32_t I) {
        if (!UpdateParticle(I))
            return false;
        TParticle& p = Particles[size_t(I)];
        const D3DXVECTOR3 risen = p.Position - Position;
        p.StartDistance = d3d::D3DXVec3Length(&risen);
        // A smoke without range has faded at once.
        const float spent = SmokeRange > 0 ? p.StartDistance / SmokeRange : 1.0f;
        // Only the later part of the array shrinks: of 10 particles, indices 6 to 9. The others
        // keep their size and just fade.
        if (double(I) > double(Particles.size()) / 2)
            p.Width = p.Height = (1 - 0.8f * spent) * SmokeSize;
        const D3DCOLORVALUE c = ARGBToColorValue(p.Color);
        // Halfway through the range alpha is 0.4, and it reaches 0 at the full range.
        p.Color = PackColor(0.8f - 0.8f * spent, c.r, c.g, c.b);
        // A shrinking puff reaches size 0 at 1.25 times the range, after it has faded out.
        return !(p.Height <= 0) || !KillParticle(I);
    });
    if (Particles.empty())
        Expired = true;
}

int32_t TParticleSmoke::Render() {
    return RenderSwitching();
}

} // namespace scene
