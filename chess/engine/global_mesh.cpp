// Tangent frames, optimisation, ray tests and scaling of meshes.
#include "global_mesh.h"

#include "global_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

using d3d::DWORD;
using d3d::FAILED;
using d3d::ID3DXMesh;
using d3d::SUCCEEDED;

namespace {

// Vertex data is raw bytes at an arbitrary stride, so values are copied out rather than read
// through a cast pointer, which could break alignment or aliasing rules.
D3DXVECTOR3 ReadVector(const uint8_t* at) {
    D3DXVECTOR3 v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

float ReadFloat(const uint8_t* at) {
    float f;
    std::memcpy(&f, at, sizeof(f));
    return f;
}

// Replaces Mesh by Other when the step made a new mesh.
void TakeResult(ID3DXMesh*& Mesh, ID3DXMesh* Other) {
    // Mesh holds one reference, which passes from the old mesh to the new one. Since the old mesh
    // is released, plain copies of the old pointer must not be used afterwards. A null Other
    // leaves Mesh alone.
    if (Other && Other != Mesh) {
        Mesh->Release();
        Mesh = Other;
    } else if (Other) {
        Other->Release(); // the same mesh handed back with a reference of its own
    }
}

// The tangent's four floats end at byte 36 + 16 = 52, the shortest stride ComputeTangents will
// write to.
constexpr uint32_t kTangentEnd = TangentVertexTangentOffset + 4 * sizeof(float);

} // namespace

// Each edge is a mix of T and B weighted by its texture differences, and the 2x2 system is solved
// for both. Edges and differences are normalised first, so only their directions count. With edges
// along x and y and texture steps (1, 0) and (0, 1), Det is 1, T is (1, 0, 0) and B is (0, 1, 0);
// for Normal (0, 0, 1) W is +1. Mirroring the first step to (-1, 0) turns T into (-1, 0, 0) and W
// into -1.
void TriangleTangent(const D3DXVECTOR3& P0, const D3DXVECTOR3& P1, const D3DXVECTOR3& P2, float U0, float V0,
                     float U1, float V1, float U2, float V2, const D3DXVECTOR3& Normal, float Tangent[4]) {
    const D3DXVECTOR3 E1 = Vec3Normalize(Vec3Sub(P1, P0));
    const D3DXVECTOR3 E2 = Vec3Normalize(Vec3Sub(P2, P0));
    D3DXVECTOR2 d1(U1 - U0, V1 - V0), d2(U2 - U0, V2 - V0);
    d3d::D3DXVec2Normalize(&d1, &d1);
    d3d::D3DXVec2Normalize(&d2, &d2);
    const float Det = d1.x * d2.y - d1.y * d2.x;
    // These axes remain when the texture directions are parallel or one is zero: Det is then near
    // 0 and dividing by it would give huge or infinite values.
    D3DXVECTOR3 T(1, 0, 0), B(0, 1, 0);
    if (std::fabs(Det) >= 1e-9f) {
        const float R = 1.0f / Det;
        T = Vec3Normalize(Vec3Scale(Vec3Sub(Vec3Scale(E1, d2.y), Vec3Scale(E2, d1.y)), R));
        B = Vec3Normalize(Vec3Scale(Vec3Sub(Vec3Scale(E2, d1.x), Vec3Scale(E1, d2.x)), R));
    }
    Tangent[0] = T.x;
    Tangent[1] = T.y;
    Tangent[2] = T.z;
    // W records whether Normal x T points along B or against it, so B's direction can be recovered
    // from the normal and tangent even where the texture is mirrored.
    Tangent[3] = Vec3Dot(Vec3Cross(Normal, T), B) >= 0 ? 1.0f : -1.0f;
}

bool ComputeTangents(void* VertexData, const void* IndexData, uint32_t VertexCount, uint32_t IndexCount,
                     uint32_t Stride, TVectorarray* Tangents, TVectorarray* Normals, TVectorarray* Binormals,
                     bool Indices16) {
    const bool arrays = Tangents && Normals && Binormals;
    // Resizing comes before the early returns, so the arrays have VertexCount entries even when no
    // triangle is processed.
    if (arrays) {
        Tangents->resize(VertexCount);
        Normals->resize(VertexCount);
        Binormals->resize(VertexCount);
    }
    if (!VertexData || !IndexData || Stride < kTangentEnd)
        return true; // no room for a tangent in the vertex: nothing to write
    auto* vertices = static_cast<uint8_t*>(VertexData);
    auto indexAt = [&](uint32_t i) -> uint32_t {
        if (Indices16)
            return static_cast<const uint16_t*>(IndexData)[i];
        return static_cast<const uint32_t*>(IndexData)[i];
    };
    // One or two indices left over at the end form no triangle and are ignored.
    for (uint32_t first = 0; first + 3 <= IndexCount; first += 3) {
        uint32_t corner[3];
        // All three indices are checked before the triangle touches a vertex, so a bad one leaves
        // no half-written triangle. Triangles already processed keep their tangents.
        for (int k = 0; k < 3; ++k) {
            corner[k] = indexAt(first + k);
            if (corner[k] >= VertexCount)
                return true; // the pass ends at the first bad index
        }
        uint8_t* v[3];
        D3DXVECTOR3 P[3], N[3];
        for (int k = 0; k < 3; ++k) {
            // Widening to size_t before multiplying keeps large buffers from overflowing 32 bits.
            v[k] = vertices + size_t(Stride) * corner[k];
            P[k] = ReadVector(v[k]);
            N[k] = ReadVector(v[k] + 12);
        }
        // The average is not renormalised because TriangleTangent uses only the sign it produces.
        const D3DXVECTOR3 Navg = Vec3Scale(Vec3Add(Vec3Add(N[0], N[1]), N[2]), 0.33333334f);
        float T[4];
        TriangleTangent(P[0], P[1], P[2], ReadFloat(v[0] + 28), ReadFloat(v[0] + 32), ReadFloat(v[1] + 28),
                        ReadFloat(v[1] + 32), ReadFloat(v[2] + 28), ReadFloat(v[2] + 32), Navg, T);
        for (int k = 0; k < 3; ++k)
            std::memcpy(v[k] + TangentVertexTangentOffset, T, sizeof(T));
        if (arrays) {
            const D3DXVECTOR3 tangent(T[0], T[1], T[2]);
            // The first corner's normal serves for the binormal of all three corners, while
            // Normals receives each corner's own.
            const D3DXVECTOR3 binormal = Vec3Cross(tangent, N[0]);
            for (int k = 0; k < 3; ++k) {
                (*Normals)[corner[k]] = N[k];
                (*Tangents)[corner[k]] = tangent;
                (*Binormals)[corner[k]] = binormal;
            }
        }
    }
    return true;
}

bool ComputeMeshTangents(ID3DXMesh* Mesh, TVectorarray& Tangents, TVectorarray& Normals,
                         TVectorarray& Binormals) {
    if (!Mesh)
        return false;
    void* vertices = nullptr;
    void* indices = nullptr;
    // The vertex buffer is locked for writing because the tangents go back into it; the indices
    // are only read.
    if (FAILED(Mesh->LockVertexBuffer(0, &vertices)))
        return false;
    if (FAILED(Mesh->LockIndexBuffer(d3d::D3DLOCK_READONLY, &indices))) {
        // Each exit after a successful lock has to undo it, or the mesh would stay locked for its
        // next user.
        Mesh->UnlockVertexBuffer();
        return false;
    }
    // The index size is the mesh's own: reading 32-bit indices as 16-bit ones would pair
    // the wrong vertices.
    const bool indices16 = !(Mesh->GetOptions() & d3d::D3DXMESH_32BIT);
    const bool result =
        ComputeTangents(vertices, indices, Mesh->GetNumVertices(), 3 * Mesh->GetNumFaces(),
                        Mesh->GetNumBytesPerVertex(), &Tangents, &Normals, &Binormals, indices16);
    Mesh->UnlockIndexBuffer();
    Mesh->UnlockVertexBuffer();
    return result;
}

uint32_t SimplifyTarget(uint32_t VertexCount, float Ratio) {
    Ratio = std::clamp(Ratio, 0.1f, 1.0f);
    return uint32_t(std::nearbyint(double(VertexCount) * Ratio));
}

void OptimizeMesh(ID3DXMesh*& Mesh, uint16_t Flags, float Ratio) {
    if (!Mesh)
        return;
    Ratio = std::clamp(Ratio, 0.1f, 1.0f);
    // Adjacency takes three entries per face. A describes the mesh as it came in, B the mesh after
    // cleaning, and B is then carried through the later steps.
    std::vector<DWORD> A(size_t(Mesh->GetNumFaces()) * 3), B(A.size());
    if (FAILED(Mesh->GenerateAdjacency(0, A.data())))
        return;
    ID3DXMesh* cleaned = nullptr;
    if (SUCCEEDED(d3d::D3DXCleanMesh(d3d::D3DXCLEAN_BACKFACING, Mesh, A.data(), &cleaned, B.data(), nullptr)))
        TakeResult(Mesh, cleaned);
    else
        B = A; // the later steps need the adjacency of the mesh as it stands
    // B is both input and output, so it follows the reordered faces and stays valid for welding.
    Mesh->OptimizeInplace(d3d::D3DXMESHOPT_COMPACT | d3d::D3DXMESHOPT_ATTRSORT, B.data(), B.data(), nullptr,
                          nullptr);
    DWORD weld = 0;
    // With both bits set, 4 wins.
    if (Flags & 4)
        weld = d3d::D3DXWELDEPSILONS_WELDALL;
    else if (Flags & 2)
        weld = d3d::D3DXWELDEPSILONS_WELDPARTIALMATCHES;
    if (weld)
        d3d::D3DXWeldVertices(Mesh, weld, nullptr, B.data(), B.data(), nullptr, nullptr);
    // Welding changes which vertices the faces share, so the vertex cache order is worked out only
    // after it.
    Mesh->OptimizeInplace(d3d::D3DXMESHOPT_COMPACT | d3d::D3DXMESHOPT_ATTRSORT | d3d::D3DXMESHOPT_VERTEXCACHE,
                          B.data(), B.data(), nullptr, nullptr);
    if (Ratio < 1) {
        // Simplification starts from newly generated adjacency, sized by the present face count.
        // If that fails, the optimised mesh is kept.
        std::vector<DWORD> fresh(size_t(Mesh->GetNumFaces()) * 3);
        if (FAILED(Mesh->GenerateAdjacency(0, fresh.data())))
            return;
        ID3DXMesh* simplified = nullptr;
        if (SUCCEEDED(d3d::D3DXSimplifyMesh(Mesh, fresh.data(), nullptr, nullptr,
                                            SimplifyTarget(Mesh->GetNumVertices(), Ratio),
                                            d3d::D3DXMESHSIMP_VERTEX, &simplified)))
            TakeResult(Mesh, simplified);
    }
}

// U, V and Distance are meaningful only when the result is 0.
int32_t MeshRayIntersect(ID3DXMesh* Mesh, const D3DXVECTOR3& RayPosition, const D3DXVECTOR3& RayDirection,
                         int32_t& Hit, float& U, float& V, float& Distance) {
    Hit = 0;
    if (!Mesh)
        return -1;
    d3d::BOOL hit = d3d::FALSE;
    if (FAILED(d3d::D3DXIntersect(Mesh, &RayPosition, &RayDirection, &hit, nullptr, &U, &V, &Distance,
                                  nullptr, nullptr)))
        return -1;
    Hit = hit;
    return hit ? 0 : -1;
}

// For a scale of (2, 1, 1) positions double in x while normals halve in x, which keeps them
// perpendicular to the stretched surface.
bool ScaleMesh(ID3DXMesh* Mesh, const D3DXVECTOR3& Scale) {
    if (!Mesh)
        return false;
    D3DXMATRIX S, inverse, Nm;
    d3d::D3DXMatrixScaling(&S, Scale.x, Scale.y, Scale.z);
    const bool normals = (Mesh->GetFVF() & d3d::D3DFVF_NORMAL) != 0;
    // A zero component makes S singular. Nm is then never filled, and the flag keeps the loop from
    // using it.
    const bool invertible = d3d::D3DXMatrixInverse(&inverse, nullptr, &S) != nullptr;
    if (invertible)
        d3d::D3DXMatrixTranspose(&Nm, &inverse);
    void* bytes = nullptr;
    if (FAILED(Mesh->LockVertexBuffer(0, &bytes)))
        return false;
    auto* vertices = static_cast<uint8_t*>(bytes);
    const uint32_t stride = Mesh->GetNumBytesPerVertex();
    for (uint32_t i = 0; i < Mesh->GetNumVertices(); ++i) {
        uint8_t* vertex = vertices + size_t(stride) * i;
        D3DXVECTOR3 p = ReadVector(vertex);
        d3d::D3DXVec3TransformCoord(&p, &p, &S);
        std::memcpy(vertex, &p, sizeof(p));
        // Offset 12 relies on the normal following a position of exactly three floats.
        if (normals && invertible) {
            D3DXVECTOR3 n = ReadVector(vertex + 12);
            d3d::D3DXVec3TransformNormal(&n, &n, &Nm);
            std::memcpy(vertex + 12, &n, sizeof(n));
        }
    }
    Mesh->UnlockVertexBuffer();
    return true;
}

} // namespace engine
