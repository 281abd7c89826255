// The chosen scene's (SceneNumber) own part at work: the animation and the click handler its
// row names. Main thread only.
#pragma once

#include "engine/engine.h"

namespace game {

// One frame of the animation that the row of the scene SceneNumber names (none: nothing).
void AnimateScene(engine::TEngine& Engine);
// The chosen hit of a click on a scene object, handed to the click handler that the row of
// the scene SceneNumber names (none: nothing happens).
void ApplySceneClick(const engine::TCollisionInfo& Hit);

} // namespace game
