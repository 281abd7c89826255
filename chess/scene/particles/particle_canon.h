// Cannons firing shots at a fixed interval along a direction; a shot entering the target box
// plays the impact sound and ends.
#pragma once

#include "particle_system.h"

namespace scene {

class TParticleLaserCanon : public TParticlesystem {
public:
    // Starts with one shot on its way. Size is the shot sprite's width and height; the width
    // also scales the shots' speed.
    TParticleLaserCanon(int32_t Index, const D3DXVECTOR3& Position, const D3DXVECTOR3& Direction,
                        const D3DXVECTOR2& Size, int32_t Texture, const TBoundBox& TargetBox, D3DCOLOR Color);

    // The sprite-switching draw.
    int32_t Render() override;
    // Moves the shots, ends those in the target box, and fires a new one once the timer has
    // passed the interval.
    void Step() override;
    void InitParticle(int32_t I) override;

    // White sprite, EndMode 0, one shot, interval 200 ms, timer 0.
    virtual void Start();
    virtual void PlayImpactSound();
    virtual void PlayShotSound();

    D3DXVECTOR3 ShotDirection{0, 0, 0}; // unit vector
    float ShotInterval = 0;             // milliseconds between shots
    double ShotTimer = 0;               // milliseconds since the last shot
    TBoundBox TargetBox{};
    float ShotWidth = 0, ShotHeight = 0;

protected:
    // For the plasma cannon, which starts itself once constructed.
    struct TDeferStart {};
    TParticleLaserCanon(int32_t Index, const D3DXVECTOR3& Position, const D3DXVECTOR3& Direction,
                        const D3DXVECTOR2& Size, int32_t Texture, const TBoundBox& TargetBox, D3DCOLOR Color,
                        TDeferStart);
    // A shot's start speed and acceleration per unit of ShotWidth.
    virtual float ShotSpeed() const { return 50; }
    virtual float ShotAcceleration() const { return 100; }
};

// Slow, heavy shots every second.
class TParticlePlasmaCanon : public TParticleLaserCanon {
public:
    TParticlePlasmaCanon(int32_t Index, const D3DXVECTOR3& Position, const D3DXVECTOR3& Direction,
                         const D3DXVECTOR2& Size, int32_t Texture, const TBoundBox& TargetBox,
                         D3DCOLOR Color);
    // As the laser's, with an interval of 1000 ms.
    void Start() override;
    void PlayShotSound() override;

protected:
    float ShotSpeed() const override { return 10; }
    float ShotAcceleration() const override { return 50; }
};

} // namespace scene
