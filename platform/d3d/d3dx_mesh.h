// The CPU mesh: vertex, index and attribute data with an attribute table, drawn subset by
// subset through a device, and the mesh library's free functions (creation, bounds, ray
// tests, cleaning, welding, normals, concatenation, the box and the sphere). Vertex and
// index data live in buffers of the mesh's device (pool chosen by the mesh options); the
// attribute buffer (one DWORD per face) lives in the mesh.
#pragma once

#include "d3d_interfaces.h"
#include "d3dx_math.h"
#include "vertex_layout.h"

#include <cstddef>

namespace d3d {

// Mesh options: index size and the pools of the vertex and index buffers.
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_VB_DYNAMIC = 0x080;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_IB_DYNAMIC = 0x800;
constexpr DWORD D3DXMESH_SYSTEMMEM = D3DXMESH_VB_SYSTEMMEM | D3DXMESH_IB_SYSTEMMEM; // 0x110
constexpr DWORD D3DXMESH_MANAGED = D3DXMESH_VB_MANAGED | D3DXMESH_IB_MANAGED;       // 0x220
constexpr DWORD D3DXMESH_WRITEONLY = D3DXMESH_VB_WRITEONLY | D3DXMESH_IB_WRITEONLY;
constexpr DWORD D3DXMESH_DYNAMIC = D3DXMESH_VB_DYNAMIC | D3DXMESH_IB_DYNAMIC;

// Optimisation flags.
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;
constexpr DWORD D3DXMESHOPT_IGNOREVERTS = 0x10000000;

// Welding flags.
constexpr DWORD D3DXWELDEPSILONS_WELDALL = 0x1;
constexpr DWORD D3DXWELDEPSILONS_WELDPARTIALMATCHES = 0x2;
constexpr DWORD D3DXWELDEPSILONS_DONOTREMOVEVERTICES = 0x4;

// Cleaning: faces that share all three corners but face opposite ways get corners of their
// own, so that adjacency and welding treat them as two surfaces.
constexpr DWORD D3DXCLEAN_BACKFACING = 0x1;

// Simplification: the minimum value counts vertices (else faces).
constexpr DWORD D3DXMESHSIMP_VERTEX = 0x1;
constexpr DWORD D3DXMESHSIMP_FACE = 0x2;

// Marks "no neighbour" in adjacency and "no face" in attribute and remap buffers.
constexpr DWORD UNUSED32 = 0xFFFFFFFF;

// One subset: faces FaceStart.. of attribute AttribId, using vertices VertexStart..
struct D3DXATTRIBUTERANGE {
    DWORD AttribId = 0;
    DWORD FaceStart = 0;
    DWORD FaceCount = 0;
    DWORD VertexStart = 0;
    DWORD VertexCount = 0;
};

// A material of a loaded or saved mesh; the texture name is owned by the buffer that holds
// the array (nullptr: no texture).
struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    char* pTextureFilename = nullptr;
};

// Largest difference at which two vertex components count as equal when welding.
struct D3DXWELDEPSILONS {
    float Position = 0;
    float BlendWeights = 0;
    float Normal = 0;
    float PSize = 0;
    float Specular = 0;
    float Diffuse = 0;
    float Texcoord[8] = {};
    float Tangent = 0;
    float Binormal = 0;
    float TessFactor = 0;
};

// A block of bytes handed out by the mesh library (adjacency, materials, remaps, messages).
class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// Makes a zero-filled buffer of NumBytes.
HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer);

class ID3DXMesh;

class ID3DXBaseMesh : public IUnknown {
public:
    // Draws the faces of attribute AttribId (D3DERR_INVALIDCALL outside a scene, as any draw).
    // Sets stream 0, the indices and the vertex format or declaration of the mesh first.
    virtual HRESULT DrawSubset(DWORD AttribId) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    // 0 when the mesh's declaration has no vertex format code.
    virtual DWORD GetFVF() = 0;
    // Fills Declaration (room for MAX_FVF_DECL_SIZE elements) including the end marker.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual DWORD GetOptions() = 0;
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    // A copy with other options (pool, index size) and another vertex layout: elements are
    // matched by usage and usage index; what the source lacks is zero.
    virtual HRESULT CloneMeshFVF(DWORD Options, DWORD FVF, IDirect3DDevice9* pD3DDevice,
                                 ID3DXMesh** ppCloneMesh) = 0;
    virtual HRESULT CloneMesh(DWORD Options, const D3DVERTEXELEMENT9* pDeclaration,
                              IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppCloneMesh) = 0;
    virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** ppVB) = 0;
    virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** ppIB) = 0;
    virtual HRESULT LockVertexBuffer(DWORD Flags, void** ppData) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD Flags, void** ppData) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    // With pAttribTable nullptr only the count is written.
    virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) = 0;
    // Three neighbour faces per face (UNUSED32 for none); corners closer than Epsilon count
    // as one point.
    virtual HRESULT GenerateAdjacency(float Epsilon, DWORD* pAdjacency) = 0;
    // Reinterprets the vertices with another declaration of the same vertex size.
    virtual HRESULT UpdateSemantics(const D3DVERTEXELEMENT9* Declaration) = 0;
};

