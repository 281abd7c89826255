/*
 * Builds the meshes of the simple shapes and places unit-sized objects over boxes and spheres.
 * Each constructor sets the placement, creates the mesh and then calls SetColor, which also
 * converts it to the layout TSimpleObj draws. Without a device the objects still exist, but with
 * no mesh. The grid also keeps its vertices and indices in memory, apart from the mesh.
 */
#include "simple_shapes.h"

#include "os/log.h"
#include "scene/scene_device.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace scene {
namespace {

using namespace d3d;

constexpr DWORD kGridFVF = 0x152; // XYZ | NORMAL | DIFFUSE | TEX1
constexpr int64_t kMaxGridVertices = 65536;

} // namespace

TSObjCube::TSObjCube(int32_t Index, const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                     const D3DXVECTOR3& Scale, D3DCOLOR Colour)
    : TSimpleObj(Index) {
    SetPosition(Position);
    SetRotation(Rotation);
    SetScale(Scale);
    if (IDirect3DDevice9* device = Device())
        D3DXCreateBox(device, 1, 1, 1, &Mesh, nullptr);
    SetColor(Colour);
    ComputeBounds();
}

TSObjSphere::TSObjSphere(int32_t Index, const D3DXVECTOR3& Position, float Scale, D3DCOLOR Colour,
                         int32_t Slices, int32_t Stacks)
    : TSimpleObj(Index), Slices(Slices), Stacks(Stacks) {
    SetPosition(Position);
    SetUniformScale(Scale);
    // The radius of 0.5 gives a diameter of 1, so the scale is the diameter. Fewer than 2 slices
    // or stacks are raised to 2 for the mesh, while the fields keep the requested numbers.
    if (IDirect3DDevice9* device = Device())
        D3DXCreateSphere(device, 0.5f, UINT(std::max(Slices, 2)), UINT(std::max(Stacks, 2)), &Mesh, nullptr);
    // Mapping comes before SetColor: its vertices hold the colour at byte 24, and the conversion
    // moves it to byte 12, where SetColor writes.
    MapTexture();
    SetColor(Colour);
    ComputeBounds();
}

void TSObjSphere::MapTexture() {
    ID3DXMesh* mapped = nullptr;
    if (!Mesh || FAILED(Mesh->CloneMeshFVF(D3DXMESH_MANAGED, kGridFVF, Device(), &mapped)))
        return;
    void* data = nullptr;
    if (SUCCEEDED(mapped->LockVertexBuffer(0, &data))) {
        auto* vertices = static_cast<TVertexNormColTex*>(data);
        for (DWORD i = 0; i < mapped->GetNumVertices(); ++i) {
            TVertexNormColTex& v = vertices[i];
            const float length = D3DXVec3Length(&v.Position);
            // A vertex at x = 0.5, z = 0 gets u = 0.25. At the top v is 0, at the equator 0.5 and
            // at the bottom 1.
            v.U = std::atan2(v.Position.x, v.Position.z) / (2 * std::numbers::pi_v<float>);
            // Rounding can push the ratio just past 1, where acos gives no number, hence the
            // clamp; a zero length would divide by zero.
            v.V = length > 0
                      ? std::acos(std::clamp(v.Position.y / length, -1.0f, 1.0f)) / std::numbers::pi_v<float>
                      : 0;
        }
        mapped->UnlockVertexBuffer();
    }
    ReplaceMesh(mapped);
}

TSObjGrid::TSObjGrid(int32_t Index, const D3DXVECTOR3& Position, int32_t CellsZ, int32_t CellsX, float SizeX,
                     float SizeZ, D3DCOLOR Colour)
    : TSimpleObj(Index), CellsZ(CellsZ), CellsX(CellsX) {
    CastShadow = false;
    SetPosition(Position);
    BuildGrid(SizeX, SizeZ);
    SetColor(Colour);
}

