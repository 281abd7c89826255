/*
 * Finds the edges of a mesh that outline it as a light sees it. The constructor turns the index
 * list into a table of undirected edges, each with the faces that run it; Silhouette then tests
 * every face against the light and keeps the edges whose lit faces do not cancel. The table
 * depends on indices and welding alone, so it outlasts moving vertices.
 */
#include "shadow_edges.h"

#include "global_math.h"

#include "d3d/d3dx_mesh.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// One counter serves all tables, so separate calls never get the same number, even from different
// threads.
uint64_t NextVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The lower end goes in the upper half, so 3 to 7 and 7 to 3 share one key.
uint64_t EdgeKey(uint32_t A, uint32_t B) {
    return A < B ? (uint64_t(A) << 32 | B) : (uint64_t(B) << 32 | A);
}

} // namespace

TShadowEdges::TShadowEdges(const uint16_t* Indices, uint32_t FaceCount, const std::vector<uint32_t>& Weld)
    : version_(NextVersion()) {
    if (!Indices || FaceCount == 0)
        return;
    // Copied, so the caller may unlock or free its indices once the constructor returns.
    corners_.assign(Indices, Indices + size_t(FaceCount) * 3);
    for (const uint32_t corner : corners_)
        vertexLimit_ = std::max(vertexLimit_, corner + 1);
    // Vertices that Weld maps to one number count as the same point, which joins faces across
    // split vertices. An index past its end stands for itself.
    const auto welded = [&Weld](uint32_t V) { return V < Weld.size() ? Weld[V] : V; };
    struct TEntry {
        uint64_t Key;
        uint32_t Owner; // face * 3 + side
        bool Reversed;  // the face runs the edge from its higher welded end
    };
    std::vector<TEntry> entries(corners_.size());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        const uint32_t face = i / 3, side = i % 3;
        const uint32_t from = welded(corners_[i]), to = welded(corners_[face * 3 + (side + 1) % 3]);
        // The entry number encodes face and side: 7 is side 1 of face 2, running from corner 7 to
        // corner 8; side 2 wraps back to corner 6.
        entries[i] = {EdgeKey(from, to), i, from > to};
    }
    // Sorting brings the faces of an edge together; the owner breaks ties, so the order is
    // repeatable.
    std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Owner < b.Owner;
    });
    owners_.reserve(entries.size());
    reversed_.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i].Key != entries[i - 1].Key)
            edgeStart_.push_back(uint32_t(i));
        owners_.push_back(entries[i].Owner);
        reversed_.push_back(entries[i].Reversed);
    }
    // A closing mark, so that the owners of edge e always end at edgeStart_[e + 1].
    edgeStart_.push_back(uint32_t(owners_.size()));
}

void TShadowEdges::PositionsChanged() {
    version_ = NextVersion();
}

// Returns vertex indices in pairs, one pair per edge to extrude. LitFaces is appended to, not
// cleared.
std::vector<uint32_t> TShadowEdges::Silhouette(const void* Vertices, uint32_t Stride,
                                               const D3DXVECTOR3& Light,
                                               std::vector<uint32_t>* LitFaces) const {
    std::vector<uint32_t> edges;
    if (!Vertices || corners_.empty())
        return edges;
    const uint32_t faces = FaceCount();
    std::vector<uint8_t> lit(faces);
    for (uint32_t face = 0; face < faces; ++face) {
        const D3DXVECTOR3 p0 = PositionAt(Vertices, Stride, corners_[face * 3]),
                          p1 = PositionAt(Vertices, Stride, corners_[face * 3 + 1]),
                          p2 = PositionAt(Vertices, Stride, corners_[face * 3 + 2]);
        // Clockwise faces: the cross product points out of the back, as does the way from
        // the light to a face that it sees.
        const D3DXVECTOR3 normal = Vec3Cross(p2 - p1, p1 - p0);
        const D3DXVECTOR3 mid = (p0 + p1 + p2) * 0.33333334f;
        // Zero counts as lit, so faces edge-on to the light and faces without area are included.
        lit[face] = Vec3Dot(normal, Vec3Normalize(mid - Light)) >= 0;
        if (lit[face] && LitFaces)
            LitFaces->insert(LitFaces->end(), &corners_[face * 3], &corners_[face * 3] + 3);
    }
    for (size_t edge = 0; edge + 1 < edgeStart_.size(); ++edge) {
        // Lit faces that run the edge both ways cancel; what is left extrudes in the way of
        // the faces left over, once for each.
        int32_t net = 0;
        uint32_t forward = 0, backward = 0;
        for (uint32_t i = edgeStart_[edge]; i < edgeStart_[edge + 1]; ++i)
            if (lit[owners_[i] / 3]) {
                // Two lit faces running an edge in opposite ways give 1 - 1 = 0 and no pair; a
                // single lit face gives one pair, and two running it the same way give two.
                net += reversed_[i] ? -1 : 1;
                (reversed_[i] ? backward : forward) = owners_[i];
            }
        const uint32_t owner = net > 0 ? forward : backward;
        const uint32_t face = owner / 3, side = owner % 3;
        for (int32_t n = 0; n < std::abs(net); ++n) {
            // These are the mesh's own indices, not welded ones, so they address the vertex buffer
            // directly.
            edges.push_back(corners_[owner]);
            edges.push_back(corners_[face * 3 + (side + 1) % 3]);
        }
    }
    return edges;
}

D3DXVECTOR3 PositionAt(const void* Vertices, uint32_t Stride, uint32_t Index) {
    D3DXVECTOR3 p;
    // The position must be the first thing in each vertex; copying bytes avoids any demand on
    // alignment.
    std::memcpy(&p, static_cast<const uint8_t*>(Vertices) + size_t(Stride) * Index, sizeof p);
    return p;
}

// Indices are read as 16 bits wide, so a 32-bit mesh gets a default table, as do a null mesh and a
// failed lock.
TShadowEdges ShadowEdgesOfMesh(d3d::ID3DXMesh* Mesh, const std::vector<uint32_t>& Weld) {
    void* indices = nullptr;
    if (!Mesh || (Mesh->GetOptions() & d3d::D3DXMESH_32BIT) != 0 ||
        d3d::FAILED(Mesh->LockIndexBuffer(d3d::D3DLOCK_READONLY, &indices)))
        return {};
    TShadowEdges edges(static_cast<const uint16_t*>(indices), Mesh->GetNumFaces(), Weld);
    Mesh->UnlockIndexBuffer();
    return edges;
}

} // namespace engine
