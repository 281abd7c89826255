// Water with two drifting wave maps (effect type 6). WaveMap0 and WaveMap1, normal maps laid
// over the surface every 1 / TexScale world units and moved by WaveMapOffset0 and 1, make
// the ripples; the scene is looked up in ReflectMap and RefractMap where the water lies on
// screen, shifted by the ripples, and mixed by the angle of view over WaterColor. The sun
// (SunDirection, SunColor) glints with SunPower as the exponent and SunFactor as strength.

float4x4 World = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 WorldViewProj = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4 WaterColor = {0.1, 0.3, 0.35, 1};
float3 SunDirection = {-0.4, -1, 0.6};
float4 SunColor = {1, 0.95, 0.8, 1};
float SunFactor = 1.5;
float SunPower = 120;
float3 EyePos = {0, 0, 0};
float2 WaveMapOffset0 = {0, 0};
float2 WaveMapOffset1 = {0, 0};
texture2D ReflectMap = white;
texture2D RefractMap = black;
texture2D WaveMap0 = normal;
texture2D WaveMap1 = normal;
float TexScale = 0.2;

technique water2 {
    pass P0 {
        ALPHABLENDENABLE = FALSE;
        sampler ReflectMap { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        sampler RefractMap { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        sampler WaveMap0 { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; ADDRESSU = WRAP; ADDRESSV = WRAP; }
        sampler WaveMap1 { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; ADDRESSU = WRAP; ADDRESSV = WRAP; }
        vertex {
            out vec3 world;
            out vec3 normal;
            out vec4 seen;
            void main() {
                world = (World * POSITION).xyz;
                normal = (World * vec4(NORMAL, 0.0)).xyz;
                seen = WorldViewProj * POSITION;
                gl_Position = seen;
            }
        }
        fragment {
            in vec3 world;
            in vec3 normal;
            in vec4 seen;
            void main() {
                vec2 at = world.xz * TexScale;
                vec3 m = texture(WaveMap0, at + WaveMapOffset0).xyz + texture(WaveMap1, at + WaveMapOffset1).xyz - 1.0;
                // The maps' x runs east and their y north over the surface.
                vec3 n = normalize(normalize(normal) + vec3(m.x, 0.0, m.y));
                vec3 v = normalize(EyePos - world);
                vec2 screen = seen.xy / seen.w * vec2(0.5, -0.5) + 0.5;
                vec2 shift = 0.04 * n.xz;
                vec3 reflection = texture(ReflectMap, screen + shift).rgb;
                vec3 refraction = mix(texture(RefractMap, screen - shift).rgb, WaterColor.rgb, 0.5);
                float c = 1.0 - max(dot(n, v), 0.0);
                float fresnel = 0.02 + 0.98 * c * c * c * c * c;
                vec3 glint = SunColor.rgb * SunFactor *
                             pow(max(dot(reflect(-v, n), -normalize(SunDirection)), 0.0), SunPower);
                fragColor = vec4(mix(refraction, reflection, fresnel) + glint, 1.0);
            }
        }
    }
}
