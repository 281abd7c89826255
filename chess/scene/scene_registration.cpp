#include "scene_registration.h"

namespace scene {

void RegisterSceneClasses() {
    RegisterMeshClasses();
}

} // namespace scene
