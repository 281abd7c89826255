// What a device needs of an effect pass to draw with it: the pass's GLSL program and the
// effect's values of its uniforms, as they stood at BeginPass or the last CommitChanges.
#pragma once

#include "effect_description.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace d3d {

// The complete GLSL 3.30 sources of one pass.
struct TEffectProgramSource {
    std::string Vertex, Fragment;
};

// One GLSL uniform of an effect: a top-level parameter, a struct member or an element.
struct TEffectUniform {
    std::string Name; // "cameraPos", "material.ambient", "lights[1].dir"
    TEffectScalar Scalar = TEffectScalar::Float;
    UINT Components = 1; // floats of a float uniform (16 for a matrix), else 1
    UINT Offset = 0;     // first of its words in the values
};

struct TEffectPassState {
    std::string Technique, Pass;
    std::shared_ptr<const TEffectProgramSource> Program; // null when the driver refused every build
    std::shared_ptr<const std::vector<TEffectUniform>> Uniforms;
    // Floats as their bits, ints and bools as ints, textures as their sampler unit.
    std::vector<uint32_t> Values;
    uint64_t Serial = 0; // a new one for every state handed to the device

    const TEffectUniform* Find(std::string_view name) const;
    // The uniform's component as a float (ints and bools converted); 0 when not declared.
    float Float(std::string_view name, UINT component = 0) const;
};

} // namespace d3d
