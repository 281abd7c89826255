// The vertex of the tangent-space path, shared by the models and the terrain.
#pragma once

#include "d3d/d3d_records.h"
#include "d3d/d3dx_math.h"

#include <cstdint>

namespace scene {

struct TTangentVertex {
    d3d::D3DXVECTOR3 Position{0, 0, 0};
    d3d::D3DXVECTOR3 Normal{0, 0, 0};
    uint32_t Color = 0; // ARGB
    float U = 0, V = 0;
    float Tangent[4] = {0, 0, 0, 0}; // X, Y, Z and the handedness
};
static_assert(sizeof(TTangentVertex) == 52);

// The vertex declaration of TTangentVertex.
inline constexpr d3d::D3DVERTEXELEMENT9 kTangentDeclaration[] = {
    {0, 0, d3d::D3DDECLTYPE_FLOAT3, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_POSITION, 0},
    {0, 12, d3d::D3DDECLTYPE_FLOAT3, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_NORMAL, 0},
    {0, 24, d3d::D3DDECLTYPE_D3DCOLOR, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_COLOR, 0},
    {0, 28, d3d::D3DDECLTYPE_FLOAT2, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_TEXCOORD, 0},
    {0, 36, d3d::D3DDECLTYPE_FLOAT4, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_TANGENT, 0},
    d3d::D3DDECL_END(),
};

} // namespace scene
