// Glass (effect type 9): reflects and refracts the environment cube map (refractive index
// 1.5), more reflection at grazing angles, and lets what lies behind show through where
// the glass is looked at straight on. The eye is the translation of viewI.

float4x4 world = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 wvp = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 worldIT = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 viewI = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, -10, 1};
textureCUBE cubeMap = white;

technique glass {
    pass P0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler cubeMap { MINFILTER = LINEAR; MAGFILTER = LINEAR; }
        vertex {
            out vec3 position;
            out vec3 normal;
            void main() {
                position = (world * POSITION).xyz;
                normal = (worldIT * vec4(NORMAL, 0.0)).xyz;
                gl_Position = wvp * POSITION;
            }
        }
        fragment {
            in vec3 position;
            in vec3 normal;
            void main() {
                vec3 n = normalize(normal);
                vec3 v = normalize(viewI[3].xyz - position);
                vec3 reflected = texture(cubeMap, reflect(-v, n)).rgb;
                vec3 refracted = texture(cubeMap, refract(-v, n, 1.0 / 1.5)).rgb * vec3(0.85, 0.93, 0.95);
                float c = 1.0 - max(dot(n, v), 0.0);
                float fresnel = 0.04 + 0.96 * c * c * c * c * c;
                fragColor = vec4(mix(refracted, reflected, fresnel), mix(0.35, 1.0, fresnel));
            }
        }
    }
}
