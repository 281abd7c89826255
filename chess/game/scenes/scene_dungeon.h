// The dungeon (scene 8) and the central room (scene 9): their lights, meshes, torch flames
// and, in the dungeon, the hanging cage, the dragon and the fires of the side to move. The
// scene rows give both the black clear colour, the physics off, the main light with its copy
// for the fires and the sound "fire.wav". Main thread only, inside a build.
#pragma once

#include "scene_objects.h"

namespace game {

void BuildDungeon(engine::TEngine& E, TSceneBuild& Build);
void BuildCentralRoom(engine::TEngine& E, TSceneBuild& Build);

} // namespace game
