// A mesh's contents as plain arrays, for the mesh tools that rebuild a mesh: read a mesh out,
// change the arrays, make a new mesh of them or put them back into the mesh.
#pragma once

#include "d3dx_mesh.h"

#include <vector>

namespace d3d {

struct TMeshData {
    std::vector<D3DVERTEXELEMENT9> Elements; // without the end marker
    UINT Stride = 0;
    std::vector<uint8_t> Vertices; // Stride bytes per vertex
    std::vector<DWORD> Indices;    // three per face, whatever the index size
    std::vector<DWORD> Attributes; // one per face
    std::vector<D3DXATTRIBUTERANGE> AttributeTable;

    UINT VertexCount() const { return Stride ? UINT(Vertices.size() / Stride) : 0; }
    UINT FaceCount() const { return UINT(Attributes.size()); }
    uint8_t* Vertex(UINT v) { return Vertices.data() + size_t(v) * Stride; }
    const uint8_t* Vertex(UINT v) const { return Vertices.data() + size_t(v) * Stride; }
    // The position of vertex v (the FLOAT3 or FLOAT4 position element; origin without one).
    D3DXVECTOR3 Position(UINT v) const;
    void SetPosition(UINT v, const D3DXVECTOR3& p);
    // The offset of the first element of the usage with a float type of at least three
    // components, or -1.
    int VectorOffset(BYTE usage, BYTE usageIndex = 0) const;
};

// Reads vertices, indices and (for an ID3DXMesh) attributes and the attribute table.
HRESULT ReadMeshData(ID3DXBaseMesh* mesh, TMeshData& data);
// A new mesh of the data; the index size follows Options (32-bit forced when the vertex
// count needs it). An index beyond the vertices is refused with D3DERR_INVALIDCALL.
HRESULT CreateMeshFromData(const TMeshData& data, DWORD Options, IDirect3DDevice9* device,
                           ID3DXMesh** ppMesh);
// Puts the data into the mesh in place of its contents (new buffers when the counts
// change). D3DERR_INVALIDCALL for a mesh of another implementation or a locked mesh.
HRESULT ReplaceMeshData(ID3DXMesh* mesh, const TMeshData& data);

// A new mesh with the same contents (device nullptr: the mesh's own).
HRESULT CopyMesh(ID3DXMesh* mesh, DWORD Options, IDirect3DDevice9* device, ID3DXMesh** ppCopy);

// The vertex positions of a face.
void FaceCorners(const TMeshData& data, UINT face, D3DXVECTOR3 corners[3]);

// The lowest vertex the faces use and the count up to the highest (0, 0 for no faces).
struct TVertexRange {
    DWORD Start = 0;
    DWORD Count = 0;
};
TVertexRange FaceVertexRange(const TMeshData& data, DWORD firstFace, DWORD faceCount);

} // namespace d3d
