// The four rooms' own parts of a build: the marble room (scene 1), the living room (2),
// the bedroom (3) and the wooden room (5). Each appends its effect lights to
// SceneLightIndex in table order and places its furniture around the board; the bedroom
// and the wooden room light their candles, and the wooden room its torch, its stove fire
// and its cobwebs. Runs inside the build, with object logging on. Main thread only.
#pragma once

#include "scene_objects.h"

namespace game {

void BuildMarbleRoom(engine::TEngine& E, TSceneBuild& Build);
void BuildLivingRoom(engine::TEngine& E, TSceneBuild& Build);
void BuildBedroom(engine::TEngine& E, TSceneBuild& Build);
void BuildWoodenRoom(engine::TEngine& E, TSceneBuild& Build);

} // namespace game
