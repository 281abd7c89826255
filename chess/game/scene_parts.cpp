/*
 * Passes a scene number on to the one builder that places that scene's objects.
 */
#include "scene_parts.h"

#include "scene_dungeon.h"
#include "scene_hall.h"
#include "scene_landscape.h"
#include "scene_rooms.h"
#include "scene_volcano_space.h"

namespace game {

// Build reaches only the builders of scenes 3, 5, 6 and 8 to 10; the others take the engine alone.
// A new scene needs its own case here, because an unlisted number places nothing and reports
// nothing.
void BuildScenePart(engine::TEngine& E, uint8_t Scene, TSceneBuild& Build) {
    switch (Scene) {
    // One line per scene family, each in its own file.
    case 1:
        BuildMarbleRoom(E);
        break;
    case 2:
        BuildLivingRoom(E);
        break;
    case 3:
        BuildBedroom(E, Build);
        break;
    case 4:
        BuildLandscape(E);
        break;
    case 5:
        BuildWoodenRoom(E, Build);
        break;
    case 6:
        BuildVolcanoScene(E, Build);
        break;
    case 7:
        BuildSpaceScene(E);
        break;
    case 8:
        BuildDungeon(E, Build);
        break;
    case 9:
        BuildCentralRoom(E, Build);
        break;
    case 10:
        BuildHall(E, Build);
        break;
    default:
        break;
    }
}

} // namespace game
