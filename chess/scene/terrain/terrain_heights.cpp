// Geometric questions about the terrain: heights, normals, ray hits, and its physics mesh.
#include "d3d_terrain.h"

#include "d3d/d3dx_mesh.h"
#include "engine/engine.h"
#include "engine/global_math.h"
#include "os/log.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace scene {

using engine::Engine;
using engine::Vec3Normalize;

namespace {

constexpr float kBorderInset = 0.001f;
constexpr int32_t kTriMeshLimit = 65536;

float AngleBetween(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    // Expects unit vectors. Rounding can push their dot product just past 1, where acos would
    // return NaN.
    return std::acos(std::clamp(engine::Vec3Dot(A, B), -1.0f, 1.0f));
}

// Pulls a coordinate that lies on (within the inset of) the grid's edge into the grid.
float Inset(float V, float Min, float Max) {
    // On a grid from 0 to 80, 0 becomes 0.001 and 80 becomes 79.999, while 40 stays as it is.
    if (V - Min < kBorderInset)
        return V + kBorderInset;
    if (Max - V < kBorderInset)
        return V - kBorderInset;
    return V;
}

} // namespace

bool TD3DTerrain::ContainsPoint(float X, float Z) {
    return Position.x <= X && X <= Position.x + ExtentX && Position.z <= Z && Z <= Position.z + ExtentZ;
}

bool TD3DTerrain::OverGrid(float X, float Z) const {
    // Only Position is subtracted, so rotation and scale play no part in this test or in the
    // height queries built on it. The edges count as inside.
    const float dx = X - Position.x, dz = Z - Position.z;
    return !Cells.empty() && dx >= LocalBox.Min.x && dz >= LocalBox.Min.z && dx <= LocalBox.Max.x &&
           dz <= LocalBox.Max.z;
}

bool TD3DTerrain::LowestGround(float& Height, float MinX, float MinZ, float MaxX, float MaxZ) const {
    float highest = 0;
    return GroundRange(Height, highest, MinX, MinZ, MaxX, MaxZ);
}

bool TD3DTerrain::GroundRange(float& Lowest, float& Highest, float MinX, float MinZ, float MaxX,
                              float MaxZ) const {
    // Written as a negated comparison so that NaN bounds fail too. Two opposite corners over the
    // grid are enough, because the rectangle is parallel to its axes.
    if (!(MinX <= MaxX && MinZ <= MaxZ) || !OverGrid(MinX, MinZ) || !OverGrid(MaxX, MaxZ))
        return false;
    const TPos a = CellAt(MinX, MinZ), b = CellAt(MaxX, MaxZ);
    // Whole cell boxes are merged, so the range may be wider than the ground strictly inside the
    // rectangle. Starting from a real cell rather than 0 keeps ground that lies entirely above 0
    // from being reported as reaching down to it.
    const TBoundBox& first = CellOf(a).LocalBox;
    float lowest = first.Min.y, highest = first.Max.y;
    // CellAt counts rows against Z, so the corner with the smaller Z has the larger row; hence the
    // min and max.
    for (int32_t x = std::min(a.X, b.X); x <= std::max(a.X, b.X); ++x)
        for (int32_t y = std::min(a.Y, b.Y); y <= std::max(a.Y, b.Y); ++y) {
            const TBoundBox& cell = CellOf(TPos{x, y}).LocalBox;
            lowest = std::min(lowest, cell.Min.y);
            highest = std::max(highest, cell.Max.y);
        }
    Lowest = lowest + Position.y;
    Highest = highest + Position.y;
    return true;
}

