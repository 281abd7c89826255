/*
 * Fills the engine's factory table with functions that make this layer's mesh classes and return
 * them as engine types. RegisterMeshClasses has to run before the engine makes its first mesh
 * object through the table, or these entries are not yet set.
 */
#include "d3d_object.h"
#include "mesh_pool.h"
#include "scene/scene_registration.h"

#include "engine/scene_factories.h"

namespace scene {

void RegisterMeshClasses() {
    auto& table = engine::SceneFactories();
    table.XFile = [](const std::string& Name, const D3DXVECTOR3& Scale, uint8_t Kind, uint16_t Flags,
                     float Detail) -> std::unique_ptr<engine::TXFile> {
        return std::make_unique<TXFile>(Name, Scale, Kind, Flags, Detail);
    };
    table.D3DObject = [](int32_t File, const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                         uint8_t Group, int32_t Index) -> std::unique_ptr<engine::TD3DObject> {
        return std::make_unique<TD3DObject>(File, Position, Rotation, Group, Index);
    };
    table.D3DMeshPool = [] { return std::make_unique<TD3DMeshPool>(); };
}

} // namespace scene
