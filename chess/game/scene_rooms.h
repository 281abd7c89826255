// The four rooms' own parts of a build: the marble room (scene 1), the living room (2),
// the bedroom (3) and the wooden room (5). Each appends its effect lights to
// SceneLightIndex in table order and places its furniture around the board; the bedroom
// and the wooden room light their candles, and the wooden room its torch, its stove fire
// and its cobwebs. Runs inside the build, with object logging on. Main thread only.
#pragma once

#include "environment.h"

#include <string>
#include <vector>

namespace game {

void BuildMarbleRoom(engine::TEngine& E);
void BuildLivingRoom(engine::TEngine& E);
void BuildBedroom(engine::TEngine& E, TSceneBuild& Build);
void BuildWoodenRoom(engine::TEngine& E, TSceneBuild& Build);

// Appends the mesh files of the rooms' tables that the build of Scene places, in build
// order (scenes 1 to 3; nothing for the others).
void AddRoomMeshFiles(uint8_t Scene, std::vector<std::string>& Files);

} // namespace game