// Finds the triangle under the point as seen from above and solves its plane for y. Whenever it
// returns false, Height is left unchanged, which CellPoint relies on.
bool TD3DTerrain::GetHeight(float& Height, float X, float Z) {
    const float dx = X - Position.x, dz = Z - Position.z;
    if (!OverGrid(X, Z))
        return false;
    // A cell owns six consecutive indices from FirstIndex: three for its first triangle, three for
    // its second.
    size_t k = size_t(CellOf(CellAt(X, Z)).FirstIndex);
    auto vertex = [&](size_t n) { return Vertices[Indices[n]].Position; };
    // In the first triangle when the angles seen from the point add up to a full turn, or
    // when the point is one of its corners (which sees no angle).
    D3DXVECTOR3 d[3];
    bool onCorner = false;
    for (size_t n = 0; n < 3; ++n) {
        const D3DXVECTOR3 v = vertex(k + n);
        const D3DXVECTOR3 towards(v.x - dx, 0, v.z - dz);
        onCorner = onCorner || (towards.x == 0 && towards.z == 0);
        d[n] = Vec3Normalize(towards);
    }
    // From inside a triangle the three angles add up to 2 pi, about 6.283, which passes the
    // tolerance. From outside they add up to less: 100, 60 and 40 degrees make 3.49, so the second
    // triangle is taken.
    const float sum = AngleBetween(d[0], d[1]) + AngleBetween(d[1], d[2]) + AngleBetween(d[0], d[2]);
    if (!onCorner && std::fabs(sum - 6.28f) >= 0.01f)
        k += 3;
    const D3DXVECTOR3 v0 = vertex(k), v1 = vertex(k + 1), v2 = vertex(k + 2);
    const D3DXVECTOR3 n = engine::Vec3Cross(v1 - v0, v2 - v0);
    // A degenerate triangle has no plane to stand on.
    if (n.y == 0)
        return false;
    const float d0 = -engine::Vec3Dot(n, v0);
    // Solves n.p + d0 = 0 for y, then goes from local to world height. For corners (0,2,0),
    // (0,2,10) and (10,4,0), n is (-20,100,0) and d0 is -200, so at dx 5 the local height is 3.
    // The sign of n cancels out, so winding does not matter.
    Height = -(n.x * dx + n.z * dz + d0) / n.y + Position.y;
    return true;
}

D3DXVECTOR3 TD3DTerrain::PointOnSurface(const D3DXVECTOR3& P) {
    float height = 0;
    // Where there is no ground the answer is the origin, not P; a caller that must tell the cases
    // apart should use GetHeight.
    return GetHeight(height, P.x, P.z) ? D3DXVECTOR3(P.x, height, P.z) : D3DXVECTOR3(0, 0, 0);
}

void TD3DTerrain::GetCellTriangles(D3DXVECTOR3& Normal, float X, float Z) const {
    // Unlike GetHeight, a point beyond the edge is not refused: CellAt moves it to the nearest
    // border cell. Normal stays untouched if the grid has no cells.
    const TPos cell = CellAt(X, Z);
    if (!InGrid(cell))
        return;
    const size_t k = size_t(CellOf(cell).FirstIndex);
    auto flat = [&](size_t n) {
        const D3DXVECTOR3& p = Vertices[Indices[k + n]].Position;
        return D3DXVECTOR3(p.x, 0, p.z);
    };
    auto normal = [&](size_t n) { return Vertices[Indices[k + n]].Normal; };
    const D3DXVECTOR3 p(X - Position.x, 0, Z - Position.z);
    const size_t first = engine::PointInTriangle(p, flat(0), flat(1), flat(2)) ? 0 : 3;
    // This is the average of the three vertex normals, not the normal of the triangle's plane.
    Normal = Vec3Normalize((normal(first) + normal(first + 1) + normal(first + 2)) * 0.33333334f);
}

