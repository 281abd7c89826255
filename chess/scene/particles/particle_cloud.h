// Particles bouncing in a box around the system, growing and fading with their distance from
// its centre; the glittering magic cloud and the fire ball build on it.
#pragma once

#include "particle_system.h"

namespace scene {

// The box and the particles' size and speed factors of a cloud.
struct TCloudShape {
    float CloudRadius = 0; // half-size in x and z
    float CloudHeight = 0; // half-size in y; also a factor of the start speed
    float SpriteWidth = 0, SpriteHeight = 0;
    float CloudSpeed = 0;
};

class TParticleCloud : public TParticlesystem {
public:
    // A half-size of 0 counts as 0.0001. Blend mode 0 opaque, 1 alpha, 2 additive.
    TParticleCloud(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles, const TCloudShape& Shape,
                   int32_t Texture, D3DCOLOR Color, uint8_t BlendMode);

    void Step() override;
    void InitParticle(int32_t I) override;
    // Bounces the particle off the box (y, then x, then z), then sizes and fades it by its
    // distance from the centre.
    bool UpdateParticle(int32_t I) override;

    float CloudRadius = 0, CloudHeight = 0;
    float SpriteWidth = 0, SpriteHeight = 0;
    float CloudSpeed = 0;

protected:
    // For the derived kinds, which set their particles up themselves once constructed.
    struct TDeferSetUp {};
    TParticleCloud(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles, const TCloudShape& Shape,
                   int32_t Texture, D3DCOLOR Color, uint8_t BlendMode, TDeferSetUp);
};

// Particles that rise slower and slower, flicker in colour and die below the system.
class TParticleMagicCloud : public TParticleCloud {
public:
    TParticleMagicCloud(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                        const TCloudShape& Shape, int32_t Texture, D3DCOLOR Color, uint8_t BlendMode);
    void InitParticle(int32_t I) override;
    bool UpdateParticle(int32_t I) override;
};

// Particles wandering at random, yellow at the centre, red further out, dark at the rim, and
// turning into rising grey smoke at random from frame to frame.
class TParticleFireBall : public TParticleCloud {
public:
    TParticleFireBall(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                      const TCloudShape& Shape, int32_t Texture, D3DCOLOR Color, uint8_t BlendMode);
    void InitParticle(int32_t I) override;
    bool UpdateParticle(int32_t I) override;

private:
    D3DCOLOR FireColor(float Distance) const;
    D3DCOLOR SmokeColor(float Age) const;
};

} // namespace scene
