/*
 * Makes and frees the records D3DX asks for while it loads a skinned model. CreateMeshContainer
 * checks the mesh and hands it to FillContainer, which takes over adjacency, materials and
 * textures; for a skin, GenerateSkinnedMesh then adds the drawn copy. The raw pointers in the D3DX
 * part of a record lead into strings and vectors of the same record, so whoever resizes one of
 * those must set its pointer again. One array of bone matrices serves all skins and grows to the
 * largest.
 */
#include "skinned_hierarchy.h"

#include "scene/scene_device.h"

#include "engine/engine.h"

#include <algorithm>
#include <new>

namespace scene {

using namespace d3d;

namespace {

D3DMATERIAL9 DefaultMaterial() {
    D3DMATERIAL9 m{};
    m.Diffuse = {0.5f, 0.5f, 0.5f, 0};
    m.Ambient = m.Diffuse;
    return m;
}

} // namespace

TSkinFrame::TSkinFrame() {
    D3DXMatrixIdentity(&TransformationMatrix);
    D3DXMatrixIdentity(&CombinedTransformationMatrix);
}

// Made at first use. Loading a larger skin can move the elements, so do not keep pointers into the
// array across a load.
std::vector<D3DXMATRIX>& SharedBoneMatrices() {
    static std::vector<D3DXMATRIX> matrices;
    return matrices;
}

HRESULT CAllocateHierarchy::CreateFrame(const char* Name, D3DXFRAME** ppNewFrame) {
    if (!ppNewFrame)
        return D3DERR_INVALIDCALL;
    *ppNewFrame = nullptr;
    // D3DX expects result codes from its allocator, so a failed allocation is not allowed to pass
    // through as an exception.
    try {
        auto* frame = new TSkinFrame;
        frame->NameText = Name ? Name : "";
        // Name points into NameText, which must therefore stay unchanged while the frame lives.
        frame->Name = frame->NameText.data();
        *ppNewFrame = frame;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CAllocateHierarchy::CreateMeshContainer(const char* Name, const D3DXMESHDATA* pMeshData,
                                                const D3DXMATERIAL* pMaterials, const D3DXEFFECTINSTANCE*,
                                                DWORD NumMaterials, const DWORD* pAdjacency,
                                                ID3DXSkinInfo* pSkinInfo,
                                                D3DXMESHCONTAINER** ppNewMeshContainer) {
    if (!ppNewMeshContainer)
        return D3DERR_INVALIDCALL;
    *ppNewMeshContainer = nullptr;
    // GetFVF gives 0 for a vertex layout that no FVF code can express, and the clones made later
    // are described by that code.
    if (!pMeshData || pMeshData->Type != D3DXMESHTYPE_MESH || !pMeshData->pMesh ||
        pMeshData->pMesh->GetFVF() == 0)
        return E_FAIL;
    // Declared outside the try so that the handler can free a half-filled container with the
    // references it already holds.
    TSkinMeshContainer* container = nullptr;
    try {
        container = new TSkinMeshContainer;
        container->NameText = Name ? Name : "";
        container->Name = container->NameText.data();
        const HRESULT result =
            FillContainer(*container, *pMeshData, pMaterials, NumMaterials, pAdjacency, pSkinInfo);
        if (FAILED(result)) {
            DestroyMeshContainer(container);
            return result;
        }
    } catch (const std::bad_alloc&) {
        if (container)
            DestroyMeshContainer(container);
        return E_OUTOFMEMORY;
    }
    *ppNewMeshContainer = container;
    return S_OK;
}

HRESULT CAllocateHierarchy::FillContainer(TSkinMeshContainer& Container, const D3DXMESHDATA& MeshData,
                                          const D3DXMATERIAL* Materials, DWORD NumMaterials,
                                          const DWORD* Adjacency, ID3DXSkinInfo* SkinInfo) {
    ID3DXMesh* given = MeshData.pMesh;
    const DWORD faces = given->GetNumFaces();
    // Three entries per face. 0xFFFFFFFF is the D3DX mark for an edge without a neighbour, so
    // without a table each face counts as standing alone.
    if (Adjacency)
        Container.AdjacencyList.assign(Adjacency, Adjacency + size_t(faces) * 3);
    else
        Container.AdjacencyList.assign(size_t(faces) * 3, 0xFFFFFFFF);
    Container.pAdjacency = Container.AdjacencyList.data();

    Container.MeshData.Type = D3DXMESHTYPE_MESH;
    // A mesh that has normals is shared by an added reference, which DestroyMeshContainer gives
    // back.
    if (given->GetFVF() & D3DFVF_NORMAL) {
        given->AddRef();
        Container.MeshData.pMesh = given;
    } else {
        IDirect3DDevice9* device = nullptr;
        given->GetDevice(&device);
        const HRESULT cloned = given->CloneMeshFVF(given->GetOptions(), given->GetFVF() | D3DFVF_NORMAL,
                                                   device, &Container.MeshData.pMesh);
        // GetDevice added a reference, so it is released before the clone's result is looked at.
        if (device)
            device->Release();
        if (FAILED(cloned))
            return cloned;
        D3DXComputeNormals(Container.MeshData.pMesh, Container.pAdjacency);
        // The skin info was made for the format without normals and has to match the mesh it will
        // skin.
        if (SkinInfo)
            SkinInfo->SetFVF(Container.MeshData.pMesh->GetFVF());
    }

    // At least one entry: with 0 materials count is 1, and the first subset gets the grey default.
    const DWORD count = std::max<DWORD>(NumMaterials, 1);
    Container.MaterialList.resize(count);
    Container.TextureNames.assign(count, std::string());
    Container.TextureIndices.assign(count, -1);
    if (!Materials || NumMaterials == 0) {
        Container.MaterialList[0].MatD3D = DefaultMaterial();
    } else {
        for (DWORD i = 0; i < NumMaterials; ++i) {
            Container.MaterialList[i].MatD3D = Materials[i].MatD3D;
            const char* texture = Materials[i].pTextureFilename;
            if (texture && *texture) {
                Container.TextureNames[i] = texture;
                // The name is kept even without an engine; the index then stays at -1.
                if (engine::Engine)
                    Container.TextureIndices[i] = engine::Engine->GetTexture(texture, false, 0);
            }
        }
    }
    // The pointers lead to the container's own copies, because the strings passed in belong to the
    // loader.
    for (DWORD i = 0; i < count; ++i)
        Container.MaterialList[i].pTextureFilename =
            Container.TextureNames[i].empty() ? nullptr : Container.TextureNames[i].data();
    Container.pMaterials = Container.MaterialList.data();
    Container.NumMaterials = count;

    if (!SkinInfo)
        return S_OK;
    SkinInfo->AddRef();
    Container.pSkinInfo = SkinInfo;
    // The loaded mesh moves to OrigMesh together with its reference. Clearing pMesh prevents a
    // second release and makes room for the copy from GenerateSkinnedMesh.
    Container.OrigMesh = Container.MeshData.pMesh;
    Container.MeshData.pMesh = nullptr;
    const DWORD bones = SkinInfo->GetNumBones();
    Container.BoneOffsetMatrices.resize(bones);
    for (DWORD i = 0; i < bones; ++i)
        Container.BoneOffsetMatrices[i] = *SkinInfo->GetBoneOffsetMatrix(i);
    return GenerateSkinnedMesh(Container);
}

HRESULT CAllocateHierarchy::GenerateSkinnedMesh(TSkinMeshContainer& Container) {
    ID3DXMesh* original = Container.OrigMesh;
    IDirect3DDevice9* device = nullptr;
    original->GetDevice(&device);
    // Of the original's options only the 32-bit index flag is kept; without it a mesh of more than
    // 65535 vertices could not be indexed.
    const HRESULT cloned =
        original->CloneMeshFVF(D3DXMESH_MANAGED | (original->GetOptions() & D3DXMESH_32BIT),
                               original->GetFVF(), device, &Container.MeshData.pMesh);
    if (device)
        device->Release();
    if (FAILED(cloned))
        return cloned;
    // The table is asked for twice: a null pointer yields the number of groups, and the second
    // call fills the resized list.
    DWORD groups = 0;
    Container.MeshData.pMesh->GetAttributeTable(nullptr, &groups);
    Container.AttributeTable.resize(groups);
    if (groups > 0)
        Container.MeshData.pMesh->GetAttributeTable(Container.AttributeTable.data(), &groups);
    std::vector<D3DXMATRIX>& shared = SharedBoneMatrices();
    // Only ever grows: after skins of 30 and then 20 bones it still holds 30 matrices.
    if (shared.size() < Container.pSkinInfo->GetNumBones())
        shared.resize(Container.pSkinInfo->GetNumBones());
    return S_OK;
}

HRESULT CAllocateHierarchy::DestroyFrame(D3DXFRAME* pFrameToFree) {
    // The cast makes delete run the destructor of TSkinFrame and free NameText; it is right only
    // for frames made by CreateFrame.
    delete static_cast<TSkinFrame*>(pFrameToFree);
    return S_OK;
}

// A complete skin holds two meshes, the copy and the original, while a plain container holds pMesh
// alone. The references go before the record that stores them.
HRESULT CAllocateHierarchy::DestroyMeshContainer(D3DXMESHCONTAINER* pMeshContainerToFree) {
    auto* container = static_cast<TSkinMeshContainer*>(pMeshContainerToFree);
    if (!container)
        return S_OK;
    ReleaseRef(container->MeshData.pMesh);
    ReleaseRef(container->OrigMesh);
    ReleaseRef(container->pSkinInfo);
    delete container;
    return S_OK;
}

} // namespace scene
