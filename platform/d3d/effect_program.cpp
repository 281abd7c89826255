/*
 * Assembles the two GLSL sources of an effect pass by string concatenation and reads uniform
 * values back out of a pass's state. Both stages start with the same block, with #version first as
 * GLSL demands, then the defines, which the declarations and code after them can test. The lookups
 * at the end depend on each uniform's Offset indexing the word array Values.
 */
#include "effect_program.h"

#include "gl_vertex_layout.h"

#include <bit>

namespace d3d {

namespace {

struct TVertexInput {
    const char* Name;
    const char* Type;
    UINT Location;
};

// GL fills components a vertex stream leaves out with 0, 0, 1, so a vec4 TEXCOORD0 fed two floats
// reads (u, v, 0, 1).
constexpr TVertexInput kVertexInputs[] = {
    {"POSITION", "vec4", kAttribPosition},       {"NORMAL", "vec3", kAttribNormal},
    {"COLOR0", "vec4", kAttribDiffuse},          {"COLOR1", "vec4", kAttribSpecular},
    {"TEXCOORD0", "vec4", kAttribTexCoord0},     {"TEXCOORD1", "vec4", kAttribTexCoord0 + 1},
    {"TEXCOORD2", "vec4", kAttribTexCoord0 + 2}, {"TEXCOORD3", "vec4", kAttribTexCoord0 + 3},
    {"TEXCOORD4", "vec4", kAttribTexCoord0 + 4}, {"TEXCOORD5", "vec4", kAttribTexCoord0 + 5},
    {"TEXCOORD6", "vec4", kAttribTexCoord0 + 6}, {"TEXCOORD7", "vec4", kAttribTexCoord0 + 7},
    {"TANGENT", "vec4", kAttribTangent},         {"BINORMAL", "vec3", kAttribBinormal},
};

// The #line makes the driver number its messages from code.Line, and the final newline keeps a
// directive that follows on a line of its own.
std::string Lines(const TEffectCode& code) {
    return "#line " + std::to_string(code.Line) + "\n" + code.Text + "\n";
}

} // namespace

TEffectProgramSource MakeEffectProgram(const TEffectDescription& effect, const TEffectParameters& parameters,
                                       const TEffectPassDecl& pass, const std::string& defines) {
    std::string common = "#version 330 core\n" + defines + parameters.Declarations();
    std::string shared;
    for (const TEffectCode& code : effect.SharedCode)
        shared += Lines(code);

    TEffectProgramSource source;
    source.Vertex = common;
    for (const TVertexInput& input : kVertexInputs)
        source.Vertex += "layout(location = " + std::to_string(input.Location) + ") in " + input.Type + " " +
                         input.Name + ";\n";
    // The pass's own main is renamed so that the real main can run it and then convert its
    // position. Depth 0..w becomes -w..w: with w = 2, z = 0 gives -2, z = 1 gives 0 and z = 2
    // gives 2. The #undef must precede the real main, or that would be renamed too.
    source.Vertex +=
        shared + "#define main effectVertexMain\n" + Lines(pass.Vertex) +
        "#undef main\n"
        "void main() {\n"
        "    effectVertexMain();\n"
        "    gl_Position = vec4(gl_Position.x, -gl_Position.y, 2.0 * gl_Position.z - gl_Position.w,\n"
        "                       gl_Position.w);\n"
        "}\n";
    source.Fragment = common + "layout(location = 0) out vec4 fragColor;\n" + shared + Lines(pass.Fragment);
    return source;
}

// The result points into the shared Uniforms vector and is valid only while that vector lives.
const TEffectUniform* TEffectPassState::Find(std::string_view name) const {
    if (!Uniforms)
        return nullptr;
    for (const TEffectUniform& uniform : *Uniforms)
        if (uniform.Name == name)
            return &uniform;
    return nullptr;
}

float TEffectPassState::Float(std::string_view name, UINT component) const {
    const TEffectUniform* uniform = Find(name);
    if (!uniform || component >= uniform->Components)
        return 0;
    // The word is reinterpreted for floats but converted for the rest: 0x3F800000 reads as 1.0 in
    // a float uniform, 0xFFFFFFFF as -1.0 in an int one.
    const uint32_t word = Values[uniform->Offset + component];
    return uniform->Scalar == TEffectScalar::Float ? std::bit_cast<float>(word) : float(int32_t(word));
}

} // namespace d3d
