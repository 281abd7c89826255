/*
 * Fills the engine's creation table with functions that build the particle effects, so that they
 * can be made through the table without naming their classes. Each function passes its arguments
 * to one constructor and hands the new object to the caller as its owner. They capture nothing, so
 * registering again just replaces them with equal ones. The table's image entry, from which the
 * particle base makes its sprite, is not set here.
 */
#include "particle_beam.h"
#include "particle_canon.h"
#include "particle_cloud.h"
#include "particle_fire.h"
#include "particle_firework.h"
#include "particle_magic.h"
#include "particle_mosquito.h"
#include "particle_smoke.h"
#include "particle_sprinkler.h"
#include "particle_std.h"
#include "scene/scene_registration.h"

#include "engine/scene_factories.h"

#include <memory>

namespace scene {
namespace {

using V3 = const D3DXVECTOR3&;

// One maker serves the cloud kinds, so a class used with it must have a constructor taking exactly
// this argument list with a TCloudShape.
template <class Cloud> engine::TSceneFactories::CloudMake MakeCloud() {
    return [](int32_t Index, V3 Position, int32_t Count, float Radius, float Height, float SpriteWidth,
              float SpriteHeight, float Speed, int32_t Texture, D3DCOLOR Color, uint8_t BlendMode) {
        // The five values are all floats and are matched by position alone, so a changed field
        // order in TCloudShape would still compile and mix them up.
        const TCloudShape shape{Radius, Height, SpriteWidth, SpriteHeight, Speed};
        return std::make_unique<Cloud>(Index, Position, Count, shape, Texture, Color, BlendMode);
    };
}

// Works like MakeCloud for the cannons, with the arguments handed on in unchanged order.
template <class Canon> engine::TSceneFactories::CanonMake MakeCanon() {
    return [](int32_t Index, V3 Position, V3 Direction, const D3DXVECTOR2& Size, int32_t Texture,
              const TBoundBox& TargetBox, D3DCOLOR Color) {
        return std::make_unique<Canon>(Index, Position, Direction, Size, Texture, TargetBox, Color);
    };
}

} // namespace

void RegisterParticleClasses() {
    engine::TSceneFactories& t = engine::SceneFactories();
    // Takes no count or position of its own, because both come from Params.
    t.ParticleStd = [](int32_t Index, const TParticleParams& Params, uint8_t Flags, uint8_t Alignment) {
        return std::make_unique<TParticleStd>(Index, Params, Flags, Alignment);
    };
    // Texture and GlowTexture are neighbouring integers, so the compiler would not notice them
    // being swapped.
    t.ParticleFire = [](int32_t Index, V3 Position, int32_t Count, float FireSize, float FlameHeight,
                        const D3DXVECTOR2& Aspect, D3DCOLOR Color, int32_t Texture, int32_t GlowTexture) {
        return std::make_unique<TParticleFire>(Index, Position, Count, FireSize, FlameHeight, Aspect, Color,
                                               Texture, GlowTexture);
    };
    t.ParticleBeam = [](int32_t Index, V3 Position, float Width, float Length, int32_t Texture,
                        D3DCOLOR Color) {
        return std::make_unique<TParticleBeam>(Index, Position, Width, Length, Texture, Color);
    };
    t.ParticleMagic = [](int32_t Index, V3 Position, int32_t Count, float Width, float Height,
                         int32_t Texture) {
        return std::make_unique<TParticleMagic>(Index, Position, Count, Width, Height, Texture);
    };
    t.ParticleCloud = MakeCloud<TParticleCloud>();
    t.ParticleMagicCloud = MakeCloud<TParticleMagicCloud>();
    t.ParticleFireBall = MakeCloud<TParticleFireBall>();
    t.ParticleLaserCanon = MakeCanon<TParticleLaserCanon>();
    t.ParticlePlasmaCanon = MakeCanon<TParticlePlasmaCanon>();
    // Direction comes before Count here, unlike in the entries that take no direction.
    t.ParticleSmoke = [](int32_t Index, V3 Position, V3 Direction, int32_t Count, float SmokeSize,
                         float SmokeRange, int32_t Texture, uint8_t Mode) {
        return std::make_unique<TParticleSmoke>(Index, Position, Direction, Count, SmokeSize, SmokeRange,
                                                Texture, Mode);
    };
    t.ParticleMosquito = [](int32_t Index, V3 Position, int32_t Count, float SwarmRadius, float SwarmHeight,
                            float FlySize, int32_t Texture) {
        return std::make_unique<TParticleMosquito>(Index, Position, Count, SwarmRadius, SwarmHeight, FlySize,
                                                   Texture);
    };
    // Takes no texture, since the sprinkler gives its base -1 and draws plain lines.
    t.ParticleSprinkler = [](int32_t Index, V3 Position, int32_t Count, uint8_t Mode) {
        return std::make_unique<TParticleSprinkler>(Index, Position, Count, Mode);
    };
    t.ParticleFirework = [](int32_t Index, V3 Position, int32_t Count, int32_t Texture) {
        return std::make_unique<TParticleFirework>(Index, Position, Count, Texture);
    };
}

} // namespace scene
