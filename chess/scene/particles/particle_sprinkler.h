// A spray of drops thrown up and forwards under gravity, drawn as short lines.
#pragma once

#include "particle_system.h"

namespace scene {

class TParticleSprinkler : public TParticlesystem {
public:
    // Modes 0 to 2 spray alike; any other mode starts the drops without a velocity.
    TParticleSprinkler(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                       uint8_t SprinklerMode);

    // Lines from each drop's previous to its present place, for the first half of the drops,
    // in view space with an identity world; answers 2 per line drawn. The view matrix and
    // z-writes are restored; the world matrix stays the identity.
    int32_t Render() override;
    // Drops that fall below the system are ended. An empty array ends the system.
    void Step() override;
    void InitParticle(int32_t I) override;

    uint8_t SprinklerMode = 0;
};

} // namespace scene
