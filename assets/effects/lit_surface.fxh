// The lit surface that "lights.fx" and "pmap.fx" share: the object's matrices, camera,
// material and maps, one point light, and the GLSL that shades with them. The build puts
// this part in front of each of the two files.
//
// Lighting happens in world space. A light is a point light at `pos` whose strength falls
// smoothly from full at the light to nothing at `radius` (radius 0: the light is off); with
// an outer cone above 0 it is a spot light along `dir` (cones are whole opening angles in
// radians, light fading between the inner and the outer one). Colours add up as the device's
// own lighting does: emissive + global ambient x material ambient + per light (ambient x
// material ambient + diffuse x material diffuse x N.L) x falloff, all of it times the colour
// map, plus the specular highlight (Blinn) on top; except that a light's ambient colour
// counts a half. The scenes give their lights an ambient as strong as their diffuse colour,
// which at full strength lights the side facing away nearly as brightly as the side facing
// the light and washes textured surfaces out to flat white; with less, the pieces whose
// material takes little ambient (the light woods, the classic white) go dark on the sides a
// light high above the board meets at a grazing angle, which are the sides the player sees.

struct Material {
    float4 ambient;
    float4 diffuse;
    float4 specular;
    float4 emissive;
    float shininess;
};

struct Light {
    float3 dir;
    float3 pos;
    float4 ambient;
    float4 diffuse;
    float4 specular;
    float spotInnerCone;
    float spotOuterCone;
    float radius;
};

float4x4 worldMatrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 worldViewProjectionMatrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4x4 worldInverseTransposeMatrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float3 cameraPos = {0, 0, 0};
float4 globalAmbient = {0.2, 0.2, 0.2, 1};
// A render object's material before anything is set on it.
Material material = {{0.6, 0.6, 0.6, 1}, {0.6, 0.6, 0.6, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 50};
texture2D colorMapTexture = white;
// Techniques without normal mapping never read it; the others shade flat until one is set.
texture2D normalMapTexture = normal;

glsl {
    // What the vertex stage hands to the fragment stage, in world space; tangent.w is the
    // handedness of the tangent frame (+1 or -1).
    struct Surface {
        vec3 position;
        vec3 normal;
        vec4 tangent;
        vec2 uv;
    };

    // The light that falls on a point: the part the colour map tints, and the highlight.
    struct Lit {
        vec3 diffuse;
        vec3 specular;
    };

    Surface LitSurface(vec4 position, vec3 normal, vec4 tangent, vec2 uv) {
        Surface s;
        s.position = (worldMatrix * position).xyz;
        s.normal = (worldInverseTransposeMatrix * vec4(normal, 0.0)).xyz;
        s.tangent = vec4((worldMatrix * vec4(tangent.xyz, 0.0)).xyz, tangent.w < 0.0 ? -1.0 : 1.0);
        s.uv = uv;
        return s;
    }

    // Full strength at the light, nothing from the radius on, with no step at either end.
    // Halfway out a surface still gets three quarters: a dimmed scene shrinks its lights'
    // radius to where the board stands, and the pieces must not fade to their ambient there.
    float Falloff(Light light, vec3 toLight) {
        if (light.radius <= 0.0)
            return 0.0;
        float x = min(length(toLight) / light.radius, 1.0);
        return 1.0 - x * x;
    }

    // l: unit vector from the point to the light.
    float Spot(Light light, vec3 l) {
        if (light.spotOuterCone <= 0.0 || dot(light.dir, light.dir) == 0.0)
            return 1.0;
        float outer = cos(0.5 * light.spotOuterCone);
        float inner = max(cos(0.5 * light.spotInnerCone), outer + 0.001);
        return smoothstep(outer, inner, dot(-l, normalize(light.dir)));
    }

    float Highlight(vec3 n, vec3 l, vec3 v, float nl) {
        if (nl <= 0.0 || material.shininess <= 0.0)
            return 0.0;
        return pow(max(dot(n, normalize(l + v)), 0.0), material.shininess);
    }

    // n and v (towards the eye) are unit vectors; spot false leaves the cone out (a light
    // whose outer cone is 0 has none).
    Lit PointLight(Light light, bool spot, vec3 position, vec3 n, vec3 v) {
        vec3 toLight = light.pos - position;
        vec3 l = toLight * inversesqrt(max(dot(toLight, toLight), 1e-12));
        float strength = Falloff(light, toLight);
        if (spot)
            strength *= Spot(light, l);
        float nl = max(dot(n, l), 0.0);
        Lit lit;
        lit.diffuse = strength * (0.5 * light.ambient.rgb * material.ambient.rgb +
                                  nl * light.diffuse.rgb * material.diffuse.rgb);
        lit.specular = strength * Highlight(n, l, v, nl) * light.specular.rgb * material.specular.rgb;
        return lit;
    }

    // Emissive and global ambient: added once, in a technique's first pass.
    vec3 BaseLight() {
        return material.emissive.rgb + globalAmbient.rgb * material.ambient.rgb;
    }

    // The unit tangent along the picture's u and the binormal along its v (downwards in the
    // picture), square to n. Vertices without tangents get some tangent square to n.
    void TangentFrame(vec3 n, vec4 tangent, out vec3 t, out vec3 b) {
        t = tangent.xyz - n * dot(n, tangent.xyz);
        if (dot(t, t) < 1e-10)
            t = cross(abs(n.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0), n);
        t = normalize(t);
        b = (tangent.w < 0.0 ? -1.0 : 1.0) * cross(n, t);
    }

    // The normal from the normal map (x right, y up the picture, z out of the surface). The
    // engine's blank picture, nearly white, is no normal map: no unit normal is that long, so
    // it shades as the flat surface.
    vec3 MappedNormal(vec3 n, vec4 tangent, vec2 uv) {
        vec3 m = texture(normalMapTexture, uv).xyz * 2.0 - 1.0;
        if (dot(m, m) > 1.5)
            return n;
        vec3 t, b;
        TangentFrame(n, tangent, t, b);
        return normalize(m.x * t - m.y * b + m.z * n);
    }
}
