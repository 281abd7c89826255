/*
 * Jitters flies around the system by a fixed distance per axis with a random sign. Step tests the
 * new place against a cylinder and sets a fly that left it up again in a smaller box inside, so
 * strays return at once.
 */
#include "particle_mosquito.h"

#include "engine/global_math.h"
#include "engine/scene_random.h"

namespace scene {

namespace {

// A step of Reach one way or the other along an axis.
float RandomStep(float Reach) {
    return engine::SceneRandom().Whole(2) == 0 ? Reach : -Reach;
}

} // namespace

TParticleMosquito::TParticleMosquito(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                                     float SwarmRadius, float SwarmHeight, float FlySize, int32_t Texture)
    : TParticlesystem(Index, Position, MaxParticles, Texture, 1), SwarmRadius(SwarmRadius),
      SwarmHeight(SwarmHeight), FlySize(FlySize) {
    ResetParticles();
}

void TParticleMosquito::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    const float x = ParticleRandom() - 0.5f, y = ParticleRandom() - 0.5f, z = ParticleRandom() - 0.5f;
    // With radius 10 and height 4 the offsets stay within 5 sideways and 2 up or down; a corner
    // lies about 7.1 from the axis, still inside the cylinder.
    p.Position = Position + D3DXVECTOR3(x * SwarmRadius, y * SwarmHeight, z * SwarmRadius);
    p.Width = p.Height = FlySize * 0.01f;
    p.Age = 0;
    p.Texture = TextureIndex;
    p.Color = 0xFFFFFFFF;
}

bool TParticleMosquito::InSwarm(const D3DXVECTOR3& At) const {
    // The cylinder stands on the bottom of the box the flies are set up in.
    const D3DXVECTOR3 base = Position - D3DXVECTOR3(0, SwarmHeight / 2, 0);
    return engine::PointInCylinder(At, base, SwarmRadius, SwarmHeight);
}

void TParticleMosquito::Step() {
    WalkParticles([this](int32_t I) {
        if (!UpdateParticle(I))
            return false;
        TParticle& p = Particles[size_t(I)];
        const float reach = 0.1f * SwarmRadius;
        // Not scaled by frame time, so the flies' pace follows the step rate. Radius 10 and height
        // 4 move a fly by 1, 0.4 and 1.
        p.Position += D3DXVECTOR3(RandomStep(reach), RandomStep(0.1f * SwarmHeight), RandomStep(reach));
        if (!InSwarm(p.Position))
            InitParticle(I);
        return true;
    });
    if (Particles.empty())
        Expired = true;
}

int32_t TParticleMosquito::Render() {
    return RenderSwitching();
}

} // namespace scene
