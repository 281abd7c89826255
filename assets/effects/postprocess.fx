// The pass over the whole frame (effect type 10): sceneMapTexture holds the frame. It comes
// back with a slight lift of contrast and colour, its corners darkened a little, and a
// dither of half a colour step that moves with fTimer, so that dark gradients (night
// skies, fog) show no bands. The screen quad's corners carry the texture coordinates 0..1,
// from which the vertex stage places them whatever the back buffer's size.

texture2D sceneMapTexture = black;
float fTimer = 0;

technique postprocess {
    pass P0 {
        ZENABLE = FALSE;
        CULLMODE = NONE;
        sampler sceneMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = NONE; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        vertex {
            out vec2 uv;
            void main() {
                uv = TEXCOORD0.xy;
                gl_Position = vec4(2.0 * uv.x - 1.0, 1.0 - 2.0 * uv.y, 0.0, 1.0);
            }
        }
        fragment {
            in vec2 uv;
            void main() {
                vec3 colour = texture(sceneMapTexture, uv).rgb;
                float grey = dot(colour, vec3(0.299, 0.587, 0.114));
                colour = mix(vec3(grey), colour, 1.08);
                colour = (colour - 0.5) * 1.05 + 0.5;
                vec2 centre = uv - 0.5;
                colour *= 1.0 - 0.35 * dot(centre, centre);
                float noise = fract(sin(dot(gl_FragCoord.xy + fract(fTimer) * 61.0, vec2(12.9898, 78.233))) * 43758.5453);
                fragColor = vec4(colour + (noise - 0.5) / 255.0, 1.0);
            }
        }
    }
}
