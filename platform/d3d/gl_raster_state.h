// The GL state outside the programs: depth, stencil, blending, culling, fill mode, colour
// mask, viewport, clip planes and samplers.
#pragma once

#include "device_state.h"

#include <epoxy/gl.h>

namespace d3d {

// Sets every GL raster state from the device state.
void ApplyRasterState(const TStateValues& state, bool pretransformed);
// Sets the sampler object's filtering and addressing from the stage's sampler states.
void ApplySamplerState(GLuint sampler, const std::array<DWORD, kSamplerStateCount>& states, bool mipmapped);

GLenum GLCompare(DWORD func);
GLenum GLPrimitive(D3DPRIMITIVETYPE type);

} // namespace d3d
