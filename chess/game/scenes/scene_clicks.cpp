/*
 * Answers a click by comparing the kind and index of the object hit with the indices the scene has
 * stored. The hall's handler only turns back an event's timer and leaves the acting to
 * AnimateHall, while the dungeon's handler acts at once, through the physics body or a new
 * particle emitter.
 */
#include "scene_clicks.h"

#include "game/game_state.h"

#include "engine/global_math.h"
#include "scene/particles/particle_system.h"

#include <ode/ode.h>

namespace game {

void ClickInHall(engine::TEngine& E, const engine::TCollisionInfo& Hit) {
    if (Hit.Info.Kind != engine::KIND_MD2OBJECT)
        return;
    AmbientEvent& spider = HallAmbientEvents[0];
    // Its wait counts as over, so it acts at the next tick (the engine's clock starts at
    // 0, so a time of 0 would still be inside the wait).
    if (spider.Active && spider.ObjectIndex == Hit.Info.Index)
        spider.LastTime = E.EngineTime - spider.BaseInterval - spider.RandomInterval - 1;
}

void ClickInDungeon(engine::TEngine& E, const engine::TCollisionInfo& Hit) {
    // The index counts within the list of its kind, so the kind must be checked before the index
    // is compared.
    if (Hit.Info.Kind != engine::KIND_XOBJECT)
        return;
    if (Hit.Info.Index == SceneLightIndex[0]) {
        engine::TRenderobject* cage = E.XObjects[Hit.Info.Index];
        if (cage && cage->Body) {
            dBodyEnable(cage->Body); // it hangs still, asleep, until pushed
            // The push goes along the line of sight with a strength of 10 at any distance. It acts
            // at the point hit, so a click off the centre also turns the cage.
            cage->AddForceAtPos(engine::Vec3Normalize(Hit.HitPoint - Hit.RayFrom) * 10.0f, Hit.HitPoint);
        }
    } else if (Hit.Info.Index == SceneLightIndex[1]) {
        BreatheDragonFire(E);
    }
}

void BreatheDragonFire(engine::TEngine& E) {
    engine::TParticleParams params;
    params.Position = engine::D3DXVECTOR3(8.6f, 1.5f, 2.3f);
    // The x velocity lies between -5 and -2, so the flame shoots towards -x and spreads only a
    // little sideways, while its particles grow from 2 to 15 and fade.
    params.MinVelocity = engine::D3DXVECTOR3(-5, -0.5f, -0.5f);
    params.MaxVelocity = engine::D3DXVECTOR3(-2, 0.5f, 0.5f);
    params.Rate = 40;
    params.Duration = 3;
    params.Life = 2;
    params.StartWidth = params.StartHeight = 2;
    params.EndWidth = params.EndHeight = 15;
    params.StartColor = {1, 0.6f, 0, 1};
    params.EndColor = {0.1f, 0.2f, 0, 0.2f};
    const int32_t index = E.CreateParticleStd(params, 3, "particle7.tga", 1);
    if (auto* fire = dynamic_cast<scene::TParticlesystem*>(E.ParticleSystems[index])) {
        fire->SetBlendMode(1);
        fire->PlayLoopSound("dragonbreath.wav", 0);
    }
}

} // namespace game
