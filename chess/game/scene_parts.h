// The scenes' own parts of a build: the meshes, lights, particle effects, pictures, sounds
// and animated objects each scene places after its table rows, through PlaceSceneObject.
// Runs inside the build, with object logging on. Main thread only.
#pragma once

#include "environment.h"

namespace game {

// Places scene Scene's own objects; scene 0 and values above 10 have none.
void BuildScenePart(engine::TEngine& E, uint8_t Scene, TSceneBuild& Build);

} // namespace game
