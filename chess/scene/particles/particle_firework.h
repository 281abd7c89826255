// Sparks shot upwards that fall back, grow with age, flicker in random greys and crackle.
#pragma once

#include "particle_system.h"

namespace scene {

class TParticleFirework : public TParticlesystem {
public:
    // Sparks live ten seconds (LifeLimit) and start at different ages.
    TParticleFirework(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles, int32_t Texture);

    // The sprite-switching draw without z-writes; every spark takes a random grey whose alpha
    // falls from 1 to 0.2 over its life.
    int32_t Render() override;
    // Sparks grow from 0.5 to 1.5 over their life and crackle (FireworkSound1..3, silent while
    // -1); one below the system is ended. An empty array ends the system.
    void Step() override;
    void InitParticle(int32_t I) override;

private:
    // LifeLimit, or 1 when that is below 0.00001.
    float Life() const;
    static void Crackle();
};

} // namespace scene
