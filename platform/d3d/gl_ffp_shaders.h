// GLSL 3.30 sources of the fixed-function pipeline for one key.
//
// Conventions the device relies on: matrices are uploaded as stored (row vectors in the
// device's sense, so GLSL multiplies matrix * vector); every program places its vertices
// with one clip matrix, world x view x projection formed on the CPU (gl_ffp_uniforms.h),
// whose y is negated so that row 0 of every render target is the top row, as the device's
// textures expect; lighting, fog and texture-coordinate generation happen in the
// left-handed eye space. A program computes and hands the rasteriser only what its key
// makes visible: a pass without colour writes or alpha test only places its vertices.
#pragma once

#include "gl_ffp_key.h"

#include <string>

namespace d3d {

std::string FFPVertexShader(const TFFPKey& key);
std::string FFPFragmentShader(const TFFPKey& key);

} // namespace d3d
