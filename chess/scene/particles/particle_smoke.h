// Puffs of smoke rising from the system's position; the later half of the puffs shrinks with
// the distance risen, and every puff fades until it is gone at SmokeRange.
#pragma once

#include "particle_system.h"

namespace scene {

class TParticleSmoke : public TParticlesystem {
public:
    // Puffs of SmokeSize rising along Direction (normalised into VelocityScale).
    TParticleSmoke(int32_t Index, const D3DXVECTOR3& Position, const D3DXVECTOR3& Direction,
                   int32_t MaxParticles, float SmokeSize, float SmokeRange, int32_t Texture,
                   uint8_t SmokeMode);

    // The sprite-switching draw.
    int32_t Render() override;
    // Puffs past the array's middle shrink with their distance; every puff fades with it and
    // is ended once it has no size left. An empty array ends the system.
    void Step() override;
    void InitParticle(int32_t I) override;

    float SmokeRange = 0, SmokeSize = 0;
    uint8_t SmokeMode = 0; // kept; the smoke behaves alike in every mode
};

} // namespace scene
