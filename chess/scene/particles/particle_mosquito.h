// A swarm of tiny flies jittering inside an upright cylinder around the system.
#pragma once

#include "particle_system.h"

namespace scene {

class TParticleMosquito : public TParticlesystem {
public:
    // Flies of FlySize / 100 in a cylinder of SwarmRadius and SwarmHeight centred on Position.
    TParticleMosquito(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles, float SwarmRadius,
                      float SwarmHeight, float FlySize, int32_t Texture);

    // The sprite-switching draw.
    int32_t Render() override;
    // Every fly takes a random step; one that leaves the cylinder is set up again inside the
    // swarm's box. An empty array ends the system.
    void Step() override;
    // A white fly somewhere in the swarm's box (the cylinder's bounds).
    void InitParticle(int32_t I) override;
    // Whether At lies in the swarm's cylinder.
    bool InSwarm(const D3DXVECTOR3& At) const;

    float SwarmRadius = 0, SwarmHeight = 0, FlySize = 0;
};

} // namespace scene
