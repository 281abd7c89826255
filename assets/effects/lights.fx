// Per-pixel point lighting for meshes, models and terrain (effect types 2 and 3; the build
// puts "lit_surface.fxh" in front of this part).
//
// Every technique serves both types. "PerPixelPointLighting" shades with the surface's own
// normals, "NormalMappingPointLighting" with the normal map (TANGENT input), which shades
// flat until one is set. A technique lights with lights[0]; "MultiPass2" and "MultiPass3"
// add lights[1] and lights[2]: the opaque ones in their one pass (the sum of the lights is
// what passes added on top would give, at a third of the fill), the "...Trans" ones in
// passes of their own, blended on top. "Projected" adds the
// projector's light gLight, tinted by its picture gTex, inside the projector's view
// gLightWVP: along gLight.dirW from afar, or from gLight.posW in a cone of gLight.spotPower
// when that is above 0. With no projector the engine hands over a zero direction: the light
// then falls straight down, in white, with the whole picture. Each "...Trans" technique
// draws the same blended by the material's and the colour map's alpha.

// "...BaseLight" draws what any of these gives where none of its lights reaches: the base
// light on the colour map (without a light the normal map changes nothing); the engine
// draws an object with it when its lights' radii all end short of its box.

// Light elements nobody sets stay off (radius 0).
Light lights[5] = {
    {{0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, 0},
    {{0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, 0},
    {{0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, 0},
    {{0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, 0},
    {{0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, 0}};

struct ProjectorLight {
    float4 ambient;
    float4 diffuse;
    float4 spec;
    float3 posW;
    float3 dirW;
    float spotPower;
};
// No projector until the engine hands one over.
ProjectorLight gLight = {{0, 0, 0, 1}, {0.5, 0.5, 0.5, 1}, {0, 0, 0, 1}, {0, 0, 0}, {0, 0, 0}, 0};
// Every point to the middle of the picture until a projector sets its own view.
float4x4 gLightWVP = {0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 1};
texture2D gTex = white;

// The software renderer runs both sides of every branch, so what these values switch off is
// left out of the programs instead: lights[0] or lights[1] while its radius is 0 (it lights
// nothing then, which is what the engine hands over for a light that cannot reach what is
// drawn; an effect has at most eight switches, and lights[2] is the rarest), a light's
// cone while its outer cone is 0, the projector's cone while its power is 0 and its highlight
// while its colour is black. Without
// a projector (a zero direction) the engine hands over the view that puts every point in the
// middle of the picture, so the picture is one colour, looked up once per vertex.
switch LIGHT0 = lights[0].radius;
switch LIGHT1 = lights[1].radius;
switch SPOT0 = lights[0].spotOuterCone;
switch SPOT1 = lights[1].spotOuterCone;
switch SPOT2 = lights[2].spotOuterCone;
switch PROJECTOR = gLight.dirW;
switch PROJECTOR_CONE = gLight.spotPower;
switch PROJECTOR_HIGHLIGHT = gLight.spec.rgb;

glsl {
    bool IsSpot(int light) {
        return light == 0 ? SPOT0 != 0 : light == 1 ? SPOT1 != 0 : SPOT2 != 0;
    }

    bool IsOn(int light) {
        return light == 0 ? LIGHT0 != 0 : light == 1 ? LIGHT1 != 0 : true;
    }

    Lit PointLightOf(int light, vec3 position, vec3 n, vec3 v) {
        if (!IsOn(light))
            return Lit(vec3(0.0), vec3(0.0));
        return PointLight(lights[light], IsSpot(light), position, n, v);
    }

    // The projector's picture at a point in its view: nothing behind the projector or beside
    // its picture.
    vec3 ProjectedPicture(vec4 projected) {
        vec2 at = projected.xy / projected.w * vec2(0.5, -0.5) + 0.5;
        if (projected.w > 0.0 && at == clamp(at, 0.0, 1.0))
            return texture(gTex, at).rgb;
        return vec3(0.0);
    }

    // picture: the projector's picture at the point.
    Lit ProjectorLighting(vec3 position, vec3 picture, vec3 n, vec3 v) {
        vec3 axis = PROJECTOR != 0 ? normalize(gLight.dirW) : vec3(0.0, -1.0, 0.0);
        vec3 l = -axis;
        float strength = 1.0;
        if (PROJECTOR_CONE != 0 && gLight.spotPower > 0.0) {
            l = normalize(gLight.posW - position);
            strength = pow(max(dot(-l, axis), 0.0), gLight.spotPower);
        }
        float nl = max(dot(n, l), 0.0);
        Lit lit;
        lit.diffuse = strength * picture *
                      (gLight.ambient.rgb * material.ambient.rgb + nl * gLight.diffuse.rgb * material.diffuse.rgb);
        lit.specular = vec3(0.0);
        if (PROJECTOR_HIGHLIGHT != 0)
            lit.specular = strength * picture * Highlight(n, l, v, nl) * gLight.spec.rgb * material.specular.rgb;
        return lit;
    }

    // One pass: the light, with the base light in the first pass and the projector's where
    // asked for; alpha from the material and the colour map.
    vec4 Shade(Surface s, vec3 picture, bool mapped, bool first, int light, bool withProjector) {
        vec4 texel = texture(colorMapTexture, s.uv);
        vec3 n = normalize(s.normal);
        if (mapped)
            n = MappedNormal(n, s.tangent, s.uv);
        vec3 v = normalize(cameraPos - s.position);
        Lit lit = PointLightOf(light, s.position, n, v);
        if (withProjector) {
            Lit more = ProjectorLighting(s.position, picture, n, v);
            lit.diffuse += more.diffuse;
            lit.specular += more.specular;
        }
        if (first)
            lit.diffuse += BaseLight();
        return vec4(lit.diffuse * texel.rgb + lit.specular, material.diffuse.a * texel.a);
    }

    // All passes of an opaque multi-pass technique in one: lights[0] with the base light,
    // then lights[1] and, with three, lights[2], on one fetch of the maps.
    vec4 ShadeSum(Surface s, bool mapped, int count) {
        vec4 texel = texture(colorMapTexture, s.uv);
        vec3 n = normalize(s.normal);
        if (mapped)
            n = MappedNormal(n, s.tangent, s.uv);
        vec3 v = normalize(cameraPos - s.position);
        Lit lit = PointLightOf(0, s.position, n, v);
        Lit more = PointLightOf(1, s.position, n, v);
        lit.diffuse += more.diffuse + BaseLight();
        lit.specular += more.specular;
        if (count > 2) {
            more = PointLightOf(2, s.position, n, v);
            lit.diffuse += more.diffuse;
            lit.specular += more.specular;
        }
        // Each added pass added its alpha as well, which the board mirror's blend reads.
        return vec4(lit.diffuse * texel.rgb + lit.specular, float(count) * material.diffuse.a * texel.a);
    }

    // The projector's picture at the point: from the projection interpolated over the
    // triangle, or without a projector the one colour the vertex stage looked up.
    vec3 PictureAt(vec4 projected, vec3 flatPicture) {
        return PROJECTOR != 0 ? ProjectedPicture(projected) : flatPicture;
    }

#define LIGHTS_VERTEX out Surface surface; out vec4 projected; flat out vec3 flatPicture; void main() { surface = LitSurface(POSITION, NORMAL, TANGENT, TEXCOORD0.xy); projected = gLightWVP * POSITION; flatPicture = PROJECTOR != 0 ? vec3(0.0) : ProjectedPicture(projected); gl_Position = worldViewProjectionMatrix * POSITION; }
#define LIGHTS_SUM_FRAGMENT(mapped, count) in Surface surface; void main() { fragColor = ShadeSum(surface, mapped, count); }
#define BASE_LIGHT_FRAGMENT in Surface surface; void main() { vec4 texel = texture(colorMapTexture, surface.uv); fragColor = vec4(BaseLight() * texel.rgb, material.diffuse.a * texel.a); }
#define LIGHTS_FRAGMENT(mapped, first, light, withProjector) in Surface surface; in vec4 projected; flat in vec3 flatPicture; void main() { fragColor = Shade(surface, withProjector ? PictureAt(projected, flatPicture) : vec3(0.0), mapped, first, light, withProjector); }
}

technique PerPixelPointLighting {
    pass Light0 {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(false, true, 0, false) }
    }
}

technique PerPixelPointLightingTrans {
    pass Light0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(false, true, 0, false) }
    }
}

technique PerPixelPointLightingMultiPass2 {
    pass Lights {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_SUM_FRAGMENT(false, 2) }
    }
}

technique PerPixelPointLightingMultiPass2Trans {
    pass Light0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(false, true, 0, false) }
    }
    pass Light1 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = ONE;
        ZWRITEENABLE = FALSE;
        ZFUNC = LESSEQUAL;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(false, false, 1, false) }
    }
}

