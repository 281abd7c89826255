// The open sea (effect type 7): needs no pictures. Waves are summed sines over the surface's
// x and z (in world units; the object is drawn in place), the sea mixes a deep blue-green
// with the sky's colour by the angle of view, and a low sun glints on it.

float3 view_position = {0, 2, -10};
float4x4 view_proj_matrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};

glsl {
    // The sea's normal at (x, z): four waves of different length and heading.
    vec3 SeaNormal(vec2 p) {
        const vec4 dx = vec4(0.8, -0.35, 0.5, -0.9), dz = vec4(0.6, 0.94, -0.87, 0.44);
        const vec4 k = vec4(0.9, 1.7, 3.1, 5.3), a = vec4(0.08, 0.045, 0.02, 0.01);
        vec4 phase = k * (dx * p.x + dz * p.y);
        vec4 slope = a * k * cos(phase);
        return normalize(vec3(-dot(slope, dx), 1.0, -dot(slope, dz)));
    }
}

technique oceanrm {
    pass P0 {
        ALPHABLENDENABLE = FALSE;
        vertex {
            out vec3 world;
            out vec3 normal;
            void main() {
                world = POSITION.xyz;
                normal = NORMAL;
                gl_Position = view_proj_matrix * POSITION;
            }
        }
        fragment {
            in vec3 world;
            in vec3 normal;
            void main() {
                vec3 up = normalize(normal);
                vec3 wave = SeaNormal(world.xz);
                // The waves tilt the surface's own normal (up on a flat sea).
                vec3 n = normalize(up + vec3(wave.x, 0.0, wave.z));
                vec3 v = normalize(view_position - world);
                vec3 r = reflect(-v, n);
                vec3 sky = mix(vec3(0.75, 0.82, 0.88), vec3(0.3, 0.5, 0.8), clamp(r.y, 0.0, 1.0));
                vec3 deep = vec3(0.02, 0.12, 0.16) + 0.08 * vec3(0.1, 0.5, 0.4) * max(n.y, 0.0);
                float c = 1.0 - max(dot(n, v), 0.0);
                float fresnel = 0.02 + 0.98 * c * c * c * c * c;
                vec3 sun = normalize(vec3(-0.3, 0.35, 0.9));
                vec3 glint = vec3(1.0, 0.9, 0.7) * pow(max(dot(r, sun), 0.0), 300.0);
                fragColor = vec4(mix(deep, sky, fresnel) + glint, 1.0);
            }
        }
    }
}
