#include "scene_parts.h"

#include "scene_volcano_space.h"

namespace game {

void BuildScenePart(engine::TEngine& E, uint8_t Scene, TSceneBuild& Build) {
    (void)E;
    (void)Build;
    switch (Scene) {
    // One line per scene family, each in its own file.
    case 6:
        BuildVolcanoScene(E);
        break;
    case 7:
        BuildSpaceScene(E);
        break;
    default:
        break;
    }
}

} // namespace game
