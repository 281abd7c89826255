// An effect file as read: its types, parameters with initial values, shared GLSL code and
// techniques with passes (GLSL stages, render states, sampler states). The format is
// described in README.md ("Effect files").
#pragma once

#include "d3d_constants.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace d3d {

enum class TEffectScalar : uint8_t { Float, Int, Bool, Texture2D, TextureCube, Struct };

// A built-in default for a texture parameter that nothing was set on.
enum class TDefaultTexture : uint8_t { White, Black, FlatNormal };

struct TEffectMember {
    std::string Name;
    size_t Type = 0;   // index into TEffectDescription::Types
    UINT Elements = 0; // 0: not an array
};

struct TEffectType {
    std::string Name; // "float3", "Light" ...
    TEffectScalar Scalar = TEffectScalar::Float;
    UINT Components = 1;                // floats of a float type (16 for float4x4); 1 for the others
    std::vector<TEffectMember> Members; // structs only
    bool IsTexture() const {
        return Scalar == TEffectScalar::Texture2D || Scalar == TEffectScalar::TextureCube;
    }
};

struct TEffectParameterDecl {
    TEffectMember Declared;
    std::vector<float> Initial; // every scalar in order, empty: all zero
    TDefaultTexture Default = TDefaultTexture::White;
    UINT Line = 0;
};

// A GLSL stage's code with the file line it starts on.
struct TEffectCode {
    std::string Text;
    UINT Line = 0;
};

struct TEffectRenderState {
    D3DRENDERSTATETYPE State{};
    DWORD Value = 0;
};

struct TEffectSamplerState {
    std::string Texture; // the texture parameter's name
    D3DSAMPLERSTATETYPE Type{};
    DWORD Value = 0;
};

struct TEffectPassDecl {
    std::string Name;
    TEffectCode Vertex, Fragment;
    std::vector<TEffectRenderState> RenderStates;
    std::vector<TEffectSamplerState> SamplerStates;
};

// A switch turns code off while a value is zero: "switch NAME = path;" defines NAME to 1
// while any chosen component of the parameter at path is nonzero, else to 0, and each pass
// is built apart for every combination of its effect's switches that is drawn with.
struct TEffectSwitch {
    std::string Name;
    std::vector<std::string> Path; // "lights", "0", "spotOuterCone": a parameter, then members or elements
    uint8_t Components = 0;        // chosen components, a bit each; 0: all of them
    UINT Line = 0;
};
constexpr size_t kMaxEffectSwitches = 8;

struct TEffectTechniqueDecl {
    std::string Name;
    std::vector<TEffectPassDecl> Passes;
};

struct TEffectDescription {
    std::vector<TEffectType> Types; // the built-in types first, then the file's structs
    std::vector<TEffectParameterDecl> Parameters;
    std::vector<TEffectCode> SharedCode;
    std::vector<TEffectSwitch> Switches;
    std::vector<TEffectTechniqueDecl> Techniques;
};

// Reads an effect file. On a fault returns nothing and sets error to "<source>(<line>): <what>".
std::optional<TEffectDescription> ParseEffect(std::string_view text, std::string_view source,
                                              std::string& error);

// Scalars in a value of the type (a struct's members and array elements included).
UINT ScalarCount(const TEffectDescription& effect, const TEffectMember& value);

} // namespace d3d
