/*
 * Keeps a Direct3D 9 mesh as one vertex buffer and one index buffer, with the face attributes and
 * the attribute table in ordinary memory. Operations that reshape the mesh read it into a
 * TMeshData, work on that copy and write it back through Replace or build a new mesh from it. The
 * layout, stride, options and buffers have to agree, so SetElements runs before MakeBuffers, which
 * sizes the vertex buffer by the stride. DrawSubset draws from the attribute table when there is
 * one and otherwise searches the attributes for runs of faces. Lock counts guard the paths that
 * would replace the data under a caller's pointer.
 */
#include "cpu_mesh.h"

#include "d3dx_buffer.h"
#include "mesh_optimize.h"
#include "mesh_topology.h"

#include <algorithm>
#include <cstring>

namespace d3d {

namespace {

// The bits are parameters because vertex and index buffers have separate option flags. If both
// bits are set, system memory wins.
D3DPOOL PoolOf(DWORD options, DWORD systemBit, DWORD managedBit) {
    if (options & systemBit)
        return D3DPOOL_SYSTEMMEM;
    if (options & managedBit)
        return D3DPOOL_MANAGED;
    return D3DPOOL_DEFAULT;
}

DWORD UsageOf(DWORD options, DWORD writeOnlyBit, DWORD dynamicBit) {
    return ((options & writeOnlyBit) ? D3DUSAGE_WRITEONLY : 0) |
           ((options & dynamicBit) ? D3DUSAGE_DYNAMIC : 0);
}

UINT IndexSize(DWORD options) {
    return (options & D3DXMESH_32BIT) ? 4 : 2;
}

} // namespace

TCpuMesh::TCpuMesh(IDirect3DDevice9* device, DWORD options, std::vector<D3DVERTEXELEMENT9> elements)
    : device_(device), options_(options) {
    device_->AddRef();
    SetElements(std::move(elements));
}

// Replaces the layout and what is derived from it. elements_ is stored without the end marker,
// which the D3DX helpers need, so they get a terminated copy.
void TCpuMesh::SetElements(std::vector<D3DVERTEXELEMENT9> elements) {
    elements_ = std::move(elements);
    std::vector<D3DVERTEXELEMENT9> terminated = elements_;
    terminated.push_back(D3DDECL_END());
    stride_ = D3DXGetDeclVertexSize(terminated.data(), 0);
    // 0 stands for a layout that no FVF code can express; SetVertexInput then uses a vertex
    // declaration.
    if (FAILED(D3DXFVFFromDeclarator(terminated.data(), &fvf_)))
        fvf_ = 0;
    // The cached declaration describes the old layout. SetVertexInput makes a new one when it is
    // next needed.
    if (declaration_)
        declaration_->Release();
    declaration_ = nullptr;
}

TCpuMesh::~TCpuMesh() {
    ReleaseBuffers();
    if (declaration_)
        declaration_->Release();
    // Goes last, as it gives back the reference taken in the constructor.
    device_->Release();
}

HRESULT TCpuMesh::Create(DWORD numFaces, DWORD numVertices, DWORD options,
                         const std::vector<D3DVERTEXELEMENT9>& elements, IDirect3DDevice9* device,
                         ID3DXMesh** ppMesh) {
    if (!ppMesh || !device || numFaces == 0 || numVertices == 0 || elements.empty())
        return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    // 16-bit indices reach 0xFFFF, so 65,536 vertices still fit and 65,537 need D3DXMESH_32BIT.
    if (!(options & D3DXMESH_32BIT) && numVertices > 0x10000)
        return D3DERR_INVALIDCALL;
    // The mesh binds a single vertex buffer to stream 0, so elements from other streams, or of a
    // type without a size, cannot be served.
    for (const auto& e : elements)
        if (e.Stream != 0 || DeclTypeSize(e.Type) == 0)
            return D3DERR_INVALIDCALL;
    auto* mesh = new TCpuMesh(device, options, elements);
    const HRESULT hr = mesh->MakeBuffers(numFaces, numVertices, options);
    if (FAILED(hr)) {
        mesh->Release();
        return hr;
    }
    *ppMesh = mesh;
    return S_OK;
}

// Makes both new buffers before letting go of the old ones, so a failure leaves the mesh as it
// was. On success the buffers' contents are still to be written, the faces have attribute 0 and
// the table is empty.
HRESULT TCpuMesh::MakeBuffers(DWORD numFaces, DWORD numVertices, DWORD options) {
    if (stride_ == 0)
        return D3DERR_INVALIDCALL;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    HRESULT hr = device_->CreateVertexBuffer(
        numVertices * stride_, UsageOf(options, D3DXMESH_VB_WRITEONLY, D3DXMESH_VB_DYNAMIC), fvf_,
        PoolOf(options, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED), &vb);
    if (FAILED(hr))
        return hr;
    // Three indices a face: 100 faces take 600 bytes with 16-bit indices and 1,200 with 32-bit
    // ones.
    hr = device_->CreateIndexBuffer(numFaces * 3 * IndexSize(options),
                                    UsageOf(options, D3DXMESH_IB_WRITEONLY, D3DXMESH_IB_DYNAMIC),
                                    (options & D3DXMESH_32BIT) ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                    PoolOf(options, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED), &ib);
    if (FAILED(hr)) {
        // The mesh does not own this buffer yet, so it has to be released here.
        vb->Release();
        return hr;
    }
    ReleaseBuffers();
    vertexBuffer_ = vb;
    indexBuffer_ = ib;
    options_ = options;
    numFaces_ = numFaces;
    numVertices_ = numVertices;
    attributes_.assign(numFaces, 0);
    attributeTable_.clear();
    return S_OK;
}

void TCpuMesh::ReleaseBuffers() {
    if (vertexBuffer_)
        vertexBuffer_->Release();
    if (indexBuffer_)
        indexBuffer_->Release();
    // Cleared so that a later call, from MakeBuffers or the destructor, does not release them
    // twice.
    vertexBuffer_ = nullptr;
    indexBuffer_ = nullptr;
}

HRESULT TCpuMesh::GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) {
    if (!Declaration)
        return D3DERR_INVALIDCALL;
    std::copy(elements_.begin(), elements_.end(), Declaration);
    // elements_ lacks the end marker, so the caller's array needs room for one entry more than the
    // elements.
    Declaration[elements_.size()] = D3DDECL_END();
    return S_OK;
}

