// Water surfaces, in two kinds that share this file (effect types 5 and 8); the engine feeds
// one of the two parameter sets, and the vertex stage tells which by mViewProj, which only
// type 8 sets (it starts as zero).
//
// Type 5, the mirror-and-glass water: the scene rendered into xReflectionMap (seen from the
// camera mirrored at the water, xReflectionView) and xRefractionMap (seen from the camera),
// both looked up where the water lies on screen, shifted by the ripples of xWaterBumpMap
// that the wind drags along (xWindDirection, xWindForce per second of xTime, xWaveLength
// the bump map's size in world units, xWaveHeight how far the ripples shift the pictures);
// reflection and refraction mix by the angle of view, and xLightDirection's sun glints.
//
// Type 8, the environment water: the sky from the cube EnvironmentMap, the scene below from
// Refractionmap over the water colour and the scene above from Reflectionmap, mixed by the
// angle of view, ripples from Normalmap drifting with noiseXZ, sun glints along sun_vec.
// Its table has no world matrix: the surface's vertices are taken as world positions.

// Type 5.
float4x4 xWorld = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 xView = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 xReflectionView = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 xProjection = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
texture2D xReflectionMap = white;
texture2D xRefractionMap = black;
texture2D xWaterBumpMap = normal;
float xWaveLength = 0.5;
float xWaveHeight = 0.3;
float3 xCamPos = {0, 0, 0};
float xTime = 0;
float xWindForce = 0.02;
float3 xWindDirection = {1, 0, 0};
float3 xLightDirection = {-0.4, -1, 0.6};

// Type 8.
float4 view_position = {0, 0, 0, 1};
float4x4 mViewProj = {0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0};
float3 watercolour = {0.05, 0.2, 0.25};
float LODbias = 0;
float sun_shininess = 80;
float sun_strength = 1.5;
float3 sun_vec = {0.4, 1, -0.6};
float reflrefr_offset = 0.05;
textureCUBE EnvironmentMap = white;
// The effect system draws at most eight pictures a file, and the two kinds name ten: type 8
// computes its Fresnel term and takes its ripples from Normalmap alone, so these two are
// declared as values (a picture set on them is refused and the rest stays as it is).
float4 FresnelMap = {1, 1, 1, 1};
float4 Heightmap = {0.5, 0.5, 0.5, 1};
texture2D Normalmap = normal;
texture2D Refractionmap = black;
texture2D Reflectionmap = black;
texture2D noiseXZ = black;
float4x4 mView = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};

glsl {
    // Screen position (0..1, v down) of a clip-space point.
    vec2 ScreenUV(vec4 clip) {
        return clip.xy / clip.w * vec2(0.5, -0.5) + 0.5;
    }

    float Fresnel(vec3 n, vec3 v) {
        float c = 1.0 - max(dot(n, v), 0.0);
        return 0.02 + 0.98 * c * c * c * c * c;
    }

    // Normal from a normal map in a horizontal surface (x east, y up, z north).
    vec3 Ripple(vec3 m) {
        return normalize(vec3(m.x, m.z, m.y));
    }
}

technique water1 {
    pass P0 {
        ALPHABLENDENABLE = FALSE;
        sampler xReflectionMap { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        sampler xRefractionMap { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        sampler xWaterBumpMap { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = WRAP; ADDRESSV = WRAP; }
        sampler Normalmap { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; ADDRESSU = WRAP; ADDRESSV = WRAP; }
        sampler Reflectionmap { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        sampler Refractionmap { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        vertex {
            flat out int kind8;
            out vec3 world;
            out vec3 normal;
            out vec4 seen;
            out vec4 mirrored;
            void main() {
                kind8 = mViewProj != mat4(0.0) ? 1 : 0;
                if (kind8 == 1) {
                    world = POSITION.xyz;
                    normal = NORMAL;
                    seen = mViewProj * POSITION;
                    mirrored = seen;
                } else {
                    vec4 w = xWorld * POSITION;
                    world = w.xyz;
                    normal = (xWorld * vec4(NORMAL, 0.0)).xyz;
                    seen = xProjection * (xView * w);
                    mirrored = xProjection * (xReflectionView * w);
                }
                gl_Position = seen;
            }
        }
        fragment {
            flat in int kind8;
            in vec3 world;
            in vec3 normal;
            in vec4 seen;
            in vec4 mirrored;

            vec3 Type5() {
                vec2 drift = xWindDirection.xz * xWindForce * xTime;
                vec3 n = Ripple(texture(xWaterBumpMap, world.xz / xWaveLength + drift).xyz * 2.0 - 1.0);
                // Ripples tilt the surface's own normal (up on a flat water).
                n = normalize(normalize(normal) + vec3(n.x, 0.0, n.z));
                vec2 shift = xWaveHeight * 0.1 * n.xz;
                vec3 reflection = texture(xReflectionMap, ScreenUV(mirrored) + shift).rgb;
                vec3 refraction = texture(xRefractionMap, ScreenUV(seen) - shift).rgb;
                vec3 v = normalize(xCamPos - world);
                vec3 below = mix(refraction, vec3(0.1, 0.25, 0.3), 0.3);
                vec3 colour = mix(below, reflection, Fresnel(n, v));
                vec3 sun = -normalize(xLightDirection);
                return colour + vec3(pow(max(dot(reflect(-v, n), sun), 0.0), 200.0));
            }

            vec3 Type8() {
                vec2 drift = texture(noiseXZ, world.xz * 0.01).rg;
                vec2 at = world.xz * 0.1 + drift;
                vec3 n = Ripple(texture(Normalmap, at, LODbias).xyz * 2.0 - 1.0);
                n = normalize(normalize(normal) + vec3(n.x, 0.0, n.z) * (0.5 + Heightmap.r));
                vec3 v = normalize(view_position.xyz - world);
                vec2 screen = ScreenUV(seen) + reflrefr_offset * n.xz;
                vec3 sky = texture(EnvironmentMap, reflect(-v, n)).rgb + texture(Reflectionmap, screen).rgb;
                vec3 below = watercolour + texture(Refractionmap, screen).rgb;
                float fresnel = FresnelMap.r * Fresnel(n, v);
                float glint = pow(max(dot(reflect(-v, n), normalize(sun_vec)), 0.0), sun_shininess);
                return mix(below, sky, fresnel) + sun_strength * glint;
            }

            void main() { fragColor = vec4(kind8 == 1 ? Type8() : Type5(), 1.0); }
        }
    }
}
