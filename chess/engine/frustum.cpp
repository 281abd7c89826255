/*
 * Tests points, spheres and boxes against the six planes of a camera's view volume.
 * ExtractFrustumPlanes must run first and again after a change of view or projection; its planes
 * face inward, so a positive distance means inside. They are normalized to make distances true
 * lengths, which the sphere test needs to compare them with a radius.
 */
#include "frustum.h"

#include "global_math.h"

#include <cmath>

namespace engine {

namespace {
float SignedDistance(const D3DXPLANE& plane, const D3DXVECTOR3& p) {
    return d3d::D3DXPlaneDotCoord(&plane, &p);
}

D3DXPLANE Column(const D3DXMATRIX& m, int column) {
    return {m(0, column), m(1, column), m(2, column), m(3, column)};
}

D3DXPLANE Combine(const D3DXPLANE& a, const D3DXPLANE& b, float sign) {
    return {a.a + sign * b.a, a.b + sign * b.b, a.c + sign * b.c, a.d + sign * b.d};
}
} // namespace

void MultiplyMatrix(const D3DXMATRIX& A, const D3DXMATRIX& B, D3DXMATRIX& R) {
    d3d::D3DXMatrixMultiply(&R, &A, &B);
}

void NormalizePlane(D3DXPLANE& P) {
    const float length = std::sqrt(P.a * P.a + P.b * P.b + P.c * P.c);
    P = {P.a / length, P.b / length, P.c / length, P.d / length};
}

void ExtractFrustumPlanes(const D3DXMATRIX& View, const D3DXMATRIX& Projection, TFrustumPlanes& Planes) {
    D3DXMATRIX m;
    MultiplyMatrix(View, Projection, m);
    const D3DXPLANE c1 = Column(m, 0), c2 = Column(m, 1), c3 = Column(m, 2), c4 = Column(m, 3);
    // A point's clip x is its product with c1 and its w that with c4, so x < w becomes c4 - c1 >
    // 0.
    Planes = {Combine(c4, c1, -1), Combine(c4, c1, +1), Combine(c4, c2, +1),
              Combine(c4, c2, -1), Combine(c4, c3, -1), Combine(c4, c3, +1)};
    for (D3DXPLANE& plane : Planes)
        NormalizePlane(plane);
}

bool PointInFrustum(const D3DXVECTOR3& P, const TFrustumPlanes& Planes) {
    for (const D3DXPLANE& plane : Planes)
        if (!(SignedDistance(plane, P) > 0))
            return false;
    return true;
}

float SphereInFrustum(const D3DXVECTOR3& Center, const TFrustumPlanes& Planes, float Radius) {
    float distance = 0;
    for (const D3DXPLANE& plane : Planes) {
        distance = SignedDistance(plane, Center);
        if (distance <= -Radius)
            return 0;
    }
    // The distance is the one to the last plane: radius 2 and distance 5 give 7. A sphere that
    // passes always yields more than 0.
    return Radius + distance;
}

bool BoxInFrustum(const D3DXVECTOR3& Min, const D3DXVECTOR3& Max, const TFrustumPlanes& Planes) {
    for (const D3DXPLANE& plane : Planes) {
        bool anyInFront = false;
        for (int corner = 0; corner < 8 && !anyInFront; ++corner) {
            anyInFront = SignedDistance(plane, BoxCorner({Min, Max}, corner)) > 0;
        }
        // Only a box wholly behind one plane is rejected, so a box enclosing the volume passes, as
        // may one just outside an edge.
        if (!anyInFront)
            return false;
    }
    return true;
}

} // namespace engine