HRESULT TCpuMesh::GetDevice(IDirect3DDevice9** ppDevice) {
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return S_OK;
}

HRESULT TCpuMesh::CloneMeshFVF(DWORD Options, DWORD FVF, IDirect3DDevice9* pD3DDevice,
                               ID3DXMesh** ppCloneMesh) {
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    const HRESULT hr = D3DXDeclaratorFromFVF(FVF, declaration);
    if (FAILED(hr))
        return hr;
    return CloneMesh(Options, declaration, pD3DDevice, ppCloneMesh);
}

// Converts the vertices to another layout in memory and builds a separate mesh from the result;
// this mesh is only read. A null device means the mesh's own.
HRESULT TCpuMesh::CloneMesh(DWORD Options, const D3DVERTEXELEMENT9* pDeclaration,
                            IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppCloneMesh) {
    if (!pDeclaration || !ppCloneMesh)
        return D3DERR_INVALIDCALL;
    const auto elements = DeclarationElements(pDeclaration);
    if (!elements || elements->empty())
        return D3DERR_INVALIDCALL;
    TMeshData source;
    HRESULT hr = ReadMeshData(this, source);
    if (FAILED(hr))
        return hr;
    // The copy carries over indices, attributes and table; only the layout, stride and vertex
    // bytes are replaced below.
    TMeshData target = source;
    target.Elements = *elements;
    target.Stride = D3DXGetDeclVertexSize(pDeclaration, 0);
    // Zero-filled first, so bytes that the conversion does not write are 0 rather than left
    // undefined.
    target.Vertices.assign(size_t(target.Stride) * numVertices_, 0);
    ConvertVertices(source.Elements, source.Stride, source.Vertices.data(), target.Elements, target.Stride,
                    target.Vertices.data(), numVertices_);
    return CreateMeshFromData(target, Options, pD3DDevice ? pD3DDevice : device_, ppCloneMesh);
}

HRESULT TCpuMesh::GetVertexBuffer(IDirect3DVertexBuffer9** ppVB) {
    if (!ppVB)
        return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and has to release it.
    vertexBuffer_->AddRef();
    *ppVB = vertexBuffer_;
    return S_OK;
}

HRESULT TCpuMesh::GetIndexBuffer(IDirect3DIndexBuffer9** ppIB) {
    if (!ppIB)
        return D3DERR_INVALIDCALL;
    indexBuffer_->AddRef();
    *ppIB = indexBuffer_;
    return S_OK;
}

