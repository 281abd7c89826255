// What a click in the 3D view does to the scenes' clickable objects: the hall's spider acts,
// the dungeon's cage swings and its dragon breathes fire. Main thread only.
#pragma once

#include "engine/engine.h"

namespace game {

// The chosen hit of a click on a scene object.
void ApplySceneClick(const engine::TCollisionInfo& Hit);
// The dragon's fire: an emitter with its looped sound.
void BreatheDragonFire(engine::TEngine& E);

} // namespace game