void TSObjGrid::BuildGrid(float SizeX, float SizeZ) {
    VertexCount = IndexCount = 0;
    Vertices.clear();
    Indices.clear();
    // Counted in 64 bits so that huge cell counts cannot overflow. 255 x 255 cells make exactly
    // 65536 vertices and pass; 256 x 255 make 65792 and are refused.
    const int64_t vertices = (int64_t(CellsX) + 1) * (int64_t(CellsZ) + 1);
    if (CellsX < 1 || CellsZ < 1 || vertices > kMaxGridVertices) {
        os::Log("Grid of " + std::to_string(CellsX) + " x " + std::to_string(CellsZ) +
                " cells refused: 1 to 65536 vertices");
        return;
    }
    // Vertices lie in rows along z, w to a row. With SizeX 10 and 4 cells in x, the rows stand at
    // x = -5, -2.5, 0, 2.5 and 5.
    const int32_t w = CellsZ + 1;
    for (int32_t r = 0; r <= CellsX; ++r)
        for (int32_t c = 0; c <= CellsZ; ++c) {
            const float fr = float(r) / float(CellsX), fc = float(c) / float(CellsZ);
            Vertices.push_back({D3DXVECTOR3(SizeX * fr - SizeX / 2, 0, SizeZ * fc - SizeZ / 2),
                                D3DXVECTOR3(0, 0, 1), 0, 0.5f * fr, 0.5f * fc});
        }
    for (int32_t r = 0; r < CellsX; ++r)
        for (int32_t c = 0; c < CellsZ; ++c) {
            // In a 2 x 2 grid w is 3, so the first cell has a = 0 and below = 3 and gives the
            // triangles 1, 3, 0 and 1, 4, 3.
            const uint32_t a = uint32_t(r * w + c), below = uint32_t((r + 1) * w + c);
            Indices.insert(Indices.end(), {a + 1, below, a, a + 1, below + 1, below});
        }
    VertexCount = int32_t(Vertices.size());
    IndexCount = int32_t(Indices.size());

    IDirect3DDevice9* device = Device();
    if (!device || FAILED(D3DXCreateMeshFVF(DWORD(IndexCount / 3), DWORD(VertexCount), D3DXMESH_MANAGED,
                                            kGridFVF, device, &Mesh)))
        return;
    void* data = nullptr;
    if (SUCCEEDED(Mesh->LockIndexBuffer(0, &data))) {
        auto* indices = static_cast<uint16_t*>(data);
        for (size_t i = 0; i < Indices.size(); ++i)
            indices[i] = uint16_t(Indices[i]);
        Mesh->UnlockIndexBuffer();
    }
    if (SUCCEEDED(Mesh->LockVertexBuffer(0, &data))) {
        std::memcpy(data, Vertices.data(), Vertices.size() * sizeof(TVertexNormColTex));
        Mesh->UnlockVertexBuffer();
    }
    ComputeBounds();
}

void PlaceSimpleObj(engine::TSimpleObj* Obj, const D3DXVECTOR3& Centre, float Size) {
    if (!Obj)
        return;
    Obj->Scale = D3DXVECTOR3(Size, Size, Size);
    Obj->Position = Centre;
    // The fields are written directly, so the matrix has to be rebuilt here.
    Obj->UpdateMatrix();
}

void FitSimpleObjToBox(engine::TSimpleObj* Obj, const D3DXVECTOR3& Min, const D3DXVECTOR3& Max) {
    if (!Obj)
        return;
    const D3DXVECTOR3 size = Max - Min;
    Obj->Scale = size;
    // A box from (0, 0, 0) to (2, 4, 6) gives scale (2, 4, 6) and position (1, 2, 3).
    Obj->Position = Min + size * 0.5f;
    Obj->UpdateMatrix();
}

void FitSimpleObjToBoxRec(engine::TSimpleObj* Obj, const engine::TBoundBox& Box) {
    FitSimpleObjToBox(Obj, Box.Min, Box.Max);
}

} // namespace scene