// Size 0 locks the whole buffer. Only successful locks are counted, so that the unlock can refuse
// a call without a matching lock.
HRESULT TCpuMesh::LockVertexBuffer(DWORD Flags, void** ppData) {
    const HRESULT hr = vertexBuffer_->Lock(0, 0, ppData, Flags);
    if (SUCCEEDED(hr))
        ++vertexLocks_;
    return hr;
}

HRESULT TCpuMesh::UnlockVertexBuffer() {
    if (vertexLocks_ == 0)
        return D3DERR_INVALIDCALL;
    --vertexLocks_;
    return vertexBuffer_->Unlock();
}

HRESULT TCpuMesh::LockIndexBuffer(DWORD Flags, void** ppData) {
    const HRESULT hr = indexBuffer_->Lock(0, 0, ppData, Flags);
    if (SUCCEEDED(hr))
        ++indexLocks_;
    return hr;
}

HRESULT TCpuMesh::UnlockIndexBuffer() {
    if (indexLocks_ == 0)
        return D3DERR_INVALIDCALL;
    --indexLocks_;
    return indexBuffer_->Unlock();
}

// Hands out a pointer straight into attributes_, which stops being valid once the vector is
// reassigned by MakeBuffers or Replace. After a lock for writing, DrawSubset works from the
// attributes until a table is set again.
HRESULT TCpuMesh::LockAttributeBuffer(DWORD Flags, DWORD** ppData) {
    if (!ppData)
        return D3DERR_INVALIDCALL;
    // Attributes written through the lock may no longer match the table.
    if (!(Flags & D3DLOCK_READONLY))
        attributeTable_.clear();
    *ppData = attributes_.data();
    ++attributeLocks_;
    return S_OK;
}

HRESULT TCpuMesh::UnlockAttributeBuffer() {
    if (attributeLocks_ == 0)
        return D3DERR_INVALIDCALL;
    --attributeLocks_;
    return S_OK;
}

// Call it with a null table to learn the number of ranges, then with an array that holds them. The
// incoming size is not read.
HRESULT TCpuMesh::GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) {
    if (!pAttribTableSize)
        return D3DERR_INVALIDCALL;
    if (pAttribTable)
        std::copy(attributeTable_.begin(), attributeTable_.end(), pAttribTable);
    *pAttribTableSize = DWORD(attributeTable_.size());
    return S_OK;
}

// A null table with size 0 empties the table. The ranges are checked against the mesh's size, but
// not against the attributes of its faces.
HRESULT TCpuMesh::SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable, DWORD cAttribTableSize) {
    if (!pAttribTable && cAttribTableSize > 0)
        return D3DERR_INVALIDCALL;
    for (DWORD i = 0; i < cAttribTableSize; ++i) {
        const auto& r = pAttribTable[i];
        // Added in 64 bits, because a 32-bit sum could wrap: start 0xFFFFFFFF plus count 2 would
        // give 1 and pass.
        if (uint64_t(r.FaceStart) + r.FaceCount > numFaces_ ||
            uint64_t(r.VertexStart) + r.VertexCount > numVertices_)
            return D3DERR_INVALIDCALL;
    }
    attributeTable_.assign(pAttribTable, pAttribTable + cAttribTableSize);
    return S_OK;
}

// The caller's array needs three entries a face, one for each edge.
HRESULT TCpuMesh::GenerateAdjacency(float Epsilon, DWORD* pAdjacency) {
    if (!pAdjacency || Epsilon < 0)
        return D3DERR_INVALIDCALL;
    TMeshData data;
    const HRESULT hr = ReadMeshData(this, data);
    if (FAILED(hr))
        return hr;
    const std::vector<DWORD> adjacency = ComputeAdjacency(data, Epsilon);
    std::copy(adjacency.begin(), adjacency.end(), pAdjacency);
    return S_OK;
}

// Renames the parts of the vertices without touching their bytes, so the new layout must have
// exactly the present stride.
HRESULT TCpuMesh::UpdateSemantics(const D3DVERTEXELEMENT9* Declaration) {
    const auto elements = Declaration ? DeclarationElements(Declaration) : std::nullopt;
    if (!elements || elements->empty() || D3DXGetDeclVertexSize(Declaration, 0) != stride_)
        return D3DERR_INVALIDCALL;
    for (const auto& e : *elements)
        if (e.Stream != 0 || DeclTypeSize(e.Type) == 0)
            return D3DERR_INVALIDCALL;
    SetElements(*elements);
    return S_OK;
}

