// The six planes of the view frustum and the visibility tests against them.
#pragma once

#include "global.h"

#include <array>

namespace engine {

// Planes in this order, normals pointing inwards: right, left, bottom, top, far, near.
using TFrustumPlanes = std::array<D3DXPLANE, 6>;

// R := A x B; R must be a third matrix.
void MultiplyMatrix(const D3DXMATRIX& A, const D3DXMATRIX& B, D3DXMATRIX& R);
// Divides all four components by the length of (a, b, c).
void NormalizePlane(D3DXPLANE& P);
void ExtractFrustumPlanes(const D3DXMATRIX& View, const D3DXMATRIX& Projection, TFrustumPlanes& Planes);
// True when P lies strictly inside all six planes.
bool PointInFrustum(const D3DXVECTOR3& P, const TFrustumPlanes& Planes);
// 0 when the sphere lies wholly behind a plane; otherwise Radius plus the distance of Center
// to the near plane (positive means visible).
float SphereInFrustum(const D3DXVECTOR3& Center, const TFrustumPlanes& Planes, float Radius);
// False when all eight corners lie behind one plane.
bool BoxInFrustum(const D3DXVECTOR3& Min, const D3DXVECTOR3& Max, const TFrustumPlanes& Planes);

} // namespace engine
