// Frame hierarchies: frames with their transforms and mesh containers (a mesh with its
// materials, adjacency and skin information), made and freed through an allocator of the
// caller's, loaded from and saved to .x files together with their animation sets.
#pragma once

#include "d3dx_anim.h"
#include "d3dx_skin.h"

namespace d3d {

enum D3DXMESHDATATYPE : DWORD {
    D3DXMESHTYPE_MESH = 1,
    D3DXMESHTYPE_PMESH = 2,
    D3DXMESHTYPE_PATCHMESH = 3,
};

// Only plain meshes exist in this layer.
struct D3DXMESHDATA {
    D3DXMESHDATATYPE Type = D3DXMESHTYPE_MESH;
    ID3DXMesh* pMesh = nullptr;
};

// Effect instances are not read from .x files here; the field stays for allocators.
struct D3DXEFFECTINSTANCE;

struct D3DXMESHCONTAINER {
    char* Name = nullptr;
    D3DXMESHDATA MeshData;
    D3DXMATERIAL* pMaterials = nullptr;
    D3DXEFFECTINSTANCE* pEffects = nullptr;
    DWORD NumMaterials = 0;
    DWORD* pAdjacency = nullptr; // three per face
    ID3DXSkinInfo* pSkinInfo = nullptr;
    D3DXMESHCONTAINER* pNextMeshContainer = nullptr;
};

struct D3DXFRAME {
    char* Name = nullptr;
    D3DXMATRIX TransformationMatrix;
    D3DXMESHCONTAINER* pMeshContainer = nullptr;
    D3DXFRAME* pFrameSibling = nullptr;
    D3DXFRAME* pFrameFirstChild = nullptr;
};

// Made by the caller; the loader asks it for every frame and mesh container, and
// D3DXFrameDestroy gives them back. An allocator may hand out larger records that begin
// with these. It copies what it keeps: the name, materials (with their texture names) and
// adjacency arrays belong to the loader, and it takes its own references to the mesh and
// the skin information.
class ID3DXAllocateHierarchy {
public:
    virtual HRESULT CreateFrame(const char* Name, D3DXFRAME** ppNewFrame) = 0;
    virtual HRESULT CreateMeshContainer(const char* Name, const D3DXMESHDATA* pMeshData,
                                        const D3DXMATERIAL* pMaterials,
                                        const D3DXEFFECTINSTANCE* pEffectInstances, DWORD NumMaterials,
                                        const DWORD* pAdjacency, ID3DXSkinInfo* pSkinInfo,
                                        D3DXMESHCONTAINER** ppNewMeshContainer) = 0;
    virtual HRESULT DestroyFrame(D3DXFRAME* pFrameToFree) = 0;
    virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* pMeshContainerToFree) = 0;

protected:
    ~ID3DXAllocateHierarchy() = default;
};

// User data in .x files is not offered: loaders and savers of it must be nullptr.
class ID3DXLoadUserData;
class ID3DXSaveUserData;

// Loads the file's frames (the top-level ones as siblings; top-level meshes in an unnamed
// frame of their own, first), each frame's transform and meshes (in the frame's own space,
// with materials and texture names, adjacency and, from XSkinMeshHeader and SkinWeights,
// skin information named by the frames it follows), and its animation sets: one keyframed
// set per AnimationSet (looping, at AnimTicksPerSecond, 4800 when the file gives none), an
// animation per Animation named by the frame it references, matrix keys turned into scale,
// rotation and translation keys. With sets, *ppAnimController := a controller with an output
// for every named frame (its transformation matrix), the sets registered in file order and
// the first one on track 0 of 2; else nullptr.
//
// Refused, logged with the reason, with nothing left allocated: a file that cannot be read,
// a mesh the .x reader refuses, skin weights that name a vertex beyond the mesh or a frame
// the hierarchy lacks, an animation without a frame of the hierarchy, keys out of time order
// or of a wrong size, zero ticks per second (D3DXERR_INVALIDDATA); an allocator's failure is
// handed back as it is.
HRESULT D3DXLoadMeshHierarchyFromX(const char* Filename, DWORD MeshOptions, IDirect3DDevice9* pDevice,
                                   ID3DXAllocateHierarchy* pAlloc, ID3DXLoadUserData* pUserDataLoader,
                                   D3DXFRAME** ppFrameHierarchy, ID3DXAnimationController** ppAnimController);

// Writes the frames (the root and its siblings, with their transforms, children and every
// mesh container's mesh, materials and skin weights) and, with a controller, its registered
// sets of this layer (one AnimTicksPerSecond: the first set's, made up to 1000 times finer
// where key times fall between its ticks; times are converted to it and rounded to whole
// ticks) in the binary or text form; the file is
// replaced only once the new one is complete. Refused (logged, D3DERR_INVALIDCALL or
// E_FAIL): no frames, skin information for another vertex count than its mesh, a bone or a
// set's animation that follows a frame that is not saved.
HRESULT D3DXSaveMeshHierarchyToFile(const char* Filename, DWORD XFormat, const D3DXFRAME* pFrameRoot,
                                    ID3DXAnimationController* pAnimController,
                                    ID3DXSaveUserData* pUserDataSaver);

// Frees the frame, its siblings and children and their mesh containers through the
// allocator (children and containers before their frame).
HRESULT D3DXFrameDestroy(D3DXFRAME* pFrameRoot, ID3DXAllocateHierarchy* pAlloc);
// The first frame of the name (root, then its children, then its siblings); nullptr when none.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* pFrameRoot, const char* Name);
// The number of frames with a non-empty name.
UINT D3DXFrameNumNamedMatrices(const D3DXFRAME* pFrameRoot);
// Registers the transformation matrix of every named frame as the controller's output of
// that name (of frames sharing a name, the first that D3DXFrameFind meets); the first
// refusal ends it and is handed back.
HRESULT D3DXFrameRegisterNamedMatrices(D3DXFRAME* pFrameRoot, ID3DXAnimationController* pAnimController);

} // namespace d3d
