/*
 * Holds the one creation table, made on first call, and logs requests for classes without an
 * entry.
 */
#include "scene_factories.h"

#include "os/log.h"

namespace engine {

TSceneFactories& SceneFactories() {
    static TSceneFactories table;
    return table;
}

void LogMissingSceneClass(const char* Name) {
    os::Log(std::string("3D engine: no scene class ") + Name + " is registered; nothing was created");
}

} // namespace engine
