// A node of an .x file's frame tree: its name, its transform (never applied when drawing),
// at most one mesh (the root of a skinned or tree file: one skinned mesh instead), its
// children and its next sibling. The recursive operations visit the
// frame, then its children, then its siblings.
#pragma once

#include "skinned_mesh.h"
#include "x_mesh.h"

#include <functional>
#include <memory>

namespace scene {

class TD3DFrame {
public:
    TD3DFrame();
    ~TD3DFrame();
    TD3DFrame(const TD3DFrame&) = delete;
    TD3DFrame& operator=(const TD3DFrame&) = delete;

    // The frame goes in front of the child list.
    TD3DFrame* AddChild(std::unique_ptr<TD3DFrame> Child);

    int32_t Render(const TMeshDrawArgs& Args);
    void OnLostDevice();
    void OnResetDevice();
    void SetScale(const D3DXVECTOR3& V);
    void RebuildShadowMeshes(float Detail);
    void SetSubsetTexture(int32_t TextureIndex, int32_t Subset);
    // True when every mesh of the tree switched; stops at the first that fails.
    bool SetTangentMode(bool On);
    bool HasTransparentSubsets();
    // 0 at the first mesh hit (Distance, U, V of it), -1 when no mesh is hit. A skinned mesh
    // is tested through its combined mesh.
    int32_t IntersectRay(const D3DXVECTOR3& Origin, const D3DXVECTOR3& Direction, int32_t& Hit, float& U,
                         float& V, float& Distance);
    // Exact, case-sensitive.
    TD3DFrame* FindFrame(const std::string& FrameName);
    void ForEachFrame(const std::function<void(TD3DFrame&)>& Visitor);
    // This frame's own mesh (or skinned mesh) only.
    bool SaveToFile(const std::string& FileName);

    std::string Name;
    d3d::D3DXMATRIX Matrix; // identity
    std::unique_ptr<TD3DFrame> FirstChild, NextSibling;
    std::unique_ptr<TD3DMesh> Mesh;
    std::unique_ptr<TD3DSkinnedMesh> SkinnedMesh;
};

} // namespace scene
