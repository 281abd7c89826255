#include "scene_registration.h"

namespace scene {

void RegisterSceneClasses() {
    RegisterMeshClasses();
    RegisterModelClasses();
    RegisterObjectClasses();
    RegisterParticleClasses();
    RegisterImageClasses();
}

} // namespace scene
