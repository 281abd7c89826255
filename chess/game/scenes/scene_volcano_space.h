// The scene parts of the volcano (scene 6) and of the space station (scene 7). Both run
// inside the build after the scene's rows, with object logging on; a file that does not
// load is logged by name and its object left out. Main thread only.
#pragma once

#include "scene_objects.h"

#include "engine/engine.h"

namespace game {

// The volcanic landscape, whose terrain carries the board (it becomes BoardTerrainIndex),
// with the great volcano and its glow, three lit statue bases, the landing pad under the
// spinning craft with light S0, smoke, three small burning volcanoes, the spinning sky dome.
// The start view turns to show the great volcano behind the board (StartViewBackdrop), its
// target raised by Build's camera offset.
void BuildVolcanoScene(engine::TEngine& E, TSceneBuild& Build);

// The station around the board (its floor's world box becomes BoardSlab), its pictures,
// three spinning unlit ships, a freighter and a planet, and the sky dome. Effect light 0
// turns a paler blue when the station hull's lighting technique could be added.
void BuildSpaceScene(engine::TEngine& E, TSceneBuild& Build);

} // namespace game