technique PerPixelPointLightingMultiPass3 {
    pass Lights {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_SUM_FRAGMENT(false, 3) }
    }
}

technique PerPixelPointLightingMultiPass3Trans {
    pass Light0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(false, true, 0, false) }
    }
    pass Light1 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = ONE;
        ZWRITEENABLE = FALSE;
        ZFUNC = LESSEQUAL;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(false, false, 1, false) }
    }
    pass Light2 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = ONE;
        ZWRITEENABLE = FALSE;
        ZFUNC = LESSEQUAL;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(false, false, 2, false) }
    }
}

technique PerPixelPointLightingProjected {
    pass Light0 {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler gTex { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(false, true, 0, true) }
    }
}

technique PerPixelPointLightingProjectedTrans {
    pass Light0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler gTex { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(false, true, 0, true) }
    }
}

technique NormalMappingPointLighting {
    pass Light0 {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(true, true, 0, false) }
    }
}

technique NormalMappingPointLightingTrans {
    pass Light0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(true, true, 0, false) }
    }
}

technique NormalMappingPointLightingMultiPass2 {
    pass Lights {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_SUM_FRAGMENT(true, 2) }
    }
}

technique NormalMappingPointLightingMultiPass2Trans {
    pass Light0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(true, true, 0, false) }
    }
    pass Light1 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = ONE;
        ZWRITEENABLE = FALSE;
        ZFUNC = LESSEQUAL;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(true, false, 1, false) }
    }
}

