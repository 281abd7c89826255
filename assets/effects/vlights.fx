// Lighting per vertex with the engine's first device light (effect type 1), for large,
// finely divided surfaces where per-pixel lighting would cost too much. The light is the
// device light record: with attenuation factors it is a point light at `pos` (a spot light
// along `dir` when `phi` is above 0, fading from the inner cone `theta` to the outer cone
// `phi` with the power `falloff`); with no attenuation at all it is a directional light
// along `dir`. Lighting happens in view space; the texture tints all but the highlight.

struct Material {
    float4 ambient;
    float4 diffuse;
    float4 specular;
    float4 emissive;
    float shininess;
};

struct DeviceLight {
    float3 dir;
    float3 pos;
    float4 ambient;
    float4 diffuse;
    float4 specular;
    float3 attenuation;
    float falloff;
    float theta;
    float phi;
};

float4x4 viewMatrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 worldViewProjectionMatrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 worldViewInverseTransposeMatrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 worldViewMatrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4 globalAmbient = {0.2, 0.2, 0.2, 1};
Material material = {{0.6, 0.6, 0.6, 1}, {0.6, 0.6, 0.6, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 50};
// Until the engine hands over its light: white, from above and a little behind the eye.
DeviceLight light = {{0, -1, 0.5}, {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0}, 1, 0, 0};
texture2D colorMapTexture = white;

technique vlights {
    pass P0 {
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex {
            out vec2 uv;
            out vec3 diffuse;
            out vec3 specular;
            void main() {
                vec3 p = (worldViewMatrix * POSITION).xyz;
                vec3 n = normalize((worldViewInverseTransposeMatrix * vec4(NORMAL, 0.0)).xyz);
                vec3 l = -normalize((viewMatrix * vec4(light.dir, 0.0)).xyz);
                float strength = 1.0;
                if (dot(light.attenuation, light.attenuation) > 0.0) {
                    vec3 toLight = (viewMatrix * vec4(light.pos, 1.0)).xyz - p;
                    float d = length(toLight);
                    l = toLight / max(d, 1e-6);
                    strength = 1.0 / max(dot(light.attenuation, vec3(1.0, d, d * d)), 1e-6);
                    if (light.phi > 0.0) {
                        vec3 axis = normalize((viewMatrix * vec4(light.dir, 0.0)).xyz);
                        float outer = cos(0.5 * light.phi);
                        float inner = max(cos(0.5 * light.theta), outer + 0.001);
                        float cone = clamp((dot(-l, axis) - outer) / (inner - outer), 0.0, 1.0);
                        strength *= pow(cone, max(light.falloff, 0.01));
                    }
                }
                float nl = max(dot(n, l), 0.0);
                diffuse = material.emissive.rgb + globalAmbient.rgb * material.ambient.rgb +
                          strength * (light.ambient.rgb * material.ambient.rgb +
                                      nl * light.diffuse.rgb * material.diffuse.rgb);
                float highlight = 0.0;
                if (nl > 0.0 && material.shininess > 0.0)
                    highlight = pow(max(dot(n, normalize(l - normalize(p))), 0.0), material.shininess);
                specular = strength * highlight * light.specular.rgb * material.specular.rgb;
                uv = TEXCOORD0.xy;
                gl_Position = worldViewProjectionMatrix * POSITION;
            }
        }
        fragment {
            in vec2 uv;
            in vec3 diffuse;
            in vec3 specular;
            void main() {
                vec4 texel = texture(colorMapTexture, uv);
                fragColor = vec4(diffuse * texel.rgb + specular, material.diffuse.a * texel.a);
            }
        }
    }
}
