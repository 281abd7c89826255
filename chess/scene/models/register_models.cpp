/*
 * Puts two creators into the engine's own factory table, held by reference so the entries last;
 * each returns a new object owned by the caller.
 */
#include "md2_object.h"
#include "quake_model.h"
#include "scene/scene_registration.h"

#include "engine/scene_factories.h"

#include <memory>

namespace scene {

void RegisterModelClasses() {
    auto& table = engine::SceneFactories();
    table.QuakeModel = [] { return std::make_unique<TQuakeModel>(); };
    table.D3DMD2 = [](int32_t Skin, int32_t Model, float Scale, uint8_t Group, int32_t Index) {
        return std::make_unique<TD3DMD2>(Skin, Model, Scale, Group, Index);
    };
}

} // namespace scene
