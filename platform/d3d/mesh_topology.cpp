#include "mesh_topology.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace d3d {

namespace {

bool Within(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float epsilon) {
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon &&
           std::fabs(a.z - b.z) <= epsilon;
}

struct TEdgeUse {
    DWORD Face;
    int Edge;
    DWORD From; // point of the edge's first corner
};

} // namespace

std::vector<DWORD> PointReps(const TMeshData& data, float epsilon) {
    const UINT count = data.VertexCount();
    std::vector<D3DXVECTOR3> positions(count);
    for (UINT v = 0; v < count; ++v)
        positions[v] = data.Position(v);
    std::vector<DWORD> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](DWORD a, DWORD b) { return positions[a].x < positions[b].x; });

    std::vector<DWORD> reps(count);
    std::iota(reps.begin(), reps.end(), 0);
    // Sweep along x: only vertices within epsilon in x can be the same point.
    for (size_t i = 0; i < count; ++i) {
        const DWORD v = order[i];
        for (size_t j = i; j-- > 0;) {
            const DWORD w = order[j];
            if (positions[v].x - positions[w].x > epsilon)
                break;
            if (Within(positions[v], positions[w], epsilon))
                reps[v] = std::min(reps[v], reps[w]);
        }
    }
    // A vertex may have met its lowest partner only through another one.
    for (UINT v = 0; v < count; ++v)
        reps[v] = reps[reps[v]];
    return reps;
}

std::vector<DWORD> ComputeAdjacency(const TMeshData& data, float epsilon) {
    return ComputeAdjacencyOfPoints(data, PointReps(data, epsilon));
}

std::vector<DWORD> ComputeAdjacencyOfPoints(const TMeshData& data, const std::vector<DWORD>& reps) {
    const UINT faces = data.FaceCount();
    std::unordered_map<uint64_t, std::vector<TEdgeUse>> edges;
    for (DWORD f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            const DWORD a = reps[data.Indices[f * 3 + k]];
            const DWORD b = reps[data.Indices[f * 3 + (k + 1) % 3]];
            if (a == b)
                continue;
            const uint64_t key = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
            edges[key].push_back({f, k, a});
        }

    std::vector<DWORD> adjacency(size_t(faces) * 3, UNUSED32);
    for (auto& [key, uses] : edges) {
        std::vector<bool> paired(uses.size(), false);
        for (int pass = 0; pass < 2; ++pass) // opposite directions first, then any
            for (size_t i = 0; i < uses.size(); ++i)
                for (size_t j = i + 1; j < uses.size() && !paired[i]; ++j) {
                    if (paired[j] || uses[i].Face == uses[j].Face)
                        continue;
                    if (pass == 0 && uses[i].From == uses[j].From)
                        continue;
                    paired[i] = paired[j] = true;
                    adjacency[size_t(uses[i].Face) * 3 + uses[i].Edge] = uses[j].Face;
                    adjacency[size_t(uses[j].Face) * 3 + uses[j].Edge] = uses[i].Face;
                }
    }
    return adjacency;
}

} // namespace d3d
