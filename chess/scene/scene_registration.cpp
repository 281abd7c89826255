/*
 * Runs the six registration groups one after another, each filling its part of the table.
 */
#include "scene_registration.h"

namespace scene {

void RegisterSceneClasses() {
    RegisterMeshClasses();
    RegisterModelClasses();
    RegisterObjectClasses();
    RegisterTerrainClasses();
    RegisterParticleClasses();
    RegisterImageClasses();
}

} // namespace scene
