// The landscape's own part of a build (scene 4): a height-map terrain whose cells carry the
// board, four effect lights (three crystals' glows and the campfire), rocks, crystals,
// mountains, trees, a campfire with its fire and sparks, grass, fireflies and a sky dome.
// The obstacles get static box geometries, so that the pieces collide with them while the
// physics is on. Runs inside the build, with object logging on. Main thread only.
#pragma once

#include "scene_objects.h"

namespace game {

void BuildLandscape(engine::TEngine& E, TSceneBuild& Build);

} // namespace game
