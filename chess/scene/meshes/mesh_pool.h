// The mesh pool (KIND_MESHPOOL): one mesh of many subsets, each with its own material and texture,
// that the engine makes with its device and draws first in every scene pass with the
// identity world transform. A pool without a mesh draws nothing.
#pragma once

#include "engine/scene_classes.h"

namespace scene {

class TD3DMeshPool : public engine::TD3DMeshPool {
public:
    TD3DMeshPool();
    // Releases both meshes.
    ~TD3DMeshPool() override;

    // 0 without PoolMesh, else PoolMesh's vertex count after the subsets of PoolDrawMesh
    // were drawn (through the first effect, or with the fixed pipeline).
    int32_t Render() override;

    d3d::ID3DXMesh* PoolMesh = nullptr;     // owned reference
    d3d::ID3DXMesh* PoolDrawMesh = nullptr; // owned reference
    int32_t SubsetCount = 0;
    engine::TD3DArrMeshMaterial Materials; // one per subset

private:
    void RenderWithEffect();
    void RenderFixed();
    const engine::TD3DMeshMaterial& SubsetMaterial(int32_t Subset) const;
};

} // namespace scene
