#include "scene_registration.h"

#include "models/md2_object.h"

#include "engine/scene_factories.h"

#include <memory>

namespace scene {

void RegisterSceneClasses() {
    engine::TSceneFactories& f = engine::SceneFactories();
    f.QuakeModel = [] { return std::make_unique<TQuakeModel>(); };
    f.D3DMD2 = [](int32_t Skin, int32_t Model, float Scale, uint8_t Group, int32_t Index) {
        return std::make_unique<TD3DMD2>(Skin, Model, Scale, Group, Index);
    };
}

} // namespace scene
