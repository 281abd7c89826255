#include "scene_parts.h"

#include "scene_dungeon.h"
#include "scene_hall.h"

namespace game {

void BuildScenePart(engine::TEngine& E, uint8_t Scene, TSceneBuild& Build) {
    switch (Scene) {
    // One line per scene family, each in its own file.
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
