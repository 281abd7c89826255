// A vertical column of sprites drifting up and fading with height.
#pragma once

#include "particle_system.h"

namespace scene {

class TParticleBeam : public TParticlesystem {
public:
    // near(BeamWidth + BeamLength) + 20 particles, at most 50; Color 0 gives random greys
    // every step. The column starts filled.
    TParticleBeam(int32_t Index, const D3DXVECTOR3& Position, float BeamWidth, float BeamLength,
                  int32_t Texture, D3DCOLOR Color);

    // No texture test: without a picture the beam draws untextured.
    int32_t Render() override;
    int32_t ResetParticles() override;
    // Colours each particle by its height; one at the top gets colour 0 and dies next step.
    void Step() override;
    void InitParticle(int32_t I) override;

    float BeamWidth = 0, BeamLength = 0;
    bool RandomColor = false;

private:
    // 1 at the foot, 0 at the top of the column.
    float Brightness(const TParticle& P) const;
};

// The particle count of a beam.
int32_t BeamParticleCount(float BeamWidth, float BeamLength);

} // namespace scene
