// An effect file for the tests: one technique, "PerPixelPointLighting", with one pass.
#pragma once

namespace scene::testing {

inline constexpr const char* kLightsEffectFile = "Shader/lights.fx";
inline constexpr const char* kLightsEffect = R"(
float4x4 worldMatrix;
technique PerPixelPointLighting {
    pass P0 {
        vertex { void main() { gl_Position = POSITION; } }
        fragment { void main() { fragColor = vec4(1.0); } }
    }
}
)";

} // namespace scene::testing
