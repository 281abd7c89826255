// The records of a skinned model's frame hierarchy and the allocator that makes and frees
// them while a hierarchy is loaded, built or destroyed; the bone matrices that every skinned
// mesh shares while it skins.
#pragma once

#include "d3d/d3dx_hierarchy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scene {

using d3d::D3DXMATRIX;
using d3d::DWORD;
using d3d::HRESULT;

// A frame and the matrix it has in the world after the last matrix update.
struct TSkinFrame : d3d::D3DXFRAME {
    TSkinFrame();
    std::string NameText;
    D3DXMATRIX CombinedTransformationMatrix; // identity
};

// A mesh container with the materials' texture indexes and, for a skinned mesh, the mesh as
// loaded (the drawn mesh is a copy that skinning overwrites), its attribute groups, and per
// bone a pointer to the bone frame's combined matrix and the bone's offset matrix. The
// arrays grow with the mesh: any number of materials and attribute groups.
struct TSkinMeshContainer : d3d::D3DXMESHCONTAINER {
    std::string NameText;
    std::vector<d3d::D3DXMATERIAL> MaterialList;
    std::vector<std::string> TextureNames; // kept so that a save writes them back
    std::vector<DWORD> AdjacencyList;
    std::vector<int32_t> TextureIndices; // into the engine's textures; -1 without a texture
    d3d::ID3DXMesh* OrigMesh = nullptr;  // owned reference; skinned containers only
    std::vector<d3d::D3DXATTRIBUTERANGE> AttributeTable;
    std::vector<D3DXMATRIX*> BoneMatrixPtrs;
    std::vector<D3DXMATRIX> BoneOffsetMatrices;
};

// Makes TSkinFrame and TSkinMeshContainer records. Containers take plain meshes with a vertex
// format only (E_FAIL otherwise); a mesh without normals is cloned with computed normals; a
// container without materials gets one grey default material; textures are loaded through the
// engine by name. Out of memory answers E_OUTOFMEMORY.
class CAllocateHierarchy : public d3d::ID3DXAllocateHierarchy {
public:
    HRESULT CreateFrame(const char* Name, d3d::D3DXFRAME** ppNewFrame) override;
    HRESULT CreateMeshContainer(const char* Name, const d3d::D3DXMESHDATA* pMeshData,
                                const d3d::D3DXMATERIAL* pMaterials,
                                const d3d::D3DXEFFECTINSTANCE* pEffectInstances, DWORD NumMaterials,
                                const DWORD* pAdjacency, d3d::ID3DXSkinInfo* pSkinInfo,
                                d3d::D3DXMESHCONTAINER** ppNewMeshContainer) override;
    HRESULT DestroyFrame(d3d::D3DXFRAME* pFrameToFree) override;
    HRESULT DestroyMeshContainer(d3d::D3DXMESHCONTAINER* pMeshContainerToFree) override;

private:
    HRESULT FillContainer(TSkinMeshContainer& Container, const d3d::D3DXMESHDATA& MeshData,
                          const d3d::D3DXMATERIAL* Materials, DWORD NumMaterials, const DWORD* Adjacency,
                          d3d::ID3DXSkinInfo* SkinInfo);
    // The drawn copy of OrigMesh, the attribute table, the shared bone matrices grown.
    HRESULT GenerateSkinnedMesh(TSkinMeshContainer& Container);
};

// The bone matrices of the skinned mesh being drawn, as many as the most bones any loaded skin
// has; shared by every skinned mesh.
std::vector<D3DXMATRIX>& SharedBoneMatrices();

} // namespace scene
