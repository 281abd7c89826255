// Parallax normal mapping with one point light (effect type 4; the build puts
// "lit_surface.fxh" in front of this part). The height map shifts the picture and the
// normal map towards the eye: a point of height h (0..1, red channel) is looked up
// (h x scale + bias) further along the eye's direction in the surface, so low parts seem to
// lie behind high ones. With the render object's scale and bias (0.05, -0.05) the tops stay
// where they are. The engine's blank picture as height map (nearly white) shifts nothing.

// The engine's light slot 0, when it sets one.
Light light = {{0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, 0};
float2 scaleBias = {0.05, -0.05};
// The software renderer runs both sides of every branch: without a cone the program leaves it out.
switch SPOT = light.spotOuterCone;
texture2D heightMapTexture = white;

glsl {
    vec4 ParallaxShade(Surface s) {
        vec3 n = normalize(s.normal);
        vec3 v = normalize(cameraPos - s.position);
        vec3 t, b;
        TangentFrame(n, s.tangent, t, b);
        float height = texture(heightMapTexture, s.uv).r;
        vec2 uv = s.uv + (height * scaleBias.x + scaleBias.y) * vec2(dot(v, t), dot(v, b));
        vec4 texel = texture(colorMapTexture, uv);
        Lit lit = PointLight(light, SPOT != 0, s.position, MappedNormal(n, s.tangent, uv), v);
        return vec4((lit.diffuse + BaseLight()) * texel.rgb + lit.specular, material.diffuse.a * texel.a);
    }

#define PARALLAX_VERTEX out Surface surface; void main() { surface = LitSurface(POSITION, NORMAL, TANGENT, TEXCOORD0.xy); gl_Position = worldViewProjectionMatrix * POSITION; }
#define PARALLAX_FRAGMENT in Surface surface; void main() { fragColor = ParallaxShade(surface); }
}

technique ParallaxNormalMappingPointLighting {
    pass Light0 {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler heightMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { PARALLAX_VERTEX }
        fragment { PARALLAX_FRAGMENT }
    }
}

// Blended subsets of a mesh.
technique ParallaxNormalMappingPointLightingTrans {
    pass Light0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler heightMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { PARALLAX_VERTEX }
        fragment { PARALLAX_FRAGMENT }
    }
}
