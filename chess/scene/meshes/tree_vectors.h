// The vector helpers that growing a tree and turning it into meshes share.
#pragma once

#include "d3d/d3dx_math.h"

namespace scene::tree {

constexpr float kDegree = 3.14159265358979f / 180;

inline d3d::D3DXVECTOR3 Cross(const d3d::D3DXVECTOR3& A, const d3d::D3DXVECTOR3& B) {
    d3d::D3DXVECTOR3 out;
    d3d::D3DXVec3Cross(&out, &A, &B);
    return out;
}

inline d3d::D3DXVECTOR3 Normalized(const d3d::D3DXVECTOR3& V) {
    d3d::D3DXVECTOR3 out;
    d3d::D3DXVec3Normalize(&out, &V);
    return out;
}

} // namespace scene::tree