// Works on a copy, so this mesh keeps its order. On failure the copy is released and the output
// pointer stays null.
HRESULT TCpuMesh::Optimize(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                           ID3DXBuffer** ppVertexRemap, ID3DXMesh** ppOptMesh) {
    if (!ppOptMesh)
        return D3DERR_INVALIDCALL;
    *ppOptMesh = nullptr;
    ID3DXMesh* copy = nullptr;
    HRESULT hr = CopyMesh(this, options_, device_, &copy);
    if (FAILED(hr))
        return hr;
    hr = copy->OptimizeInplace(Flags, pAdjacencyIn, pAdjacencyOut, pFaceRemap, ppVertexRemap);
    if (FAILED(hr)) {
        copy->Release();
        return hr;
    }
    *ppOptMesh = copy;
    return S_OK;
}

// Reads, reorders and writes back the whole mesh. The caller's arrays are filled only after
// Replace has succeeded, so an earlier failure leaves them untouched.
HRESULT TCpuMesh::OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut,
                                  DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap) {
    if (Locked())
        return D3DERR_INVALIDCALL;
    TMeshData data;
    HRESULT hr = ReadMeshData(this, data);
    if (FAILED(hr))
        return hr;
    TOptimizeResult result;
    hr = OptimizeMeshData(data, Flags, pAdjacencyIn, result);
    if (FAILED(hr))
        return hr;
    hr = Replace(data);
    if (FAILED(hr))
        return hr;
    if (pAdjacencyOut)
        std::copy(result.Adjacency.begin(), result.Adjacency.end(), pAdjacencyOut);
    if (pFaceRemap)
        std::copy(result.FaceRemap.begin(), result.FaceRemap.end(), pFaceRemap);
    return HandOutDWords(result.VertexRemap, ppVertexRemap);
}

// Takes over the given data as the mesh's new contents. The checks come before the first change,
// so rejected data leaves the mesh as it was.
HRESULT TCpuMesh::Replace(const TMeshData& data) {
    if (Locked())
        return D3DERR_INVALIDCALL;
    const UINT vertices = data.VertexCount();
    const UINT faces = data.FaceCount();
    if (vertices == 0 || faces == 0 || data.Indices.size() != size_t(faces) * 3 || data.Elements.empty())
        return D3DERR_INVALIDCALL;
    // An index equal to the vertex count is already out of range: 100 vertices allow 0 to 99.
    for (DWORD index : data.Indices)
        if (index >= vertices)
            return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> terminated = data.Elements;
    terminated.push_back(D3DDECL_END());
    if (D3DXGetDeclVertexSize(terminated.data(), 0) != data.Stride)
        return D3DERR_INVALIDCALL;
    // The 32-bit flag is added when the vertices need it but not removed when they no longer do.
    DWORD options = options_;
    if (vertices > 0x10000)
        options |= D3DXMESH_32BIT;
    // With the same sizes and options the present buffers are refilled, so a caller holding one
    // sees the new data. Otherwise new buffers are made and such a caller keeps the old one.
    const bool sameShape = data.Stride == stride_ && vertices == numVertices_ && faces == numFaces_ &&
                           options == options_ && vertexBuffer_;
    std::vector<D3DVERTEXELEMENT9> previous = elements_;
    // Has to come before MakeBuffers, which uses the stride and FVF set here. The old layout is
    // saved first for the way back.
    SetElements(data.Elements);
    if (!sameShape) {
        const HRESULT hr = MakeBuffers(faces, vertices, options);
        if (FAILED(hr)) {
            SetElements(std::move(previous)); // the old buffers stay, so does their layout
            return hr;
        }
    }
    void* bytes = nullptr;
    HRESULT hr = vertexBuffer_->Lock(0, 0, &bytes, 0);
    if (FAILED(hr))
        return hr;
    std::memcpy(bytes, data.Vertices.data(), data.Vertices.size());
    vertexBuffer_->Unlock();
    hr = indexBuffer_->Lock(0, 0, &bytes, 0);
    if (FAILED(hr))
        return hr;
    // Tests options_, not the local copy: it describes the buffer that is now in place, reused or
    // new.
    if (options_ & D3DXMESH_32BIT) {
        std::memcpy(bytes, data.Indices.data(), data.Indices.size() * 4);
    } else {
        // Narrowing loses nothing: the indices are below the vertex count, which is at most
        // 0x10000 without the 32-bit flag.
        auto* out = static_cast<WORD*>(bytes);
        for (size_t i = 0; i < data.Indices.size(); ++i)
            out[i] = WORD(data.Indices[i]);
    }
    indexBuffer_->Unlock();
    // Set last, because MakeBuffers zeroes the attributes and empties the table.
    attributes_ = data.Attributes;
    attributeTable_ = data.AttributeTable;
    return S_OK;
}

