// The GLSL 3.30 sources of an effect pass: every stage gets the defines, the parameters'
// struct and uniform declarations and the shared code before its own. The vertex stage reads
// its inputs by usage (POSITION, NORMAL, COLOR0, COLOR1, TEXCOORD0..7, TANGENT, BINORMAL) and
// writes the device's clip position (depth 0..w) to gl_Position, which the system then maps
// onto GL's upside-down render targets and depth range; the fragment stage writes fragColor.
#pragma once

#include "effect_parameters.h"

namespace d3d {

TEffectProgramSource MakeEffectProgram(const TEffectDescription& effect, const TEffectParameters& parameters,
                                       const TEffectPassDecl& pass, const std::string& defines);

} // namespace d3d
