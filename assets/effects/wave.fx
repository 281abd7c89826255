// Waving surfaces (effect type 0): flags, cloth and water skins. Two sine waves run over the
// object's x and z and push each vertex along its normal; the picture Tex0 drifts slowly
// with them. There is no light in this effect's table: the waves are shaded from straight
// above, so crests are bright and the slopes facing away darker.

float4x4 matWorld = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 matWorldViewProj = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float time = 0;
texture2D Tex0 = white;

glsl {
    // The wave's height at p (object units) and its slope along x and z.
    vec3 Wave(vec2 p, float t) {
        const vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.3, 0.95);
        float a1 = 0.06, k1 = 6.0, w1 = 2.0, a2 = 0.03, k2 = 11.0, w2 = 3.1;
        float p1 = k1 * dot(d1, p) + w1 * t, p2 = k2 * dot(d2, p) + w2 * t;
        float height = a1 * sin(p1) + a2 * sin(p2);
        vec2 slope = a1 * k1 * cos(p1) * d1 + a2 * k2 * cos(p2) * d2;
        return vec3(height, slope);
    }
}

technique wave {
    pass P0 {
        sampler Tex0 { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; ADDRESSU = WRAP; ADDRESSV = WRAP; }
        vertex {
            out vec2 uv;
            out vec3 normal;
            void main() {
                vec3 wave = Wave(POSITION.xz, time);
                vec3 n = normalize(NORMAL);
                // The slope tilts the normal; on a flat surface facing up this is exact.
                vec3 tilted = normalize(n - vec3(wave.y, 0.0, wave.z));
                normal = normalize((matWorld * vec4(tilted, 0.0)).xyz);
                uv = TEXCOORD0.xy + 0.02 * vec2(sin(0.5 * time), cos(0.4 * time));
                gl_Position = matWorldViewProj * vec4(POSITION.xyz + n * wave.x, 1.0);
            }
        }
        fragment {
            in vec2 uv;
            in vec3 normal;
            void main() {
                float light = 0.55 + 0.45 * max(normalize(normal).y, 0.0);
                vec4 texel = texture(Tex0, uv);
                fragColor = vec4(texel.rgb * light, texel.a);
            }
        }
    }
}