// Binds buffers and vertex format for the draws that follow. An FVF code is preferred; otherwise
// the declaration is made on first use and kept until SetElements drops it.
HRESULT TCpuMesh::SetVertexInput() {
    HRESULT hr = device_->SetStreamSource(0, vertexBuffer_, 0, stride_);
    if (SUCCEEDED(hr))
        hr = device_->SetIndices(indexBuffer_);
    if (FAILED(hr))
        return hr;
    if (fvf_ != 0)
        return device_->SetFVF(fvf_);
    if (!declaration_) {
        std::vector<D3DVERTEXELEMENT9> terminated = elements_;
        terminated.push_back(D3DDECL_END());
        hr = device_->CreateVertexDeclaration(terminated.data(), &declaration_);
        if (FAILED(hr))
            return hr;
    }
    return device_->SetVertexDeclaration(declaration_);
}

// The start is given in faces and turned into an index position: face 10 starts at index 30. An
// empty range counts as success, without a device call.
HRESULT TCpuMesh::DrawRange(DWORD faceStart, DWORD faceCount, DWORD vertexStart, DWORD vertexCount) {
    if (faceCount == 0)
        return S_OK;
    return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertexStart, vertexCount, faceStart * 3,
                                         faceCount);
}

HRESULT TCpuMesh::DrawSubset(DWORD AttribId) {
    HRESULT hr = SetVertexInput();
    if (FAILED(hr))
        return hr;
    // An empty table means that none was set or that a write lock dropped it, so the attributes
    // themselves decide.
    if (attributeTable_.empty())
        return DrawAttributeRuns(AttribId);
    // One attribute may have several ranges, so the search goes on after a match. An unknown
    // attribute draws nothing and returns S_OK.
    for (const auto& range : attributeTable_) {
        if (range.AttribId != AttribId)
            continue;
        hr = DrawRange(range.FaceStart, range.FaceCount, range.VertexStart, range.VertexCount);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Without a table each run of consecutive faces of the attribute is drawn on its own; only
// a run that is not the whole mesh needs the indices to find its vertex range.
HRESULT TCpuMesh::DrawAttributeRuns(DWORD attribId) {
    std::vector<D3DXATTRIBUTERANGE> runs;
    // For attributes 0, 0, 1, 0 and attribute 0 this finds two runs: two faces from face 0 and one
    // from face 3.
    for (DWORD face = 0; face < numFaces_;) {
        if (attributes_[face] != attribId) {
            ++face;
            continue;
        }
        const DWORD start = face;
        while (face < numFaces_ && attributes_[face] == attribId)
            ++face;
        // The full vertex range is a placeholder, right for a run over the whole mesh and narrowed
        // below for others.
        runs.push_back({attribId, start, face - start, 0, numVertices_});
    }
    if (runs.size() == 1 && runs[0].FaceCount == numFaces_)
        return DrawRange(0, numFaces_, 0, numVertices_);
    void* indices = nullptr;
    // Without runs the buffer is not locked; indices stays null and the loops below do nothing.
    if (!runs.empty() && FAILED(indexBuffer_->Lock(0, 0, &indices, D3DLOCK_READONLY)))
        return D3DERR_INVALIDCALL;
    for (auto& run : runs) {
        // The extremes start reversed, so the first index replaces both. Indices 7, 4 and 9 give a
        // start of 4 and a count of 6.
        DWORD low = UNUSED32, high = 0;
        for (size_t i = size_t(run.FaceStart) * 3; i < size_t(run.FaceStart + run.FaceCount) * 3; ++i) {
            const DWORD index = (options_ & D3DXMESH_32BIT) ? static_cast<const DWORD*>(indices)[i]
                                                            : static_cast<const WORD*>(indices)[i];
            low = std::min(low, index);
            high = std::max(high, index);
        }
        run.VertexStart = low;
        run.VertexCount = high - low + 1;
    }
    // Unlocked before the draws, since the device is to read this buffer in them.
    if (indices)
        indexBuffer_->Unlock();
    for (const auto& run : runs) {
        const HRESULT hr = DrawRange(run.FaceStart, run.FaceCount, run.VertexStart, run.VertexCount);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace d3d