class ID3DXMesh : public ID3DXBaseMesh {
public:
    virtual HRESULT LockAttributeBuffer(DWORD Flags, DWORD** ppData) = 0;
    virtual HRESULT UnlockAttributeBuffer() = 0;
    // Optimize: a reordered copy; OptimizeInplace: this mesh reordered. Adjacency in may be
    // nullptr (it is generated); the outputs may be nullptr. pFaceRemap[new] = old face;
    // the vertex remap buffer holds, per new vertex, the old vertex.
    virtual HRESULT Optimize(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                             ID3DXBuffer** ppVertexRemap, ID3DXMesh** ppOptMesh) = 0;
    virtual HRESULT OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut,
                                    DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap) = 0;
    // Replaces the attribute table; ranges must lie inside the mesh.
    virtual HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable, DWORD cAttribTableSize) = 0;
};

// ---- creation

HRESULT D3DXCreateMesh(DWORD NumFaces, DWORD NumVertices, DWORD Options,
                       const D3DVERTEXELEMENT9* pDeclaration, IDirect3DDevice9* pD3DDevice,
                       ID3DXMesh** ppMesh);
HRESULT D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                          IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppMesh);

// A box centred on the origin: 24 vertices (4 per side, position and normal), 12 faces.
HRESULT D3DXCreateBox(IDirect3DDevice9* pDevice, float Width, float Height, float Depth, ID3DXMesh** ppMesh,
                      ID3DXBuffer** ppAdjacency);
// A sphere centred on the origin (position and normal): Slices around the z axis (at least
// 2), Stacks from +z to -z (at least 2); one vertex at each pole.
HRESULT D3DXCreateSphere(IDirect3DDevice9* pDevice, float Radius, UINT Slices, UINT Stacks,
                         ID3DXMesh** ppMesh, ID3DXBuffer** ppAdjacency);

// All meshes in one: vertices converted to the declaration (or the first mesh's), faces
// and attribute ids kept. Transforms are not offered: both matrix arrays must be nullptr.
HRESULT D3DXConcatenateMeshes(ID3DXMesh** ppMeshes, UINT NumMeshes, DWORD Options,
                              const D3DXMATRIX* pGeomXForms, const D3DXMATRIX* pTextureXForms,
                              const D3DVERTEXELEMENT9* pDecl, IDirect3DDevice9* pD3DDevice,
                              ID3DXMesh** ppMeshOut);

// ---- bounds and ray tests

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                               D3DXVECTOR3* pMin, D3DXVECTOR3* pMax);
// Centre: the mean of the positions; radius: the largest distance from it.
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                                  D3DXVECTOR3* pCenter, float* pRadius);
// The ray (from pRayPos along pRayDir, both sides of the triangle) meets the triangle at
// P0 + U (P1 - P0) + V (P2 - P0), at distance Dist in units of pRayDir.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, float* pU, float* pV,
                      float* pDist);
// The nearest face of the mesh that the ray meets. Every hit may be requested as an array of
// D3DXINTERSECTINFO in ppAllHits. Outputs other than pHit may be nullptr.
struct D3DXINTERSECTINFO {
    DWORD FaceIndex = 0;
    float U = 0;
    float V = 0;
    float Dist = 0;
};
HRESULT D3DXIntersect(ID3DXBaseMesh* pMesh, const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir,
                      BOOL* pHit, DWORD* pFaceIndex, float* pU, float* pV, float* pDist,
                      ID3DXBuffer** ppAllHits, DWORD* pCountOfHits);
// Whether the ray (forward only) meets the box, or the sphere.
BOOL D3DXBoxBoundProbe(const D3DXVECTOR3* pMin, const D3DXVECTOR3* pMax, const D3DXVECTOR3* pRayPosition,
                       const D3DXVECTOR3* pRayDirection);
BOOL D3DXSphereBoundProbe(const D3DXVECTOR3* pCenter, float Radius, const D3DXVECTOR3* pRayPosition,
                          const D3DXVECTOR3* pRayDirection);

// ---- mesh tools (adjacency arrays: 3 DWORDs per face)

// A cleaned copy in *ppMeshOut (always a new mesh). Faces that name a vertex beyond the
// mesh are refused with D3DXERR_INVALIDDATA and a message in ppErrorsAndWarnings.
HRESULT D3DXCleanMesh(DWORD CleanType, ID3DXMesh* pMeshIn, const DWORD* pAdjacencyIn, ID3DXMesh** ppMeshOut,
                      DWORD* pAdjacencyOut, ID3DXBuffer** ppErrorsAndWarnings);
// Joins equal vertices in place. pEpsilons nullptr: every component within 1e-6. WELDALL
// joins vertices by position alone; WELDPARTIALMATCHES first makes components that are
// within their epsilon equal; otherwise all components must match. Unused vertices are
// removed unless DONOTREMOVEVERTICES. The vertex remap holds, per new vertex, the old one.
HRESULT D3DXWeldVertices(ID3DXMesh* pMesh, DWORD Flags, const D3DXWELDEPSILONS* pEpsilons,
                         const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                         ID3DXBuffer** ppVertexRemap);
// Recomputes the vertex normals: each the normalised, angle-weighted sum of the normals of
// the faces around it. The mesh needs a FLOAT3 normal element.
HRESULT D3DXComputeNormals(ID3DXBaseMesh* pMesh, const DWORD* pAdjacency);
// Hands back a copy of the mesh as it is: the game's only simplified meshes are shadow
// volumes, and their one reader draws the full mesh, so no vertices are removed here.
HRESULT D3DXSimplifyMesh(ID3DXMesh* pMesh, const DWORD* pAdjacency, const void* pVertexAttributeWeights,
                         const float* pVertexWeights, DWORD MinValue, DWORD Options, ID3DXMesh** ppMesh);

} // namespace d3d
