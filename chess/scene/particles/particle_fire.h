// A flame of rising, narrowing sprites over a square, with an optional glow at its foot.
#pragma once

#include "particle_system.h"

namespace scene {

class TParticleFire : public TParticlesystem {
public:
    // Particles start in a square of half-width FireSize and end at FlameHeight; an aspect
    // factor not above 0 counts as 1. Every flame sprite takes Color; with a GlowTexture
    // (0 or more) the last particle is the glow.
    TParticleFire(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles, float FireSize,
                  float FlameHeight, const D3DXVECTOR2& Aspect, D3DCOLOR Color, int32_t Texture,
                  int32_t GlowTexture);

    // Sprites at the system's position plus the particles' offsets, full size, the glow's
    // texture on the last one; no per-particle colour, no roll. Sprites outside the view are
    // placed (the box holds them) but not drawn.
    int32_t Render() override;
    // Flame particles narrow in their upper half and end above half the flame (first half
    // of the array) or the flame's height; the glow stays at the foot, flickering in size.
    // An empty walk ends the system.
    void Step() override;
    void InitParticle(int32_t I) override;

    float FireSize = 0, FlameHeight = 0;
    float ParticleWidth = 0, ParticleHeight = 0;
    int32_t GlowTexture = -1;

private:
    bool IsGlow(size_t I, size_t Count) const { return GlowTexture >= 0 && I + 1 == Count; }
    // Shapes flame particle I of Count; true when it left the array.
    bool ShapeFlame(size_t I, size_t Count);
};

} // namespace scene
