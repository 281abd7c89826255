// Bounds of vertex arrays and ray tests against triangles, meshes, boxes and spheres.
#include "d3dx_buffer.h"
#include "mesh_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace d3d {

namespace {

// stride counts bytes, so the position may sit in a vertex of any layout; memcpy copes with
// addresses not aligned for float.
D3DXVECTOR3 PositionAt(const D3DXVECTOR3* first, DWORD index, DWORD stride) {
    D3DXVECTOR3 p;
    std::memcpy(&p, reinterpret_cast<const uint8_t*>(first) + size_t(index) * stride, sizeof(p));
    return p;
}

} // namespace

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                               D3DXVECTOR3* pMin, D3DXVECTOR3* pMax) {
    if (!pFirstPosition || !pMin || !pMax || NumVertices == 0 || dwStride < sizeof(float) * 3)
        return D3DERR_INVALIDCALL;
    // Vertex 0 seeds both corners; starting from zero would pull the origin into the box.
    D3DXVECTOR3 low = PositionAt(pFirstPosition, 0, dwStride), high = low;
    for (DWORD i = 1; i < NumVertices; ++i) {
        const D3DXVECTOR3 p = PositionAt(pFirstPosition, i, dwStride);
        low = D3DXVECTOR3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = D3DXVECTOR3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    *pMin = low;
    *pMax = high;
    return S_OK;
}

HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                                  D3DXVECTOR3* pCenter, float* pRadius) {
    if (!pFirstPosition || !pCenter || !pRadius || NumVertices == 0 || dwStride < sizeof(float) * 3)
        return D3DERR_INVALIDCALL;
    double sum[3] = {0, 0, 0};
    for (DWORD i = 0; i < NumVertices; ++i) {
        const D3DXVECTOR3 p = PositionAt(pFirstPosition, i, dwStride);
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
    }
    const D3DXVECTOR3 center(float(sum[0] / NumVertices), float(sum[1] / NumVertices),
                             float(sum[2] / NumVertices));
    // The centre is the average of the vertices, so the sphere need not be the smallest: x values
    // 0, 0 and 3 give centre 1 and radius 2, where 1.5 would do. The radius takes a second pass
    // because it needs the finished centre.
    float radius = 0;
    for (DWORD i = 0; i < NumVertices; ++i) {
        const D3DXVECTOR3 d = PositionAt(pFirstPosition, i, dwStride) - center;
        radius = std::max(radius, D3DXVec3Length(&d));
    }
    *pCenter = center;
    *pRadius = radius;
    return S_OK;
}

// Finds u, v and t where p0 + u * e1 + v * e2 meets the ray, and gives up as soon as one is out of
// range. Both sides of the triangle count, since only the size of det is tested. For the triangle
// (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,-2) along (0,0,1), det is -1, u and v are
// 0.25 and t is 2.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, float* pU, float* pV,
                      float* pDist) {
    if (!p0 || !p1 || !p2 || !pRayPos || !pRayDir)
        return FALSE;
    const D3DXVECTOR3 e1 = *p1 - *p0, e2 = *p2 - *p0;
    D3DXVECTOR3 pvec, qvec;
    D3DXVec3Cross(&pvec, pRayDir, &e2);
    const float det = D3DXVec3Dot(&e1, &pvec);
    if (std::fabs(det) < 1e-12f)
        return FALSE; // the ray runs parallel to the triangle
    const float inverse = 1.0f / det;
    const D3DXVECTOR3 tvec = *pRayPos - *p0;
    const float u = D3DXVec3Dot(&tvec, &pvec) * inverse;
    if (u < 0 || u > 1)
        return FALSE;
    D3DXVec3Cross(&qvec, &tvec, &e1);
    const float v = D3DXVec3Dot(pRayDir, &qvec) * inverse;
    if (v < 0 || u + v > 1)
        return FALSE;
    // t counts in lengths of pRayDir, so it is a true distance only for a unit direction.
    const float t = D3DXVec3Dot(&e2, &qvec) * inverse;
    if (t < 0)
        return FALSE; // behind the ray's start
    if (pU)
        *pU = u;
    if (pV)
        *pV = v;
    if (pDist)
        *pDist = t;
    return TRUE;
}

