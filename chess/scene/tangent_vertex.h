// The vertex of the tangent-space path, shared by the models and the terrain.
#pragma once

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

} // namespace scene
