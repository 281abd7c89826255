// Sparks standing in a box above the system, flickering through five colours and changing
// size at random every frame.
#pragma once

#include "particle_system.h"

#include <array>

namespace scene {

class TParticleMagic : public TParticlesystem {
public:
    // The box is SparkWidth wide in x and z around the system and SparkHeight high above it.
    TParticleMagic(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles, float SparkWidth,
                   float SparkHeight, int32_t Texture);

    // The sprite-switching draw with a random size up to the spark's in every frame.
    int32_t Render() override;
    int32_t ResetParticles() override;
    // Flickers the sparks; one above the box is set up again, one below the system is lifted
    // to it and shoots up.
    void Step() override;
    void InitParticle(int32_t I) override;

    float SparkWidth = 0, SparkHeight = 0;
    // Blue, magenta, red, green, magenta.
    static constexpr std::array<D3DCOLOR, 5> SparkColors{0xFF0000FF, 0xFFFF00FF, 0xFFFF0000, 0xFF00FF00,
                                                         0xFFFF00FF};

private:
    static D3DCOLOR RandomSparkColor();
};

} // namespace scene
