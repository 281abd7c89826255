#include "scene_parts.h"

namespace game {

void BuildScenePart(engine::TEngine& E, uint8_t Scene, TSceneBuild& Build) {
    (void)E;
    (void)Build;
    switch (Scene) {
    // One line per scene family, each in its own file.
    default:
        break;
    }
}

} // namespace game
