#include "shadow_volume.h"

#include "global_math.h"
#include "global_mesh.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_map>

namespace engine {

using namespace d3d;

namespace {

// The mesh optimisation every volume gets: cleaned, welded where positions meet, reordered.
constexpr uint16_t kVolumeOptimizeFlags = 3;
constexpr DWORD kMaxVertices16 = 0x10000;

D3DXVECTOR3 PositionAt(const void* Vertices, uint32_t Stride, uint32_t Index) {
    D3DXVECTOR3 p;
    std::memcpy(&p, static_cast<const uint8_t*>(Vertices) + size_t(Stride) * Index, sizeof p);
    return p;
}

// The list of edges that lit faces own an odd number of times. An edge added a second time
// (either way round) goes, the last edge taking its place; the index finds it at once.
class TEdgeList {
public:
    explicit TEdgeList(uint32_t FaceCount) {
        edges_.reserve(size_t(FaceCount) * 6);
        where_.reserve(size_t(FaceCount) * 3);
    }
    void Add(uint32_t A, uint32_t B) {
        const uint64_t key = A < B ? (uint64_t(A) << 32 | B) : (uint64_t(B) << 32 | A);
        const auto found = where_.find(key);
        if (found == where_.end()) {
            where_.emplace(key, edges_.size() / 2);
            edges_.push_back(A);
            edges_.push_back(B);
            return;
        }
        const size_t slot = found->second, last = edges_.size() / 2 - 1;
        where_.erase(found);
        if (slot != last) {
            edges_[slot * 2] = edges_[last * 2];
            edges_[slot * 2 + 1] = edges_[last * 2 + 1];
            const uint32_t a = edges_[slot * 2], b = edges_[slot * 2 + 1];
            where_[a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a)] = slot;
        }
        edges_.resize(last * 2);
    }
    std::vector<uint32_t> Take() { return std::move(edges_); }

private:
    std::vector<uint32_t> edges_; // pairs
    std::unordered_map<uint64_t, size_t> where_;
};

} // namespace

std::vector<uint32_t> SilhouetteEdges(const void* Vertices, const uint16_t* Indices, uint32_t Stride,
                                      uint32_t FaceCount, const D3DXVECTOR3& LightPosition) {
    TEdgeList edges(FaceCount);
    for (uint32_t face = 0; face < FaceCount; ++face) {
        const uint32_t i0 = Indices[face * 3], i1 = Indices[face * 3 + 1], i2 = Indices[face * 3 + 2];
        const D3DXVECTOR3 p0 = PositionAt(Vertices, Stride, i0), p1 = PositionAt(Vertices, Stride, i1),
                          p2 = PositionAt(Vertices, Stride, i2);
        // Clockwise faces: the cross product points out of the back, as does the way from
        // the light to a face that it sees.
        const D3DXVECTOR3 normal = Vec3Cross(p2 - p1, p1 - p0);
        const D3DXVECTOR3 mid = (p0 + p1 + p2) * 0.33333334f;
        if (Vec3Dot(normal, Vec3Normalize(mid - LightPosition)) >= 0) {
            edges.Add(i0, i1);
            edges.Add(i1, i2);
            edges.Add(i2, i0);
        }
    }
    return edges.Take();
}

TD3DShadowVolume::TD3DShadowVolume(IDirect3DDevice9* Device) : device_(Device) {
    D3DXMatrixIdentity(&World);
    D3DXMatrixIdentity(&InverseWorld);
}

TD3DShadowVolume::~TD3DShadowVolume() {
    ReleaseMesh();
}

void TD3DShadowVolume::ReleaseMesh() {
    if (Mesh)
        Mesh->Release();
    Mesh = nullptr;
}

void TD3DShadowVolume::SetWorld(const D3DXMATRIX& M) {
    World = M;
    D3DXMatrixInverse(&InverseWorld, nullptr, &World);
}

bool TD3DShadowVolume::Build(const void* Vertices, const uint16_t* Indices, uint32_t Stride,
                             uint32_t FaceCount, const D3DXVECTOR3& LightPosition, bool Force) {
    if (built_ && !Force && Vec3Length(LightPosition - LastLight) < RebuildDistance)
        return false;
    built_ = true;
    LastLight = LightPosition;
    VertexCount = 0;
    IndexCount = 0;
    ReleaseMesh();
    if (!Vertices || !Indices)
        return true;
    std::vector<uint32_t> edges;
    try {
        edges = SilhouetteEdges(Vertices, Indices, Stride, FaceCount, LightPosition);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    MakeMesh(Vertices, Stride, edges, LightPosition);
    return true;
}

void TD3DShadowVolume::MakeMesh(const void* Vertices, uint32_t Stride, const std::vector<uint32_t>& Edges,
                                const D3DXVECTOR3& LightPosition) {
    const DWORD edgeCount = DWORD(Edges.size() / 2);
    const DWORD vertices = edgeCount * 4;
    const DWORD options = D3DXMESH_MANAGED | (vertices > kMaxVertices16 ? D3DXMESH_32BIT : 0);
    if (edgeCount == 0 ||
        FAILED(D3DXCreateMeshFVF(edgeCount * 2, vertices, options, D3DFVF_XYZ, device_, &Mesh)))
        return;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (FAILED(Mesh->LockVertexBuffer(0, &vertexData)) || FAILED(Mesh->LockIndexBuffer(0, &indexData))) {
        if (vertexData)
            Mesh->UnlockVertexBuffer();
        ReleaseMesh();
        return;
    }
    auto* positions = static_cast<D3DXVECTOR3*>(vertexData);
    const auto extrude = [&LightPosition](const D3DXVECTOR3& P) {
        return LightPosition + Vec3Normalize(P - LightPosition) * ExtrusionLength;
    };
    const auto putIndex = [&](int32_t at, uint32_t value) {
        if (options & D3DXMESH_32BIT)
            static_cast<uint32_t*>(indexData)[at] = value;
        else
            static_cast<uint16_t*>(indexData)[at] = uint16_t(value);
    };
    for (DWORD e = 0; e < edgeCount; ++e) {
        const D3DXVECTOR3 v1 = PositionAt(Vertices, Stride, Edges[e * 2]);
        const D3DXVECTOR3 v2 = PositionAt(Vertices, Stride, Edges[e * 2 + 1]);
        const uint32_t k = uint32_t(VertexCount);
        positions[k] = v1;
        positions[k + 1] = v2;
        positions[k + 2] = extrude(v1);
        positions[k + 3] = extrude(v2);
        for (const uint32_t corner : {k, k + 1, k + 2, k + 1, k + 3, k + 2})
            putIndex(IndexCount++, corner);
        VertexCount += 4;
    }
    Mesh->UnlockIndexBuffer();
    Mesh->UnlockVertexBuffer();
    OptimizeMesh(Mesh, kVolumeOptimizeFlags, 1.0f);
}

int32_t TD3DShadowVolume::Render() {
    if (!Visible || !device_)
        return 0;
    device_->SetFVF(D3DFVF_XYZ);
    device_->SetTransform(D3DTS_WORLD, &World);
    if (!Mesh)
        return VertexCount;
    Mesh->DrawSubset(0);
    return int32_t(Mesh->GetNumVertices());
}

} // namespace engine