bool TD3DTerrain::IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& Distance,
                               D3DXVECTOR3& HitPoint, int32_t& CellX, int32_t& CellY) {
    // -1 means no hit so far and is also what the caller gets on a miss, when HitPoint and the
    // cell are left unwritten.
    Distance = -1;
    if (!Visible || !Pickable)
        return false;
    D3DXVECTOR3 from, dir;
    // The ray is brought into object space once, so the corners of the cells can be tested as
    // stored.
    RayToObject(From, To, from, dir);
    for (int32_t i = 0; i < CellsX; ++i)
        for (int32_t row = 0; row < CellsZ; ++row) {
            const auto& c = Cells[size_t(i)][size_t(row)].Corners;
            const D3DXVECTOR3* triangles[2][3] = {{&c[0].Position, &c[1].Position, &c[2].Position},
                                                  {&c[1].Position, &c[2].Position, &c[3].Position}};
            for (const auto& t : triangles) {
                float u = 0, v = 0, dist = 0;
                // The nearest hit over the whole grid wins, so the search cannot stop at the first
                // one.
                if (d3d::D3DXIntersectTri(t[0], t[1], t[2], &from, &dir, &u, &v, &dist) &&
                    (Distance == -1 || dist < Distance)) {
                    Distance = dist;
                    CellX = i;
                    CellY = row;
                }
            }
        }
    if (Distance == -1)
        return false;
    HitPoint = from + dir * Distance;
    TransformPoint(HitPoint);
    // Up to here Distance counted in lengths of dir in object space; it is measured again between
    // world points so that it is valid for the caller.
    Distance = engine::Vec3Length(HitPoint - From);
    return true;
}

bool TD3DTerrain::IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float&, float&,
                               float& Distance, D3DXVECTOR3& HitPoint, int32_t& CellOuter,
                               int32_t& CellInner) {
    // The two unnamed floats are never written, so the caller's values for them stay as they were.
    return IntersectRay(From, To, Distance, HitPoint, CellOuter, CellInner);
}

void TD3DTerrain::CreateTriMeshGeom() {
    if (!Engine || !Engine->PhysicsWorld || !Engine->PhysicsSpace)
        return;
    if (VertexCount <= 0 || VertexCount >= kTriMeshLimit || IndexCount >= kTriMeshLimit) {
        os::Log("Terrain: no physics mesh for " + std::to_string(VertexCount) + " vertices and " +
                std::to_string(IndexCount) + " indices (the limit is 65535 of each)");
        return;
    }
    // ODE keeps pointers to the vertex and index arrays instead of copying them, so the old geom
    // must go before they are refilled, and they must stay unchanged while the new one lives. The
    // early returns above leave an existing geom in place.
    DestroyGeom();
    GeomDebugIndex = -1;
    TriVertexCount = VertexCount;
    TriIndexCount = IndexCount;
    // Four floats per vertex, the last one unused, matching the stride given to ODE below. The
    // loop relies on VertexCount being the size of Vertices.
    TriVertices.assign(size_t(VertexCount) * 4, 0.0f);
    TriMeshNormals.assign(size_t(VertexCount) * 4, 0.0f);
    for (size_t k = 0; k < Vertices.size(); ++k) {
        const TTerrainVertex& v = Vertices[k];
        float* out = &TriVertices[k * 4];
        out[0] = Inset(v.Position.x, LocalBox.Min.x, LocalBox.Max.x);
        out[1] = v.Position.y;
        out[2] = Inset(v.Position.z, LocalBox.Min.z, LocalBox.Max.z);
        std::copy(&v.Normal.x, &v.Normal.x + 3, &TriMeshNormals[k * 4]);
    }
    TriIndices.assign(Indices.begin(), Indices.end());
    TriMeshData = dGeomTriMeshDataCreate();
    dGeomTriMeshDataBuildSingle(TriMeshData, TriVertices.data(), 4 * sizeof(float), TriVertexCount,
                                TriIndices.data(), TriIndexCount, 3 * sizeof(uint32_t));
    Geom = dCreateTriMesh(Engine->PhysicsSpace, TriMeshData, nullptr, nullptr, nullptr);
    // Lets collision code get from the geom back to this terrain's Info, which must therefore
    // outlive the geom.
    dGeomSetData(Geom, &Info);
}

} // namespace scene
