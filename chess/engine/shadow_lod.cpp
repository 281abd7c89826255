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

// The faces over merged corners: collapsed ones dropped, a face kept once, and faces over
// the same three corners in both windings (a sliver with no inside) dropped altogether.
std::vector<uint16_t> MergedFaces(const std::vector<uint16_t>& Indices, const std::vector<uint32_t>& Group) {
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
        if (windings[key] != 3)
            out.insert(out.end(), {uint16_t(c[0]), uint16_t(c[1]), uint16_t(c[2])});
    }
    return out;
}

bool Coarsen(const uint8_t* Vertices, uint32_t Stride, uint32_t VertexCount, const uint16_t* Indices,
             uint32_t IndexCount, uint32_t Cells, TCoarseMesh& Out) {
    std::vector<D3DXVECTOR3> positions(VertexCount);
    for (uint32_t v = 0; v < VertexCount; ++v)
        std::memcpy(&positions[v], Vertices + size_t(Stride) * v, sizeof(D3DXVECTOR3));
    D3DXVECTOR3 low = positions[0], high = positions[0];
    for (const D3DXVECTOR3& p : positions)
        ExtendBox(low, high, p);
    const float longest = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    if (!(longest > 0))
        return false;
    const float cell = longest / float(Cells);
    std::unordered_map<uint64_t, uint32_t> groupOfCell;
    std::vector<uint32_t> group(VertexCount);
    std::vector<D3DXVECTOR3> sums;
    std::vector<uint32_t> counts;
    for (uint32_t v = 0; v < VertexCount; ++v) {
        const auto at = [&](float p, float origin) {
            return uint64_t(std::min<float>((p - origin) / cell, 0xFFFFF));
        };
        const uint64_t key =
            at(positions[v].x, low.x) << 42 | at(positions[v].y, low.y) << 21 | at(positions[v].z, low.z);
        const auto [found, made] = groupOfCell.emplace(key, uint32_t(sums.size()));
        if (made) {
            sums.push_back({0, 0, 0});
            counts.push_back(0);
        }
        group[v] = found->second;
        sums[found->second] += positions[v];
        ++counts[found->second];
    }
    Out.Indices = MergedFaces(std::vector<uint16_t>(Indices, Indices + IndexCount), group);
    if (Out.Indices.empty() || Out.Indices.size() >= IndexCount)
        return false;
    Out.Positions.resize(sums.size());
    for (size_t g = 0; g < sums.size(); ++g)
        Out.Positions[g] = sums[g] * (1.0f / float(counts[g]));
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

} // namespace engine
