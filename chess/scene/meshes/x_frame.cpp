/*
 * Keeps a tree of frames as child and sibling links and runs each whole-tree operation through one
 * walk, ForEachFrame, with a small visitor that acts on the frame's mesh. The walk cannot be
 * stopped, so operations that want only the first match or failure remember it and ignore the
 * frames after it. A frame owns its first child and its next sibling, so deleting the root frees
 * the tree.
 */
#include "x_frame.h"

#include "engine/global_mesh.h"

namespace scene {

TD3DFrame::TD3DFrame() {
    d3d::D3DXMatrixIdentity(&Matrix);
}

TD3DFrame::~TD3DFrame() {
    // Unlink the sibling chain first so that a long list is not freed by deep recursion.
    std::unique_ptr<TD3DFrame> next = std::move(NextSibling);
    // Each step takes the rest of the chain away from a node before that node is deleted, so its
    // destructor finds no sibling to follow. Recursion is then only as deep as the children are
    // nested.
    while (next)
        next = std::move(next->NextSibling);
}

TD3DFrame* TD3DFrame::AddChild(std::unique_ptr<TD3DFrame> Child) {
    // The old list has to move to the new child first; assigning FirstChild before that would
    // delete it. Adding A, B and C gives the order C, B, A. Child must not be null and should
    // bring no siblings, as its own chain is replaced here.
    Child->NextSibling = std::move(FirstChild);
    FirstChild = std::move(Child);
    return FirstChild.get();
}

// Starts at this frame and also follows its later siblings, so a call on an inner frame covers
// more than its own subtree. For a root with children B and A, where B has a child D, the order is
// root, B, D, A. A visitor must not remove frames, since the walk reads the links after calling
// it.
void TD3DFrame::ForEachFrame(const std::function<void(TD3DFrame&)>& Visitor) {
    for (TD3DFrame* frame = this; frame; frame = frame->NextSibling.get()) {
        Visitor(*frame);
        if (frame->FirstChild)
            frame->FirstChild->ForEachFrame(Visitor);
    }
}

int32_t TD3DFrame::Render(const TMeshDrawArgs& Args) {
    int32_t count = 0;
    ForEachFrame([&](TD3DFrame& f) {
        // A skinned mesh takes precedence over a static one on the same frame. The result is the
        // sum of what the meshes return.
        if (f.SkinnedMesh)
            count += f.SkinnedMesh->Render(Args.TextureOverride, Args.Params);
        else if (f.Mesh)
            count += f.Mesh->Render(Args);
    });
    return count;
}

void TD3DFrame::OnLostDevice() {
    ForEachFrame([](TD3DFrame& f) {
        if (f.Mesh)
            f.Mesh->OnLostDevice();
    });
}

void TD3DFrame::OnResetDevice() {
    ForEachFrame([](TD3DFrame& f) {
        if (f.Mesh)
            f.Mesh->OnResetDevice();
    });
}

void TD3DFrame::SetScale(const D3DXVECTOR3& V) {
    ForEachFrame([&](TD3DFrame& f) {
        if (f.Mesh)
            f.Mesh->SetScale(V);
        if (f.SkinnedMesh)
            f.SkinnedMesh->SetScale(V);
    });
}

void TD3DFrame::RebuildShadowMeshes(float Detail) {
    ForEachFrame([&](TD3DFrame& f) {
        if (f.Mesh)
            f.Mesh->BuildShadowMesh(Detail);
    });
}

// Subset counts within each mesh, so 2 addresses the third subset of every static mesh that has
// one; a mesh with fewer refuses, and that result is dropped.
void TD3DFrame::SetSubsetTexture(int32_t TextureIndex, int32_t Subset) {
    ForEachFrame([&](TD3DFrame& f) {
        if (f.Mesh)
            f.Mesh->SetSubsetTexture(TextureIndex, Subset);
    });
}

bool TD3DFrame::SetTangentMode(bool On) {
    bool ok = true;
    ForEachFrame([&](TD3DFrame& f) {
        // After a failure the remaining meshes are left alone, but those already switched stay
        // switched, so false can mean a mixed tree.
        if (ok && f.Mesh)
            ok = f.Mesh->SetTangentMode(On);
    });
    return ok;
}

bool TD3DFrame::HasTransparentSubsets() {
    bool any = false;
    ForEachFrame([&](TD3DFrame& f) { any = any || (f.Mesh && f.Mesh->HasTransparent); });
    return any;
}

int32_t TD3DFrame::IntersectRay(const D3DXVECTOR3& Origin, const D3DXVECTOR3& Direction, int32_t& Hit,
                                float& U, float& V, float& Distance) {
    int32_t result = -1;
    ForEachFrame([&](TD3DFrame& f) {
        d3d::ID3DXMesh* mesh = f.Mesh ? f.Mesh->DrawMesh.Get() : nullptr;
        if (!mesh && f.SkinnedMesh)
            mesh = f.SkinnedMesh->GetMesh();
        // Once a mesh was hit the rest are skipped, which keeps Hit, U, V and Distance from being
        // overwritten. The hit is therefore the first in walking order, not necessarily the
        // nearest.
        if (result == 0 || !mesh)
            return;
        result = engine::MeshRayIntersect(mesh, Origin, Direction, Hit, U, V, Distance);
    });
    return result;
}

TD3DFrame* TD3DFrame::FindFrame(const std::string& FrameName) {
    TD3DFrame* found = nullptr;
    ForEachFrame([&](TD3DFrame& f) {
        // Names need not be unique; the first frame in walking order wins.
        if (!found && f.Name == FrameName)
            found = &f;
    });
    return found;
}

bool TD3DFrame::SaveToFile(const std::string& FileName) {
    if (SkinnedMesh)
        return SkinnedMesh->SaveToFile(FileName);
    return Mesh && Mesh->SaveToFile(FileName);
}

} // namespace scene
