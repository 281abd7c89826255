// One static mesh of an .x file: the mesh as loaded (system memory), its draw copy (default
// pool, remade on device reset), materials, textures, draw order, shadow mesh and the
// tangent-space draw copy.
#pragma once

#include "d3d/d3d.h"
#include "d3d/d3dx_buffer.h"
#include "d3d/d3dx_mesh.h"
#include "d3d/d3dx_xfile.h"
#include "d3d/interface_ref.h"
#include "engine/effect_params.h"
#include "engine/global_types.h"
#include "engine/shadow_edges.h"

#include <string>
#include <vector>

namespace scene {

using d3d::D3DMATERIAL9;
using d3d::D3DXVECTOR3;
using d3d::HRESULT;

// What a mesh draws with: the object's texture override and maps (-1 none), its material
// (nullptr: the file's) and the shared effect record (nullptr: the fixed pipeline).
struct TPreparedMesh;

struct TMeshDrawArgs {
    bool ForceBlend = false;
    int32_t TextureOverride = -1, EnvMap = -1, NormalMap = -1, DetailTexture = -1;
    const D3DMATERIAL9* Material = nullptr;
    engine::TEffectParams* Params = nullptr;
    // Draws the mesh's coarse copy (TD3DMesh::CoarseMesh) where it has one.
    bool Coarse = false;
};

class TD3DMesh {
public:
    TD3DMesh();
    ~TD3DMesh();
    TD3DMesh(const TD3DMesh&) = delete;
    TD3DMesh& operator=(const TD3DMesh&) = delete;

    // A name with a backslash is a path; else "Data\" and then the package. Textures are
    // looked up by name, subsets sorted by texture name, the shadow mesh built.
    HRESULT LoadFromFile(const std::string& FileName, uint16_t Flags, float Detail);
    // From a mesh data object of an open .x file; subsets drawn in index order.
    HRESULT LoadFromFileData(d3d::ID3DXFileData* Data, uint16_t Flags, float Detail);

    // The vertex count of the loaded mesh; 0 without a draw mesh.
    int32_t Render(const TMeshDrawArgs& Args);

    bool SetTangentMode(bool On);
    bool SetScale(const D3DXVECTOR3& V);
    bool BuildShadowMesh(float Detail);
    bool SetSubsetTexture(int32_t TextureIndex, int32_t Subset);
    // Binary .x, the geometry divided by Scale.
    bool SaveToFile(const std::string& FileName);

    void OnLostDevice();
    void OnResetDevice();
    // DrawMesh with a reference added; nullptr without one.
    d3d::ID3DXMesh* GetDrawMesh();
    // A copy of DrawMesh with its vertices and, subset by subset, the faces of
    // engine::CoarseFaces on the grid of engine::CoarseReflectionCells (a subset the grid cannot
    // coarsen keeps its own), for drawing where the mesh is seen small; made at the first
    // call after each new draw mesh. nullptr without a draw mesh, for 32-bit indices or when
    // the copy cannot be made.
    d3d::ID3DXMesh* CoarseMesh();

    std::string Name;
    uint32_t NumMaterials = 0;
    d3d::TRef<d3d::ID3DXMesh> SysMesh, DrawMesh, ShadowMesh;
    engine::TShadowEdges ShadowEdges; // of ShadowMesh, found when it is built
    std::vector<d3d::DWORD> Adjacency;
    std::vector<D3DMATERIAL9> Materials;
    std::vector<std::string> TextureNames;
    std::vector<int32_t> TextureIndices;
    D3DXVECTOR3 Scale{1, 1, 1};
    std::vector<int32_t> DrawOrder; // empty: index order
    bool HasTransparent = false;
    uint16_t OptimizeFlags = 0;
    engine::TVectorarray Tangents, Binormals, Normals;
    bool TangentMode = false;
    d3d::TRef<d3d::IDirect3DStateBlock9> StateTextured, StateRestore;
    d3d::TRef<d3d::IDirect3DVertexDeclaration9> VertexDecl;

private:
    // The subset count and flags of a load; the loaded mesh optimised when Flags asks.
    void TakeLoadedMesh(d3d::DWORD MaterialCount, uint16_t Flags);
    void TakeMaterials(d3d::ID3DXBuffer* MaterialBuffer);
    // The prepared meshes as this mesh's, copied onto the draw device when they were made
    // on a worker's; false when the mesh could not be copied.
    bool AdoptPrepared(TPreparedMesh& Prepared);
    void SortSubsets();
    bool CreateDrawMesh();
    void ForgetCoarseCopy();
    void CreateStateBlocks();
    void ReleaseAll();
    // Subsets of one pass: 0 opaque, 1 transparent.
    bool DrawsInPass(int32_t Subset, int32_t Pass, const TMeshDrawArgs& Args, bool NoTransparency);
    float SubsetAlpha(int32_t Subset, const TMeshDrawArgs& Args) const;
    void RenderWithEffect(d3d::ID3DXMesh& Mesh, const TMeshDrawArgs& Args, bool NoTransparency);
    void RenderFixed(d3d::ID3DXMesh& Mesh, const TMeshDrawArgs& Args, bool NoTransparency);
    void ApplySubsetTextures(int32_t Texture, int32_t EnvMap, int32_t DetailTexture);
    template <class Draw>
    void ForEachSubsetInPass(int32_t Pass, const TMeshDrawArgs& Args, bool NoTransparency, Draw&& DrawOne);

    d3d::TRef<d3d::ID3DXMesh> coarseMesh_;
    bool coarseTried_ = false;
};

} // namespace scene