// Tests each face of a copy of the mesh data and reports the hit nearest the ray's start. A miss
// is S_OK with *pHit FALSE, and the face, U, V and distance outputs are then left untouched.
HRESULT D3DXIntersect(ID3DXBaseMesh* pMesh, const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir,
                      BOOL* pHit, DWORD* pFaceIndex, float* pU, float* pV, float* pDist,
                      ID3DXBuffer** ppAllHits, DWORD* pCountOfHits) {
    if (!pMesh || !pRayPos || !pRayDir || !pHit)
        return D3DERR_INVALIDCALL;
    *pHit = FALSE;
    if (ppAllHits)
        *ppAllHits = nullptr;
    TMeshData data;
    const HRESULT hr = ReadMeshData(pMesh, data);
    if (FAILED(hr))
        return hr;
    std::vector<D3DXINTERSECTINFO> hits;
    for (DWORD f = 0; f < data.FaceCount(); ++f) {
        D3DXVECTOR3 p[3];
        FaceCorners(data, f, p);
        D3DXINTERSECTINFO hit;
        hit.FaceIndex = f;
        if (D3DXIntersectTri(&p[0], &p[1], &p[2], pRayPos, pRayDir, &hit.U, &hit.V, &hit.Dist))
            hits.push_back(hit);
    }
    if (pCountOfHits)
        *pCountOfHits = DWORD(hits.size());
    // The buffer lists hits in face order, not by distance, and stays nullptr when there are none.
    if (ppAllHits && !hits.empty()) {
        D3DXCreateBuffer(DWORD(hits.size() * sizeof(D3DXINTERSECTINFO)), ppAllHits);
        std::memcpy((*ppAllHits)->GetBufferPointer(), hits.data(), hits.size() * sizeof(D3DXINTERSECTINFO));
    }
    if (hits.empty())
        return S_OK;
    // min_element keeps the first of equal distances, so the lower face index wins a tie.
    const auto nearest = std::min_element(hits.begin(), hits.end(),
                                          [](const auto& a, const auto& b) { return a.Dist < b.Dist; });
    *pHit = TRUE;
    if (pFaceIndex)
        *pFaceIndex = nearest->FaceIndex;
    if (pU)
        *pU = nearest->U;
    if (pV)
        *pV = nearest->V;
    if (pDist)
        *pDist = nearest->Dist;
    return S_OK;
}

BOOL D3DXBoxBoundProbe(const D3DXVECTOR3* pMin, const D3DXVECTOR3* pMax, const D3DXVECTOR3* pRayPosition,
                       const D3DXVECTOR3* pRayDirection) {
    if (!pMin || !pMax || !pRayPosition || !pRayDirection)
        return FALSE;
    const float low[3] = {pMin->x, pMin->y, pMin->z}, high[3] = {pMax->x, pMax->y, pMax->z};
    const float from[3] = {pRayPosition->x, pRayPosition->y, pRayPosition->z};
    const float dir[3] = {pRayDirection->x, pRayDirection->y, pRayDirection->z};
    // The ray is inside the box from enter to leave, a span each axis narrows in turn. enter
    // starts at 0, so a box behind the ray ends with leave below enter.
    float enter = 0, leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these two planes never crosses them, so it must start between them;
        // dividing by zero could give NaN.
        if (dir[axis] == 0) {
            if (from[axis] < low[axis] || from[axis] > high[axis])
                return FALSE;
            continue;
        }
        float t1 = (low[axis] - from[axis]) / dir[axis], t2 = (high[axis] - from[axis]) / dir[axis];
        // A negative direction meets the high plane first: from 3 along -1 with planes at 0 and 1,
        // the times 3 and 2 are swapped.
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave)
            return FALSE;
    }
    return TRUE;
}

BOOL D3DXSphereBoundProbe(const D3DXVECTOR3* pCenter, float Radius, const D3DXVECTOR3* pRayPosition,
                          const D3DXVECTOR3* pRayDirection) {
    if (!pCenter || !pRayPosition || !pRayDirection)
        return FALSE;
    const D3DXVECTOR3 offset = *pRayPosition - *pCenter;
    const float a = D3DXVec3LengthSq(pRayDirection);
    const float b = 2 * D3DXVec3Dot(&offset, pRayDirection);
    const float c = D3DXVec3LengthSq(&offset) - Radius * Radius;
    if (c <= 0)
        return TRUE; // starts inside
    // Without this, a zero direction would make the discriminant 0 and count as a hit from
    // outside.
    if (a == 0)
        return FALSE;
    // c is above 0 here, so real roots share one sign, and b <= 0 puts them ahead. From (0,0,-3)
    // along (0,0,1) to a unit sphere at the origin, b is -6, c is 8 and the discriminant 4: a hit.
    // The opposite direction makes b 6 and misses.
    const float discriminant = b * b - 4 * a * c;
    return discriminant >= 0 && b <= 0 ? TRUE : FALSE; // the sphere lies ahead, not behind
}

} // namespace d3d
