#include "shadow_lod.h"

#include "global_math.h"

#include "d3d/d3dx_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

namespace engine {

using namespace d3d;

namespace {

struct TCoarseMesh {
    std::vector<D3DXVECTOR3> Positions;
    std::vector<uint16_t> Indices;
};

// The faces over merged corners: collapsed ones dropped, a face kept once, and with
// DropBackToBack faces over the same three corners in both windings (a sliver with no inside)
// dropped altogether.
std::vector<uint16_t> MergedFaces(const std::vector<uint16_t>& Indices, const std::vector<uint32_t>& Group,
                                  bool DropBackToBack) {
    std::map<std::array<uint32_t, 3>, int> windings; // sorted corners -> 1 one way, 2 the other, 3 both
    std::vector<std::array<uint32_t, 3>> faces;
    for (size_t f = 0; f + 2 < Indices.size(); f += 3) {
        std::array<uint32_t, 3> c{Group[Indices[f]], Group[Indices[f + 1]], Group[Indices[f + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
            continue;
        // Rotated to start at the smallest corner: one winding gives ascending second and third.
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        std::array<uint32_t, 3> key = c;
        const int winding = c[1] < c[2] ? 1 : 2;
        if (winding == 2)
            std::swap(key[1], key[2]);
        int& seen = windings[key];
        if (seen == 0)
            faces.push_back(c);
        seen |= winding;
    }
    std::vector<uint16_t> out;
    for (const auto& c : faces) {
        std::array<uint32_t, 3> key = c;
        if (key[1] > key[2])
            std::swap(key[1], key[2]);
        if (!DropBackToBack || windings[key] != 3)
            out.insert(out.end(), {uint16_t(c[0]), uint16_t(c[1]), uint16_t(c[2])});
    }
    return out;
}

std::vector<D3DXVECTOR3> PositionsOf(const uint8_t* Vertices, uint32_t Stride, uint32_t VertexCount) {
    std::vector<D3DXVECTOR3> positions(VertexCount);
    for (uint32_t v = 0; v < VertexCount; ++v)
        std::memcpy(&positions[v], Vertices + size_t(Stride) * v, sizeof(D3DXVECTOR3));
    return positions;
}

// Two points in one cell lie at most this many cell sizes apart.
constexpr float kCellDiagonal = 1.7320508f;

// A grid of Cells cells along the longest side of the box around Positions; Size 0 for a
// box without extent.
struct TGrid {
    D3DXVECTOR3 Low{0, 0, 0};
    float Size = 0;

    TGrid(const std::vector<D3DXVECTOR3>& Positions, uint32_t Cells) {
        if (Positions.empty())
            return;
        D3DXVECTOR3 high = Positions[0];
        Low = Positions[0];
        for (const D3DXVECTOR3& p : Positions)
            ExtendBox(Low, high, p);
        const float longest = std::max({high.x - Low.x, high.y - Low.y, high.z - Low.z});
        if (longest > 0)
            Size = longest / float(Cells);
    }
    uint64_t CellOf(const D3DXVECTOR3& P) const {
        const auto at = [this](float p, float origin) {
            return uint64_t(std::min<float>((p - origin) / Size, 0xFFFFF));
        };
        return at(P.x, Low.x) << 42 | at(P.y, Low.y) << 21 | at(P.z, Low.z);
    }
};

// The vertices grouped by the cell of a grid of Cells cells along the longest side of their
// box that each falls into: Group[v] per vertex, and per group the sum of its positions and
// its size. False for a box without extent.
struct TGridGroups {
    std::vector<uint32_t> Group, Count;
    std::vector<D3DXVECTOR3> Sum;
};

bool GroupOnGrid(const std::vector<D3DXVECTOR3>& Positions, uint32_t Cells, TGridGroups& Out) {
    const TGrid grid(Positions, Cells);
    if (!(grid.Size > 0))
        return false;
    std::unordered_map<uint64_t, uint32_t> groupOfCell;
    Out.Group.resize(Positions.size());
    for (uint32_t v = 0; v < Positions.size(); ++v) {
        const auto [found, made] = groupOfCell.emplace(grid.CellOf(Positions[v]), uint32_t(Out.Sum.size()));
        if (made) {
            Out.Sum.push_back({0, 0, 0});
            Out.Count.push_back(0);
        }
        Out.Group[v] = found->second;
        Out.Sum[found->second] += Positions[v];
        ++Out.Count[found->second];
    }
    return true;
}

bool Coarsen(const uint8_t* Vertices, uint32_t Stride, uint32_t VertexCount, const uint16_t* Indices,
             uint32_t IndexCount, uint32_t Cells, TCoarseMesh& Out) {
    TGridGroups groups;
    if (!GroupOnGrid(PositionsOf(Vertices, Stride, VertexCount), Cells, groups))
        return false;
    Out.Indices = MergedFaces(std::vector<uint16_t>(Indices, Indices + IndexCount), groups.Group, true);
    if (Out.Indices.empty() || Out.Indices.size() >= IndexCount)
        return false;
    Out.Positions.resize(groups.Sum.size());
    for (size_t g = 0; g < groups.Sum.size(); ++g)
        Out.Positions[g] = groups.Sum[g] * (1.0f / float(groups.Count[g]));
    return true;
}

} // namespace

bool CoarsenShadowMesh(ID3DXMesh*& Mesh, uint32_t Cells) {
    if (!Mesh || Cells == 0 || (Mesh->GetOptions() & D3DXMESH_32BIT) != 0 || Mesh->GetNumVertices() == 0)
        return false;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (FAILED(Mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices)))
        return false;
    TCoarseMesh coarse;
    bool made = false;
    if (SUCCEEDED(Mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices))) {
        made = Coarsen(static_cast<const uint8_t*>(vertices), Mesh->GetNumBytesPerVertex(),
                       Mesh->GetNumVertices(), static_cast<const uint16_t*>(indices), Mesh->GetNumFaces() * 3,
                       Cells, coarse);
        Mesh->UnlockIndexBuffer();
    }
    Mesh->UnlockVertexBuffer();
    IDirect3DDevice9* device = nullptr;
    if (!made || FAILED(Mesh->GetDevice(&device)))
        return false;
    ID3DXMesh* out = nullptr;
    const HRESULT created =
        D3DXCreateMeshFVF(DWORD(coarse.Indices.size() / 3), DWORD(coarse.Positions.size()), D3DXMESH_MANAGED,
                          D3DFVF_XYZ, device, &out);
    device->Release();
    if (FAILED(created))
        return false;
    void* v = nullptr;
    void* i = nullptr;
    if (FAILED(out->LockVertexBuffer(0, &v)) || FAILED(out->LockIndexBuffer(0, &i))) {
        if (v)
            out->UnlockVertexBuffer();
        out->Release();
        return false;
    }
    std::memcpy(v, coarse.Positions.data(), coarse.Positions.size() * sizeof(D3DXVECTOR3));
    std::memcpy(i, coarse.Indices.data(), coarse.Indices.size() * sizeof(uint16_t));
    out->UnlockIndexBuffer();
    out->UnlockVertexBuffer();
    Mesh->Release();
    Mesh = out;
    return true;
}

std::vector<uint16_t> CoarseFaces(const std::vector<const void*>& Poses, uint32_t Stride,
                                  uint32_t VertexCount, const uint16_t* Indices, uint32_t FaceCount,
                                  uint32_t Cells) {
    const bool inRange = Indices && std::all_of(Indices, Indices + size_t(FaceCount) * 3,
                                                [VertexCount](uint16_t i) { return i < VertexCount; });
    if (!inRange || Cells == 0 || Poses.empty() || VertexCount == 0)
        return {};
    // Vertices are grouped by the grid of the first pose that has an extent; one stays with
    // its group's first vertex only where every pose keeps it within a cell's diagonal of
    // that pose's grid from it. (Grids laid over each pose's own box would part most groups at some cell
    // border in some frame.) The vertices parted from their group are grouped again among
    // themselves, so that corners at one place in every pose always meet.
    std::vector<std::vector<D3DXVECTOR3>> positions;
    for (const void* pose : Poses) {
        if (!pose)
            return {};
        positions.push_back(PositionsOf(static_cast<const uint8_t*>(pose), Stride, VertexCount));
    }
    std::vector<TGrid> grids;
    for (const std::vector<D3DXVECTOR3>& pose : positions)
        grids.emplace_back(pose, Cells);
    const auto spread = std::find_if(grids.begin(), grids.end(), [](const TGrid& g) { return g.Size > 0; });
    if (spread == grids.end())
        return {}; // every pose at one point
    const std::vector<D3DXVECTOR3>& gridPose = positions[size_t(spread - grids.begin())];
    std::vector<uint32_t> group(VertexCount), pending(VertexCount);
    for (uint32_t v = 0; v < VertexCount; ++v)
        pending[v] = v;
    while (!pending.empty()) {
        std::unordered_map<uint64_t, uint32_t> firstInCell;
        for (const uint32_t v : pending)
            group[v] = firstInCell.emplace(spread->CellOf(gridPose[v]), v).first->second;
        std::vector<uint32_t> parted;
        for (const uint32_t v : pending)
            for (size_t p = 0; p < positions.size() && group[v] != v; ++p)
                if (Vec3Length(positions[p][v] - positions[p][group[v]]) > grids[p].Size * kCellDiagonal) {
                    parted.push_back(v);
                    break;
                }
        pending = std::move(parted);
    }
    // Each group stands at its first vertex: the faces then index the mesh's own vertices.
    return MergedFaces(std::vector<uint16_t>(Indices, Indices + size_t(FaceCount) * 3), group, false);
}

TShadowEdges CoarseShadowEdges(const std::vector<const void*>& Poses, uint32_t Stride, uint32_t VertexCount,
                               const uint16_t* Indices, uint32_t FaceCount, uint32_t Cells) {
    const std::vector<uint16_t> faces = CoarseFaces(Poses, Stride, VertexCount, Indices, FaceCount, Cells);
    if (faces.empty())
        return TShadowEdges(Indices, FaceCount);
    return TShadowEdges(faces.data(), uint32_t(faces.size() / 3));
}

} // namespace engine
