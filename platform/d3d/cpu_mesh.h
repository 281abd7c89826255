// The one implementation of the mesh interfaces: vertex and index buffers made on the
// mesh's device, the attribute buffer and table in memory.
#pragma once

#include "device_child.h"
#include "mesh_data.h"

namespace d3d {

// Keeps a mesh as geometry in device buffers with a vertex declaration, beside attribute data held
// in ordinary vectors. The constructor and destructor are private, so outside code obtains an
// instance through the static Create and ends it through reference counting, not delete. Counts,
// stride and FVF start at 0 and the buffer and declaration pointers at null, so a newly
// constructed object is empty until its buffers are made. Three lock counters are shared state
// that Locked combines into one answer.
class TCpuMesh final : public TRefCounted<ID3DXMesh> {
public:
    // Counts must be at least 1; the elements describe stream 0 only.
    static HRESULT Create(DWORD numFaces, DWORD numVertices, DWORD options,
                          const std::vector<D3DVERTEXELEMENT9>& elements, IDirect3DDevice9* device,
                          ID3DXMesh** ppMesh);

    HRESULT DrawSubset(DWORD AttribId) override;
    DWORD GetNumFaces() override { return numFaces_; }
    DWORD GetNumVertices() override { return numVertices_; }
    DWORD GetFVF() override { return fvf_; }
    // The array parameter is really a pointer, so its size is not checked: the caller must supply
    // room for MAX_FVF_DECL_SIZE elements.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) override;
    DWORD GetNumBytesPerVertex() override { return stride_; }
    DWORD GetOptions() override { return options_; }
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    HRESULT CloneMeshFVF(DWORD Options, DWORD FVF, IDirect3DDevice9* pD3DDevice,
                         ID3DXMesh** ppCloneMesh) override;
    HRESULT CloneMesh(DWORD Options, const D3DVERTEXELEMENT9* pDeclaration, IDirect3DDevice9* pD3DDevice,
                      ID3DXMesh** ppCloneMesh) override;
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** ppVB) override;
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** ppIB) override;
    HRESULT LockVertexBuffer(DWORD Flags, void** ppData) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD Flags, void** ppData) override;
    HRESULT UnlockIndexBuffer() override;
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) override;
    HRESULT GenerateAdjacency(float Epsilon, DWORD* pAdjacency) override;
    HRESULT UpdateSemantics(const D3DVERTEXELEMENT9* Declaration) override;
    HRESULT LockAttributeBuffer(DWORD Flags, DWORD** ppData) override;
    HRESULT UnlockAttributeBuffer() override;
    HRESULT Optimize(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                     ID3DXBuffer** ppVertexRemap, ID3DXMesh** ppOptMesh) override;
    HRESULT OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                            ID3DXBuffer** ppVertexRemap) override;
    HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable, DWORD cAttribTableSize) override;

    // Replaces the whole contents (see ReplaceMeshData).
    HRESULT Replace(const TMeshData& data);
    // Refers to the live vector, not a copy, and takes no attribute lock; iterators and pointers
    // into it die if the vector reallocates.
    const std::vector<DWORD>& Attributes() const { return attributes_; }
    const std::vector<D3DXATTRIBUTERANGE>& AttributeTable() const { return attributeTable_; }

private:
    TCpuMesh(IDirect3DDevice9* device, DWORD options, std::vector<D3DVERTEXELEMENT9> elements);
    ~TCpuMesh() override;

    void SetElements(std::vector<D3DVERTEXELEMENT9> elements);
    HRESULT MakeBuffers(DWORD numFaces, DWORD numVertices, DWORD options);
    void ReleaseBuffers();
    HRESULT SetVertexInput();
    HRESULT DrawRange(DWORD faceStart, DWORD faceCount, DWORD vertexStart, DWORD vertexCount);
    HRESULT DrawAttributeRuns(DWORD attribId);
    // True if one or more counts are nonzero: 0, 2 and 0 give true. A count of -1 would also read
    // as locked, so locks and unlocks must balance.
    bool Locked() const { return vertexLocks_ || indexLocks_ || attributeLocks_; }

    // A raw pointer changes no reference count by itself, so AddRef and Release must be written
    // out, as for the buffer and declaration pointers below.
    IDirect3DDevice9* device_;
    DWORD options_;
    std::vector<D3DVERTEXELEMENT9> elements_;
    DWORD fvf_ = 0;
    UINT stride_ = 0;
    DWORD numFaces_ = 0;
    DWORD numVertices_ = 0;
    IDirect3DVertexBuffer9* vertexBuffer_ = nullptr;
    IDirect3DIndexBuffer9* indexBuffer_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    std::vector<DWORD> attributes_;
    std::vector<D3DXATTRIBUTERANGE> attributeTable_;
    // An int can record nested locks where a flag could not: after two locks and one unlock a
    // balanced count is 1, which Locked still reports as locked.
    int vertexLocks_ = 0;
    int indexLocks_ = 0;
    int attributeLocks_ = 0;
};

} // namespace d3d
