/*
 * Moves a mesh between its locked buffers and plain arrays, so that mesh tools can work on the
 * arrays alone. ReadMeshData fills a TMeshData; CreateMeshFromData builds a new mesh from one and
 * ReplaceMeshData puts one into an existing mesh, both through TCpuMesh::Replace. CopyMesh is a
 * read followed by a create. The position helpers look up the element's offset on each call, so
 * they don't depend on a fixed vertex layout.
 */
#include "mesh_data.h"

#include "cpu_mesh.h"

#include <algorithm>
#include <cstring>

namespace d3d {

int TMeshData::VectorOffset(BYTE usage, BYTE usageIndex) const {
    for (const auto& e : Elements)
        if (e.Usage == usage && e.UsageIndex == usageIndex &&
            (e.Type == D3DDECLTYPE_FLOAT3 || e.Type == D3DDECLTYPE_FLOAT4))
            return e.Offset;
    return -1;
}

D3DXVECTOR3 TMeshData::Position(UINT v) const {
    int offset = VectorOffset(D3DDECLUSAGE_POSITION);
    if (offset < 0)
        offset = VectorOffset(D3DDECLUSAGE_POSITIONT);
    D3DXVECTOR3 p(0, 0, 0);
    // memcpy needs no alignment, and of a FLOAT4 position it takes x, y and z only.
    if (offset >= 0)
        std::memcpy(&p, Vertex(v) + offset, sizeof(p));
    return p;
}

void TMeshData::SetPosition(UINT v, const D3DXVECTOR3& p) {
    const int offset = VectorOffset(D3DDECLUSAGE_POSITION);
    if (offset >= 0)
        std::memcpy(Vertex(v) + offset, &p, sizeof(p));
}

void FaceCorners(const TMeshData& data, UINT face, D3DXVECTOR3 corners[3]) {
    for (int k = 0; k < 3; ++k)
        corners[k] = data.Position(data.Indices[size_t(face) * 3 + k]);
}

TVertexRange FaceVertexRange(const TMeshData& data, DWORD firstFace, DWORD faceCount) {
    // Without faces, low would keep its UNUSED32 seed and the count would mean nothing.
    if (faceCount == 0)
        return {};
    DWORD low = UNUSED32, high = 0;
    for (size_t i = size_t(firstFace) * 3; i < (size_t(firstFace) + faceCount) * 3; ++i) {
        low = std::min(low, data.Indices[i]);
        high = std::max(high, data.Indices[i]);
    }
    // The indices 4, 7, 5 give {4, 4}: vertices 4 to 7, with 6 counted though no face uses it.
    return {low, high - low + 1};
}

HRESULT CopyMesh(ID3DXMesh* mesh, DWORD Options, IDirect3DDevice9* device, ID3DXMesh** ppCopy) {
    if (!ppCopy)
        return D3DERR_INVALIDCALL;
    *ppCopy = nullptr;
    TMeshData data;
    HRESULT hr = ReadMeshData(mesh, data);
    if (FAILED(hr))
        return hr;
    // GetDevice hands back a counted reference, so a device fetched here is released after use;
    // one passed in stays the caller's.
    IDirect3DDevice9* own = nullptr;
    if (!device) {
        mesh->GetDevice(&own);
        device = own;
    }
    hr = CreateMeshFromData(data, Options, device, ppCopy);
    if (own)
        own->Release();
    return hr;
}

HRESULT ReadMeshData(ID3DXBaseMesh* mesh, TMeshData& data) {
    if (!mesh)
        return D3DERR_INVALIDCALL;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    HRESULT hr = mesh->GetDeclaration(declaration);
    if (FAILED(hr))
        return hr;
    data.Elements = DeclarationElements(declaration).value_or(std::vector<D3DVERTEXELEMENT9>{});
    data.Stride = mesh->GetNumBytesPerVertex();
    const DWORD vertices = mesh->GetNumVertices();
    const DWORD faces = mesh->GetNumFaces();

    // Each buffer is unlocked before the next is locked, so a failed lock leaves no earlier one
    // open. The arrays may then be only partly filled.
    void* bytes = nullptr;
    hr = mesh->LockVertexBuffer(D3DLOCK_READONLY, &bytes);
    if (FAILED(hr))
        return hr;
    const auto* vertexBytes = static_cast<const uint8_t*>(bytes);
    data.Vertices.assign(vertexBytes, vertexBytes + size_t(vertices) * data.Stride);
    mesh->UnlockVertexBuffer();

    hr = mesh->LockIndexBuffer(D3DLOCK_READONLY, &bytes);
    if (FAILED(hr))
        return hr;
    data.Indices.resize(size_t(faces) * 3);
    if (mesh->GetOptions() & D3DXMESH_32BIT) {
        std::memcpy(data.Indices.data(), bytes, data.Indices.size() * 4);
    } else {
        // 16-bit indices are widened one by one, so the tools deal with a single index size.
        const auto* words = static_cast<const WORD*>(bytes);
        for (size_t i = 0; i < data.Indices.size(); ++i)
            data.Indices[i] = words[i];
    }
    mesh->UnlockIndexBuffer();

    // FaceCount() is the size of Attributes, so a mesh without an attribute buffer still needs one
    // zero per face.
    data.Attributes.assign(faces, 0);
    data.AttributeTable.clear();
    if (auto* full = dynamic_cast<ID3DXMesh*>(mesh)) {
        DWORD* attributes = nullptr;
        hr = full->LockAttributeBuffer(D3DLOCK_READONLY, &attributes);
        if (FAILED(hr))
            return hr;
        data.Attributes.assign(attributes, attributes + faces);
        full->UnlockAttributeBuffer();
        DWORD count = 0;
        full->GetAttributeTable(nullptr, &count);
        data.AttributeTable.resize(count);
        full->GetAttributeTable(data.AttributeTable.data(), &count);
    }
    return S_OK;
}

HRESULT CreateMeshFromData(const TMeshData& data, DWORD Options, IDirect3DDevice9* device,
                           ID3DXMesh** ppMesh) {
    if (!ppMesh)
        return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    // 65536 vertices still fit 16-bit indices, the highest being 65535; one more forces 32 bits.
    if (data.VertexCount() > 0x10000)
        Options |= D3DXMESH_32BIT;
    ID3DXMesh* mesh = nullptr;
    HRESULT hr =
        TCpuMesh::Create(data.FaceCount(), data.VertexCount(), Options, data.Elements, device, &mesh);
    if (FAILED(hr))
        return hr;
    hr = static_cast<TCpuMesh*>(mesh)->Replace(data);
    if (FAILED(hr)) {
        // *ppMesh is still nullptr here, so the caller never sees a mesh that could not be filled.
        mesh->Release();
        return hr;
    }
    *ppMesh = mesh;
    return S_OK;
}

HRESULT ReplaceMeshData(ID3DXMesh* mesh, const TMeshData& data) {
    // The cast gives nullptr for a null mesh as well as for another class, so both are refused.
    auto* cpuMesh = dynamic_cast<TCpuMesh*>(mesh);
    if (!cpuMesh)
        return D3DERR_INVALIDCALL;
    return cpuMesh->Replace(data);
}

} // namespace d3d
