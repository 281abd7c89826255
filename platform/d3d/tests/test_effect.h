// An effect of every parameter kind with four techniques, for the effect tests of both
// backends: "Flat" tints the colour map, "Lit" lights with element 2 of "lights", "Defaults"
// shows the normal map's default and "Blend" draws half transparent with its own states.
#pragma once

namespace d3d {

// Passes mix state assignments with GLSL bodies, and the glsl block's text is available to the
// stages, as Lit shows by calling its function. POSITION, TEXCOORD0, fragColor and the parameters
// are used undeclared, so they must be supplied before compiling. The lone brace in the comment
// there catches a parser that counts braces inside comments. Initial values affect the picture:
// lightIndex 2 picks the last of three lights, and fade 0.5 blends red over blue to (0.5, 0, 0.5).
// Over ignores depth through ZFUNC = ALWAYS, so it is not rejected where Under was drawn.
inline constexpr char kTestEffect[] = R"(// A test effect.
struct Material {
    float4 ambient;
    float4 diffuse;
    float shininess;
};
struct Light {
    float3 dir;
    float4 diffuse;
};

float4x4 worldViewProjectionMatrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
Material material = {{0, 0, 0, 1}, {1, 1, 1, 1}, 8};
Light lights[3];
float4 tint = {0, 1, 0, 1};
float fade = 0.5;
int lightIndex = 2;
bool useTint = true;
texture2D colorMapTexture;
texture2D normalMap = normal;
textureCUBE environment = black;

glsl {
    /* Shared by every stage. { braces in comments do not count */
    vec4 Lit() { return material.ambient + material.diffuse * lights[lightIndex].diffuse; }
}

technique Flat {
    pass P0 {
        vertex {
            out vec2 uv;
            void main() {
                uv = TEXCOORD0.xy;
                gl_Position = worldViewProjectionMatrix * POSITION;
            }
        }
        fragment {
            in vec2 uv;
            void main() { fragColor = (useTint ? tint : vec4(1.0)) * texture(colorMapTexture, uv); }
        }
    }
}

technique Lit {
    pass P0 {
        vertex { void main() { gl_Position = worldViewProjectionMatrix * POSITION; } }
        fragment { void main() { fragColor = vec4(Lit().rgb, 1.0); } }
    }
}

technique Defaults {
    pass P0 {
        vertex { void main() { gl_Position = worldViewProjectionMatrix * POSITION; } }
        fragment {
            void main() {
                fragColor = texture(normalMap, vec2(0.5)) + texture(environment, vec3(0.0, 0.0, 1.0));
            }
        }
    }
}

technique Blend {
    pass Under {
        CULLMODE = NONE;
        vertex { void main() { gl_Position = worldViewProjectionMatrix * POSITION; } }
        fragment { void main() { fragColor = vec4(0.0, 0.0, 1.0, 1.0); } }
    }
    pass Over {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        CULLMODE = NONE;
        ZFUNC = ALWAYS;
        sampler colorMapTexture { MINFILTER = POINT; ADDRESSU = CLAMP; }
        vertex { void main() { gl_Position = worldViewProjectionMatrix * POSITION; } }
        fragment { void main() { fragColor = vec4(1.0, 0.0, 0.0, fade); } }
    }
}
)";

} // namespace d3d
