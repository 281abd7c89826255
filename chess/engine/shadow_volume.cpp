#include "shadow_volume.h"

#include "global_math.h"
#include "shadow_outline.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace engine {

using namespace d3d;

namespace {

constexpr DWORD kMaxVertices16 = 0x10000;
constexpr uint32_t kNoSlot = ~uint32_t(0);

} // namespace

std::vector<uint32_t> SilhouetteEdges(const void* Vertices, const uint16_t* Indices, uint32_t Stride,
                                      uint32_t FaceCount, const D3DXVECTOR3& LightPosition) {
    return TShadowEdges(Indices, FaceCount).Silhouette(Vertices, Stride, LightPosition);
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

bool TD3DShadowVolume::TakesBuild(const D3DXVECTOR3& LightPosition, bool Force) {
    const auto same = [](const D3DXPLANE& A, const D3DXPLANE& B) {
        return A.a == B.a && A.b == B.b && A.c == B.c && A.d == B.d;
    };
    if (built_ && !Force && same(Floor, builtFloor_) && same(Base, builtBase_) &&
        Vec3Length(LightPosition - LastLight) < RebuildDistance)
        return false;
    built_ = true;
    builtFloor_ = Floor;
    builtBase_ = Base;
    LastLight = LightPosition;
    VertexCount = 0;
    IndexCount = 0;
    fanBox_ = {{1, 1, 1}, {0, 0, 0}};
    ReleaseMesh();
    return true;
}

bool TD3DShadowVolume::Build(const void* Vertices, uint32_t Stride, const TShadowEdges& Edges,
                             const D3DXVECTOR3& LightPosition, bool Force) {
    if (!TakesBuild(LightPosition, Force || Edges.Version() != edgesVersion_))
        return false;
    edgesVersion_ = Edges.Version();
    if (!Vertices)
        return true;
    try {
        Extrude(Vertices, Stride, Edges, LightPosition);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool TD3DShadowVolume::Build(const void* Vertices, const uint16_t* Indices, uint32_t Stride,
                             uint32_t FaceCount, const D3DXVECTOR3& LightPosition, bool Force) {
    if (!TakesBuild(LightPosition, Force))
        return false;
    edgesVersion_ = 0;
    if (!Vertices || !Indices)
        return true;
    try {
        Extrude(Vertices, Stride, TShadowEdges(Indices, FaceCount), LightPosition);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

void TD3DShadowVolume::Extrude(const void* Vertices, uint32_t Stride, const TShadowEdges& Edges,
                               const D3DXVECTOR3& LightPosition) {
    if (HasBase()) {
        TShadowOutline outline;
        if (ShadowOutlineOnPlane(Vertices, Stride, Edges.VertexLimit(), Edges.Faces(), LightPosition, Base,
                                 ShadowOutlineCells, outline)) {
            MakeMesh(outline.Points.data(), sizeof(D3DXVECTOR3), outline.Edges, {}, true, true,
                     LightPosition);
            return;
        }
    }
    std::vector<uint32_t> capFaces;
    const std::vector<uint32_t> edges =
        Edges.Silhouette(Vertices, Stride, LightPosition, HasFloor() ? &capFaces : nullptr);
    // Where every far point lies on the floor, the cap is flat and the silhouette bounds it: a
    // fan over the silhouette counts each pixel as the lit faces would, with one triangle per
    // edge instead of one per lit face.
    bool flat = HasFloor();
    for (size_t i = 0; flat && i < edges.size(); ++i)
        FarPoint(PositionAt(Vertices, Stride, edges[i]), LightPosition, &flat);
    if (flat)
        capFaces.clear();
    MakeMesh(Vertices, Stride, edges, capFaces, flat, false, LightPosition);
}

D3DXVECTOR3 TD3DShadowVolume::FarPoint(const D3DXVECTOR3& P, const D3DXVECTOR3& LightPosition,
                                       bool* OnFloor) const {
    const D3DXVECTOR3 direction = Vec3Normalize(P - LightPosition);
    float length = ExtrusionLength;
    bool onFloor = false;
    if (HasFloor()) {
        const float height = Floor.a * P.x + Floor.b * P.y + Floor.c * P.z + Floor.d;
        const float fall = Floor.a * direction.x + Floor.b * direction.y + Floor.c * direction.z;
        // Only a ray that goes down from above the floor meets it.
        if (height > 0 && fall < 0) {
            const float toFloor = Vec3Length(P - LightPosition) - height / fall;
            onFloor = toFloor <= length;
            length = std::min(length, toFloor);
        }
    }
    if (OnFloor)
        *OnFloor = onFloor;
    return LightPosition + direction * length;
}

void TD3DShadowVolume::MakeMesh(const void* Vertices, uint32_t Stride, const std::vector<uint32_t>& Edges,
                                const std::vector<uint32_t>& CapFaces, bool FanCap, bool NearFan,
                                const D3DXVECTOR3& LightPosition) {
    const DWORD edgeCount = DWORD(Edges.size() / 2);
    const DWORD capCount = FanCap ? edgeCount : DWORD(CapFaces.size() / 3);
    const DWORD nearCount = NearFan ? edgeCount : 0;
    if (edgeCount == 0)
        return;
    // Each corner once near and once far: its slot in the volume's vertices.
    uint32_t limit = 0;
    for (const auto* list : {&Edges, &CapFaces})
        for (const uint32_t corner : *list)
            limit = std::max(limit, corner + 1);
    std::vector<uint32_t> slot(limit, kNoSlot);
    std::vector<uint32_t> corners;
    corners.reserve(Edges.size());
    for (const auto* list : {&Edges, &CapFaces})
        for (const uint32_t corner : *list)
            if (slot[corner] == kNoSlot) {
                slot[corner] = uint32_t(corners.size());
                corners.push_back(corner);
            }
    // The far fan's centre comes after the far points, the near fan's after that.
    const DWORD vertices = DWORD(corners.size()) * 2 + (FanCap ? 1 : 0) + (NearFan ? 1 : 0);
    const DWORD options = D3DXMESH_MANAGED | (vertices > kMaxVertices16 ? D3DXMESH_32BIT : 0);
    if (FAILED(D3DXCreateMeshFVF(edgeCount * 2 + nearCount + capCount, vertices, options, D3DFVF_XYZ, device_,
                                 &Mesh)))
        return;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (FAILED(Mesh->LockVertexBuffer(0, &vertexData)) || FAILED(Mesh->LockIndexBuffer(0, &indexData))) {
        if (vertexData)
            Mesh->UnlockVertexBuffer();
        ReleaseMesh();
        return;
    }
    // Near points first, their far points after them in the same order.
    auto* positions = static_cast<D3DXVECTOR3*>(vertexData);
    const uint32_t far = uint32_t(corners.size());
    Bounds = {PositionAt(Vertices, Stride, corners[0]), PositionAt(Vertices, Stride, corners[0])};
    for (uint32_t i = 0; i < far; ++i) {
        const D3DXVECTOR3 p = PositionAt(Vertices, Stride, corners[i]);
        positions[i] = p;
        positions[far + i] = FarPoint(p, LightPosition);
        ExtendBox(Bounds.Min, Bounds.Max, p);
        ExtendBox(Bounds.Min, Bounds.Max, positions[far + i]);
    }
    const uint32_t centre = far * 2, nearCentre = centre + (FanCap ? 1 : 0);
    D3DXVECTOR3 nearSum(0, 0, 0), farSum(0, 0, 0);
    for (uint32_t i = 0; i < far; ++i) {
        nearSum += positions[i];
        farSum += positions[far + i];
        if (FanCap) {
            D3DXVECTOR3 world;
            D3DXVec3TransformCoord(&world, &positions[far + i], &World);
            if (i == 0)
                fanBox_ = {world, world};
            ExtendBox(fanBox_.Min, fanBox_.Max, world);
        }
    }
    if (FanCap)
        positions[centre] = farSum * (1.0f / float(far));
    if (NearFan)
        positions[nearCentre] = nearSum * (1.0f / float(far));
    const auto putIndex = [&](int32_t at, uint32_t value) {
        if (options & D3DXMESH_32BIT)
            static_cast<uint32_t*>(indexData)[at] = value;
        else
            static_cast<uint16_t*>(indexData)[at] = uint16_t(value);
    };
    for (DWORD e = 0; e < edgeCount; ++e) {
        const uint32_t a = slot[Edges[e * 2]], b = slot[Edges[e * 2 + 1]];
        for (const uint32_t corner : {a, b, far + a, b, far + b, far + a})
            putIndex(IndexCount++, corner);
        VertexCount += 4;
    }
    // A prism over an outline is closed by two fans that each run every edge the other way
    // round from its side: a ray counts alike whichever face it enters by and leaves by.
    for (DWORD e = 0; e < nearCount; ++e)
        for (const uint32_t corner : {nearCentre, slot[Edges[e * 2 + 1]], slot[Edges[e * 2]]})
            putIndex(IndexCount++, corner);
    // Otherwise the cap faces away from the light: each lit face at its far points turned
    // round, or each edge's far points turned round and joined to the centre.
    if (FanCap) {
        for (DWORD e = 0; e < edgeCount; ++e) {
            const uint32_t a = far + slot[Edges[e * 2]], b = far + slot[Edges[e * 2 + 1]];
            for (const uint32_t corner : {centre, NearFan ? a : b, NearFan ? b : a})
                putIndex(IndexCount++, corner);
        }
    } else {
        for (DWORD f = 0; f < capCount; ++f)
            for (const int k : {0, 2, 1})
                putIndex(IndexCount++, far + slot[CapFaces[f * 3 + k]]);
    }
    Mesh->UnlockIndexBuffer();
    Mesh->UnlockVertexBuffer();
    farCapStart_ = edgeCount * 2 + nearCount;
}

bool TD3DShadowVolume::FanHidden() const {
    if (fanBox_.Min.x > fanBox_.Max.x || Cover.Min.x > Cover.Max.x || !(Eye.y > Cover.Max.y))
        return false;
    // The line of sight to each corner of the box around the fan's far points crosses the
    // cover's top plane within the cover: then so does every line to the fan, which lies
    // within that box.
    for (int corner = 0; corner < 8; ++corner) {
        const D3DXVECTOR3 p = BoxCorner(fanBox_, corner);
        if (!(p.y < Cover.Max.y))
            return false;
        const D3DXVECTOR3 crossing = p + (Eye - p) * ((Cover.Max.y - p.y) / (Eye.y - p.y));
        if (crossing.x < Cover.Min.x || crossing.x > Cover.Max.x || crossing.z < Cover.Min.z ||
            crossing.z > Cover.Max.z)
            return false;
    }
    return true;
}

int32_t TD3DShadowVolume::Render() {
    if (!Visible || !device_)
        return 0;
    device_->SetFVF(D3DFVF_XYZ);
    device_->SetTransform(D3DTS_WORLD, &World);
    if (!Mesh)
        return VertexCount;
    // The sides come first in the indices and the cap after them: one draw either way.
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    if (SUCCEEDED(Mesh->GetVertexBuffer(&vertices)) && SUCCEEDED(Mesh->GetIndexBuffer(&indices))) {
        device_->SetStreamSource(0, vertices, 0, sizeof(D3DXVECTOR3));
        device_->SetIndices(indices);
        device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, Mesh->GetNumVertices(), 0,
                                      FanHidden() ? farCapStart_ : Mesh->GetNumFaces());
    }
    if (vertices)
        vertices->Release();
    if (indices)
        indices->Release();
    return int32_t(Mesh->GetNumVertices());
}

} // namespace engine
