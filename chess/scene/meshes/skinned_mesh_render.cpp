// Advancing, skinning and drawing a skinned mesh, and the combined mesh of its parts.
#include "skinned_mesh.h"
#include "subset_effect_codes.h"

#include "scene/images/engine_texture.h"
#include "scene/scene_device.h"

#include "engine/engine.h"

namespace scene {

using namespace d3d;

namespace {

// The effect a container draws with: its file, begun with the named technique.
struct TContainerEffect {
    // Begin fills these three; DrawSubset uses Effect and SubsetParams unchecked, so it may be
    // called only after Begin has returned true.
    engine::TEffectFile* File = nullptr;
    ID3DXEffect* Effect = nullptr;
    engine::TArrEffectParam SubsetParams;

    // Applies the shared record with World and chooses the technique.
    bool Begin(engine::TEffectParams& Params, const D3DXMATRIX& World) {
        engine::TEngine& engine = *engine::Engine;
        File = engine.EffectFiles[Params.EffectIndex];
        Effect = File ? File->Effect : nullptr;
        if (!Effect)
            return false;
        Params.World = World;
        // The whole record goes to the effect once per container; DrawSubset later sends again
        // just the parameters picked below. World stays overwritten in the caller's record
        // afterwards.
        engine.ApplyEffectParams(Params, File->GetParams(), false);
        SubsetParams = File->GetParamsOfSemantics(SubsetEffectCodes());
        Effect->SetTechnique(Effect->GetTechniqueByName(Params.EffectName.c_str()));
        return true;
    }
    // Every pass of the technique draws the subset with the colour map and material given.
    void DrawSubset(engine::TEffectParams& Params, ID3DXMesh* Mesh, DWORD Subset, int32_t Texture,
                    const D3DMATERIAL9& Material) {
        // The values are set before the effect begins, because a parameter changed between
        // BeginPass and EndPass would not reach the device without CommitChanges.
        Params.TextureIndex = Texture;
        Params.Material = Material;
        engine::Engine->ApplyEffectParams(Params, SubsetParams, false);
        UINT passes = 0;
        Effect->Begin(&passes, 0);
        for (UINT p = 0; p < passes; ++p) {
            Effect->BeginPass(p);
            Mesh->DrawSubset(Subset);
            Effect->EndPass();
        }
        Effect->End();
    }
};

} // namespace

// The order matters: the controller writes the frames' local matrices, these are multiplied into
// combined ones, and the skinning reads those through the bone pointers. The previous combined
// mesh is released before the walk, since CollectCombinedMesh writes a new pointer over it.
int32_t TD3DSkinnedMesh::Render(int32_t TextureOverride, engine::TEffectParams* Params) {
    AdvanceAnimation();
    if (MatricesDirty) {
        UpdateFrameMatrices(FrameRoot, ScaledWorld());
        MatricesDirty = false;
    }
    Position = D3DXVECTOR3(WorldMatrix._41, WorldMatrix._42, WorldMatrix._43);
    ReleaseRef(CombinedMesh);
    ReleaseCollected();
    const int32_t result = DrawFrameTree(FrameRoot, Params, TextureOverride);
    CollectCombinedMesh();
    UpdatePartBoxes();
    return result;
}

// Rebuilds the matrices whatever MatricesDirty says, then collects as Render does, but calls
// SkinContainer without DrawFrames. With no hierarchy both walks end at once and no parts are
// collected.
void TD3DSkinnedMesh::Pose() {
    UpdateFrameMatrices(FrameRoot, ScaledWorld());
    MatricesDirty = false;
    ReleaseRef(CombinedMesh);
    ReleaseCollected();
    SkinFrameTree(FrameRoot);
    CollectCombinedMesh();
    UpdatePartBoxes();
}

// An empty AdvancedAt equals no number, so the first call is not held back by it. Drawn twice at
// engine time 12.5 with a frame time of 0.02, the controller moves 0.02 once: the second call
// finds 12.5 stored and returns. The mirror's pass leaves before storing, so it does not use up
// the frame's advance.
void TD3DSkinnedMesh::AdvanceAnimation() {
    const engine::TEngine* engine = engine::Engine;
    if (!AnimController || !engine || (engine->RenderFlags & engine::RENDER_REFLECTION) ||
        AdvancedAt == engine->EngineTime)
        return;
    AdvancedAt = engine->EngineTime;
    // Paused still advances, by zero: the controller then writes its current pose into the frames,
    // so a track position or set changed meanwhile shows up.
    AnimController->AdvanceTime(Paused ? 0.0 : engine->FrameTime, CallbackHandler.get());
    MatricesDirty = true;
}

// Vectors are rows, so a frame's own matrix stands left of its parent's. Siblings share
// ParentMatrix, children get the product just stored, which is also what the bone pointers refer
// to; skinning before this pass would use the last pose.
void TD3DSkinnedMesh::UpdateFrameMatrices(TSkinFrame* Frame, const D3DXMATRIX& ParentMatrix) {
    for (; Frame; Frame = static_cast<TSkinFrame*>(Frame->pFrameSibling)) {
        D3DXMatrixMultiply(&Frame->CombinedTransformationMatrix, &Frame->TransformationMatrix, &ParentMatrix);
        UpdateFrameMatrices(static_cast<TSkinFrame*>(Frame->pFrameFirstChild),
                            Frame->CombinedTransformationMatrix);
    }
}

int32_t TD3DSkinnedMesh::DrawFrameTree(TSkinFrame* Frame, engine::TEffectParams* Params,
                                       int32_t TextureOverride) {
    int32_t count = 0;
    for (; Frame; Frame = static_cast<TSkinFrame*>(Frame->pFrameSibling)) {
        for (D3DXMESHCONTAINER* c = Frame->pMeshContainer; c; c = c->pNextMeshContainer)
            count += DrawFrames(*static_cast<TSkinMeshContainer*>(c), *Frame, Params, TextureOverride);
        count += DrawFrameTree(static_cast<TSkinFrame*>(Frame->pFrameFirstChild), Params, TextureOverride);
    }
    return count;
}

void TD3DSkinnedMesh::SkinFrameTree(TSkinFrame* Frame) {
    for (; Frame; Frame = static_cast<TSkinFrame*>(Frame->pFrameSibling)) {
        for (D3DXMESHCONTAINER* c = Frame->pMeshContainer; c; c = c->pNextMeshContainer)
            if (c->pSkinInfo)
                SkinContainer(*static_cast<TSkinMeshContainer*>(c));
        SkinFrameTree(static_cast<TSkinFrame*>(Frame->pFrameFirstChild));
    }
}

int32_t TD3DSkinnedMesh::DrawFrames(TSkinMeshContainer& Container, TSkinFrame& Frame,
                                    engine::TEffectParams* Params, int32_t TextureOverride) {
    ID3DXMesh* mesh = Container.MeshData.pMesh;
    if (!mesh)
        return 0;
    // Skinning comes before the device check, so the part is collected for CombinedMesh even when
    // nothing can be drawn.
    if (Container.pSkinInfo)
        SkinContainer(Container);
    IDirect3DDevice9* device = Device();
    if (!device)
        return int32_t(mesh->GetNumVertices());
    // Skinned vertices are in world space already; a plain container stands at its frame.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXMATRIX& world = Container.pSkinInfo ? identity : Frame.CombinedTransformationMatrix;
    TContainerEffect effect;
    const bool withEffect = Params && effect.Begin(*Params, world);
    auto materialOf = [&](DWORD a) -> const D3DMATERIAL9& { return Container.MaterialList[a].MatD3D; };
    auto textureOf = [&](DWORD a) {
        return a < Container.TextureIndices.size() ? Container.TextureIndices[a] : -1;
    };

    if (!Container.pSkinInfo) {
        device->SetTransform(D3DTS_WORLD, &world);
        for (DWORD i = 0; i < Container.NumMaterials; ++i) {
            if (withEffect) {
                effect.DrawSubset(*Params, mesh, i, textureOf(i), materialOf(i));
                continue;
            }
            device->SetMaterial(&materialOf(i));
            device->SetTexture(0, TextureOf(TextureOverride >= 0 ? TextureOverride : textureOf(i)));
            mesh->DrawSubset(i);
        }
        return int32_t(mesh->GetNumVertices());
    }
    for (const D3DXATTRIBUTERANGE& group : Container.AttributeTable) {
        const DWORD a = group.AttribId;
        if (a >= Container.NumMaterials)
            continue;
        if (withEffect) {
            // A copy, so the white ambient reaches the effect without changing the container's
            // stored material.
            D3DMATERIAL9 material = materialOf(a);
            material.Ambient = {1, 1, 1, 1};
            effect.DrawSubset(*Params, mesh, a, TextureOverride >= 0 ? TextureOverride : textureOf(a),
                              material);
            continue;
        }
        device->SetTransform(D3DTS_WORLD, &world);
        device->SetMaterial(&materialOf(a));
        device->SetTexture(0, TextureOf(textureOf(a)));
        mesh->DrawSubset(a);
    }
    return int32_t(mesh->GetNumVertices());
}

// Reads the rest pose in OrigMesh and writes the drawn mesh anew each time, so no error builds up
// from frame to frame.
void TD3DSkinnedMesh::SkinContainer(TSkinMeshContainer& Container) {
    ID3DXMesh* target = Container.MeshData.pMesh;
    ID3DXSkinInfo* skin = Container.pSkinInfo;
    if (!target || !Container.OrigMesh || !skin)
        return;
    std::vector<D3DXMATRIX>& bones = SharedBoneMatrices();
    const DWORD count = skin->GetNumBones();
    if (bones.size() < count)
        bones.resize(count);
    // Offset first, then the frame: the offset takes a rest vertex into the bone's space, the
    // combined matrix takes it to the world. A vertex at z 6 on a bone resting at z 5 becomes 1,
    // and with the frame now at z 7 it lands at 8.
    for (DWORD i = 0; i < count && i < Container.BoneMatrixPtrs.size(); ++i)
        D3DXMatrixMultiply(&bones[i], &Container.BoneOffsetMatrices[i], Container.BoneMatrixPtrs[i]);
    void* source = nullptr;
    void* destination = nullptr;
    if (FAILED(Container.OrigMesh->LockVertexBuffer(D3DLOCK_READONLY, &source)))
        return;
    if (SUCCEEDED(target->LockVertexBuffer(0, &destination))) {
        engine::TBoundBox box{};
        skin->UpdateSkinnedMesh(bones.data(), nullptr, source, destination);
        // Measured while the buffer is still locked; the position must come first in the vertex,
        // since the buffer's start is taken as the first position.
        D3DXComputeBoundingBox(static_cast<const D3DXVECTOR3*>(destination), target->GetNumVertices(),
                               target->GetNumBytesPerVertex(), &box.Min, &box.Max);
        target->UnlockVertexBuffer();
        // Meshes holds its own reference, given back in CollectCombinedMesh or ReleaseCollected.
        target->AddRef();
        Meshes.push_back(target);
        Boxes.resize(Meshes.size());
        Boxes.back() = box;
        MeshCount = int32_t(Meshes.size());
    }
    Container.OrigMesh->UnlockVertexBuffer();
}

void TD3DSkinnedMesh::CollectCombinedMesh() {
    if (!Meshes.empty()) {
        DWORD vertices = 0;
        for (ID3DXMesh* mesh : Meshes)
            vertices += mesh->GetNumVertices();
        // Indices of 16 bits reach no further than 65,535: parts of 40,000 and 30,000 vertices
        // make 70,000 and need the 32-bit option.
        const DWORD options = D3DXMESH_MANAGED | (vertices > 0xFFFF ? D3DXMESH_32BIT : 0);
        IDirect3DDevice9* device = nullptr;
        Meshes.front()->GetDevice(&device);
        D3DXConcatenateMeshes(Meshes.data(), UINT(Meshes.size()), options, nullptr, nullptr, nullptr, device,
                              &CombinedMesh);
        ReleaseRef(device);
    }
    // The part meshes are released, their count and boxes kept for the part boxes.
    for (ID3DXMesh*& mesh : Meshes)
        ReleaseRef(mesh);
    Meshes.clear();
}

// Unlike the end of CollectCombinedMesh this also drops boxes and count, so a walk that skins
// nothing leaves none from the draw before.
void TD3DSkinnedMesh::ReleaseCollected() {
    for (ID3DXMesh*& mesh : Meshes)
        ReleaseRef(mesh);
    Meshes.clear();
    Boxes.clear();
    MeshCount = 0;
}

} // namespace scene
