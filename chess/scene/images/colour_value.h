// Colours as four floats (r, g, b, a) and as 32-bit ARGB.
#pragma once

#include "d3d/d3d_records.h"
#include "d3d/d3d_types.h"

#include <cmath>
#include <cstdint>

namespace scene {

// A channel as a byte: 255 above 1, 0 below 0 (and for not a number), else the whole part
// of c x 255 + 0.5.
inline uint32_t ChannelByte(float C) {
    if (C > 1)
        return 255;
    if (!(C >= 0))
        return 0;
    return uint32_t(std::trunc(C * 255.0f + 0.5f));
}

inline d3d::D3DCOLOR ColorValueToARGB(const d3d::D3DCOLORVALUE& C) {
    return ChannelByte(C.a) << 24 | ChannelByte(C.r) << 16 | ChannelByte(C.g) << 8 | ChannelByte(C.b);
}

inline d3d::D3DCOLORVALUE ARGBToColorValue(d3d::D3DCOLOR C) {
    constexpr float kUnit = 1.0f / 255.0f;
    return {float((C >> 16) & 0xFF) * kUnit, float((C >> 8) & 0xFF) * kUnit, float(C & 0xFF) * kUnit,
            float(C >> 24) * kUnit};
}

} // namespace scene
