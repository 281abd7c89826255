/*
 * Installs the factory hook on the engine's side, so that terrains requested through it afterwards
 * are this module's own TD3DTerrain objects.
 */
#include "d3d_terrain.h"
#include "scene/scene_registration.h"

#include "engine/scene_factories.h"

namespace scene {

void RegisterTerrainClasses() {
    engine::SceneFactories().D3DTerrain = [](const D3DXVECTOR3& Position, uint8_t Group,
                                             int32_t Index) -> std::unique_ptr<engine::TD3DTerrain> {
        return std::make_unique<TD3DTerrain>(Position, Group, Index);
    };
}

} // namespace scene