technique NormalMappingPointLightingMultiPass3 {
    pass Lights {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_SUM_FRAGMENT(true, 3) }
    }
}

technique NormalMappingPointLightingMultiPass3Trans {
    pass Light0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(true, true, 0, false) }
    }
    pass Light1 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = ONE;
        ZWRITEENABLE = FALSE;
        ZFUNC = LESSEQUAL;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(true, false, 1, false) }
    }
    pass Light2 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = ONE;
        ZWRITEENABLE = FALSE;
        ZFUNC = LESSEQUAL;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(true, false, 2, false) }
    }
}

technique NormalMappingPointLightingProjected {
    pass Light0 {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler gTex { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(true, true, 0, true) }
    }
}

technique NormalMappingPointLightingProjectedTrans {
    pass Light0 {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler normalMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        sampler gTex { MINFILTER = LINEAR; MAGFILTER = LINEAR; ADDRESSU = CLAMP; ADDRESSV = CLAMP; }
        vertex { LIGHTS_VERTEX }
        fragment { LIGHTS_FRAGMENT(true, true, 0, true) }
    }
}

technique PerPixelPointLightingBaseLight {
    pass Base {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { BASE_LIGHT_FRAGMENT }
    }
}

technique PerPixelPointLightingBaseLightTrans {
    pass Base {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { BASE_LIGHT_FRAGMENT }
    }
}

technique NormalMappingPointLightingBaseLight {
    pass Base {
        ALPHABLENDENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { BASE_LIGHT_FRAGMENT }
    }
}

technique NormalMappingPointLightingBaseLightTrans {
    pass Base {
        ALPHABLENDENABLE = TRUE;
        SRCBLEND = SRCALPHA;
        DESTBLEND = INVSRCALPHA;
        ZWRITEENABLE = FALSE;
        sampler colorMapTexture { MINFILTER = LINEAR; MAGFILTER = LINEAR; MIPFILTER = LINEAR; }
        vertex { LIGHTS_VERTEX }
        fragment { BASE_LIGHT_FRAGMENT }
    }
}
