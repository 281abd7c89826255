// What a click in the 3D view does to the scenes' clickable objects: the hall's spider acts,
// the dungeon's cage swings and its dragon breathes fire. The scenes' rows name these
// handlers. Main thread only.
#pragma once

#include "engine/engine.h"

namespace game {

// A click on the hall's spider ends its wait: it acts at the next tick.
void ClickInHall(engine::TEngine& E, const engine::TCollisionInfo& Hit);
// A click on the dungeon's cage (its object is SceneLightIndex[0]) pushes it; one on the
// dragon (SceneLightIndex[1]) makes it breathe fire.
void ClickInDungeon(engine::TEngine& E, const engine::TCollisionInfo& Hit);

// The dragon's fire: an emitter with its looped sound.
void BreatheDragonFire(engine::TEngine& E);

} // namespace game
