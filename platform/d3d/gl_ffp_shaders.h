// GLSL 3.30 sources of the fixed-function pipeline for one key.
//
// Conventions the device relies on: matrices are uploaded as stored (row vectors in the
// device's sense, so GLSL multiplies matrix * vector); lighting, fog and texture-coordinate
// generation happen in the left-handed eye space; clip y is negated so that row 0 of every
// render target is the top row, as the device's textures expect.
#pragma once

#include "gl_ffp_key.h"

#include <string>

namespace d3d {

std::string FFPVertexShader(const TFFPKey& key);
std::string FFPFragmentShader(const TFFPKey& key);

} // namespace d3d
