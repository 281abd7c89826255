/*
 * Finds which vertices lie at one point and, from that, which faces share an edge. PointReps sorts
 * positions into a hash grid and gives each vertex the number of a representative.
 * ComputeAdjacencyOfPoints then gathers the face edges by their pair of representatives and pairs
 * the faces on each edge. ComputeAdjacency runs both steps; callers that have changed the points
 * themselves call the second one directly.
 */
#include "mesh_topology.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace d3d {

namespace {

// Compares each axis by itself, so the reach is a cube rather than a sphere. A NaN on any axis
// makes it false.
bool Within(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float epsilon) {
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon &&
           std::fabs(a.z - b.z) <= epsilon;
}

struct TCell {
    int64_t X, Y, Z;
    bool operator==(const TCell&) const = default;
};

// The products are unsigned so that they may wrap. Different cells can share a hash; the map still
// tells them apart by comparing the cells.
struct TCellHash {
    size_t operator()(const TCell& c) const {
        return size_t(uint64_t(c.X) * 73856093u ^ uint64_t(c.Y) * 19349663u ^ uint64_t(c.Z) * 83492791u);
    }
};

// The cell of a position: cells of CellSize, or (for 0) the exact bits, -0 counting as 0.
std::optional<TCell> CellOf(const D3DXVECTOR3& p, double cellSize) {
    const float axes[3] = {p.x, p.y, p.z};
    int64_t key[3];
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(axes[i]))
            return std::nullopt;
        if (cellSize == 0) {
            // Adding 0 turns -0 into +0. Their bits differ, so without it equal positions would
            // land in different cells.
            const float value = axes[i] + 0.0f;
            int32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            key[i] = bits;
        } else {
            const double scaled = std::floor(axes[i] / cellSize);
            // The limit stays well inside the range of int64_t, so neither the conversion nor the
            // step to a neighbouring cell can overflow.
            if (std::fabs(scaled) > 4e18)
                return std::nullopt;
            key[i] = int64_t(scaled);
        }
    }
    return TCell{key[0], key[1], key[2]};
}

struct TEdgeUse {
    DWORD Face;
    int Edge;
    DWORD From; // point of the edge's first corner
};

} // namespace

std::vector<DWORD> PointReps(const TMeshData& data, float epsilon) {
    const UINT count = data.VertexCount();
    std::vector<DWORD> reps(count);
    std::iota(reps.begin(), reps.end(), 0);
    // Vertices go into cells of the epsilon's size (of one exact position for 0): a partner
    // can only lie in the same cell or a neighbouring one.
    const double cellSize = epsilon > 0 ? double(epsilon) : 0;
    std::unordered_map<TCell, std::vector<DWORD>, TCellHash> cells;
    // A vertex enters its cell only after its own search, so it meets lower-numbered vertices only
    // and each pair is tested once.
    for (DWORD v = 0; v < count; ++v) {
        const D3DXVECTOR3 p = data.Position(v);
        const auto cell = CellOf(p, cellSize);
        if (!cell)
            continue; // a position that is not a finite number is a point of its own
        const int reach = cellSize > 0 ? 1 : 0;
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dz = -reach; dz <= reach; ++dz) {
                    // Neighbouring cells matter because close positions can fall on either side of
                    // a border: with epsilon 0.1, 0.19 is in cell 1 and 0.21 in cell 2.
                    const auto it = cells.find({cell->X + dx, cell->Y + dy, cell->Z + dz});
                    if (it == cells.end())
                        continue;
                    for (DWORD w : it->second)
                        if (Within(p, data.Position(w), epsilon))
                            reps[v] = std::min(reps[v], reps[w]);
                }
        cells[*cell].push_back(v);
    }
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
            // An edge whose ends are one point has no length; its slot keeps UNUSED32.
            if (a == b)
                continue;
            // The smaller point goes into the high half, so both directions give one key: 7 to 3
            // and 3 to 7 are both (3 << 32) | 7.
            const uint64_t key = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
            edges[key].push_back({f, k, a});
        }

    std::vector<DWORD> adjacency(size_t(faces) * 3, UNUSED32);
    for (auto& [key, uses] : edges) {
        std::vector<bool> paired(uses.size(), false);
        // If three faces run along an edge from points 3, 3 and 7, the first pass pairs the first
        // with the third, and the second face is left without a neighbour.
        for (int pass = 0; pass < 2; ++pass) // opposite directions first, then any
            for (size_t i = 0; i < uses.size(); ++i)
                for (size_t j = i + 1; j < uses.size() && !paired[i]; ++j) {
                    if (paired[j] || uses[i].Face == uses[j].Face)
                        continue;
                    if (pass == 0 && uses[i].From == uses[j].From)
                        continue;
                    // Both slots are filled together, which keeps the relation mutual.
                    paired[i] = paired[j] = true;
                    adjacency[size_t(uses[i].Face) * 3 + uses[i].Edge] = uses[j].Face;
                    adjacency[size_t(uses[j].Face) * 3 + uses[j].Edge] = uses[i].Face;
                }
    }
    return adjacency;
}

} // namespace d3d
