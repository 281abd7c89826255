/*
 * Writes the GLSL vertex and fragment shaders that carry out Direct3D's fixed-function pipeline
 * for one key. FFPVertexShader places the vertex, lights it or passes its colours on, and makes
 * texture coordinates; FFPFragmentShader runs the texture stages, then adds specular, blends fog
 * and tests alpha. Both take their varyings from EmitVaryings, so the two shaders must be made
 * from equal keys to link. The order of the Emit calls matters, because later text uses locals
 * declared by earlier text, such as eye, eyeNormal and current.
 */
#include "gl_ffp_shaders.h"

#include <algorithm>
#include <sstream>

namespace d3d {

namespace {

// Null means the material itself, for which MaterialColour falls back to the uniform. MakeFFPKey
// names a vertex colour only when the layout has it.
const char* SourceName(BYTE source) {
    switch (source) {
    case D3DMCS_COLOR1:
        return "aDiffuse";
    case D3DMCS_COLOR2:
        return "aSpecular";
    default:
        return nullptr;
    }
}

// The material colour of one kind: the vertex colour the key names, else the uniform.
std::string MaterialColour(BYTE source, const char* uniform) {
    const char* attribute = SourceName(source);
    return attribute ? attribute : uniform;
}

// Appends one light's share to the ambient, diffuse and specular sums. It reads P, N and V, which
// EmitLighting must have declared, and its braces let every light declare L and atten anew. The
// index i is the light's place in the key, and the uniform arrays must be filled in that same
// order.
void EmitLight(std::ostringstream& s, const TFFPKey& key, int i) {
    const BYTE type = key.Lights[i].Type;
    s << "    {\n        vec3 L; float atten = 1.0;\n";
    if (type == D3DLIGHT_DIRECTIONAL) {
        // L points from the vertex toward the light, so the light's own direction is negated.
        s << "        L = -uLightDir[" << i << "];\n";
    } else {
        // The 1e-6 guards a vertex lying exactly at the light. The components of a are the
        // constant, linear and quadratic factors and the range: with (1, 0, 0.01) at distance 10
        // the denominator is 2 and atten 0.5, while beyond a.w the light gives nothing.
        s << "        vec3 toLight = uLightPos[" << i << "] - P;\n"
          << "        float dist = length(toLight);\n"
          << "        L = toLight / max(dist, 1e-6);\n"
          << "        vec4 a = uLightAtten[" << i << "];\n"
          << "        float denominator = a.x + a.y * dist + a.z * dist * dist;\n"
          // All-zero factors mean no fall-off rather than a division by zero.
          << "        atten = dist > a.w ? 0.0 : (denominator > 0.0 ? 1.0 / denominator : 1.0);\n";
        // rho is the cosine of the angle off the spot's axis; spot.x and spot.y are the cosines
        // bounding the inner and outer cones, and spot.z is the fall-off exponent. With bounds 0.9
        // and 0.7, a rho of 0.8 is halfway between, so an exponent of 2 leaves a quarter of the
        // light.
        if (type == D3DLIGHT_SPOT)
            s << "        vec3 spot = uLightSpot[" << i << "];\n"
              << "        float rho = dot(-L, uLightDir[" << i << "]);\n"
              << "        atten *= rho > spot.x ? 1.0 : rho <= spot.y ? 0.0\n"
              << "            : pow(clamp((rho - spot.y) / max(spot.x - spot.y, 1e-6), 0.0, 1.0), spot.z);\n";
    }
    // Ambient light ignores which way the surface faces; diffuse is cut to zero for surfaces
    // turned away.
    s << "        ambient += atten * uLightAmbient[" << i << "].rgb;\n"
      << "        float nl = max(dot(N, L), 0.0);\n"
      << "        diffuse += atten * nl * uLightDiffuse[" << i << "].rgb;\n";
    // The highlight uses the vector halfway between light and viewer, and needs the surface to
    // face the light. Testing uMatPower avoids pow(0, 0), which GLSL leaves undefined; a power of
    // 0 gives the full specular colour.
    if (key.SpecularEnable)
        s << "        if (nl > 0.0) {\n"
          << "            float nh = max(dot(N, normalize(L + V)), 0.0);\n"
          << "            specular += atten * (uMatPower > 0.0 ? pow(nh, uMatPower) : 1.0) * uLightSpecular["
          << i << "].rgb;\n"
          << "        }\n";
    s << "    }\n";
}

// Needs eye from EmitPosition. Without a vertex normal N is zero, so each dot product is zero too
// and only emissive and ambient light remain.
void EmitLighting(std::ostringstream& s, const TFFPKey& key, bool writeSpecular) {
    s << "    vec3 P = eye.xyz;\n";
    if (key.HasNormal)
        s << "    vec3 N = normalize((uNormalMatrix * vec4(aNormal, 0.0)).xyz);\n";
    else
        s << "    vec3 N = vec3(0.0);\n";
    // Toward the eye; a distant viewer looks along +z.
    s << "    vec3 V = " << (key.LocalViewer ? "normalize(-P)" : "vec3(0.0, 0.0, -1.0)") << ";\n"
      << "    vec3 ambient = vec3(0.0), diffuse = vec3(0.0), specular = vec3(0.0);\n";
    for (int i = 0; i < key.LightCount; ++i)
        EmitLight(s, key, i);
    const std::string md = MaterialColour(key.DiffuseSource, "uMatDiffuse");
    const std::string ma = MaterialColour(key.AmbientSource, "uMatAmbient");
    const std::string ms = MaterialColour(key.SpecularSource, "uMatSpecular");
    const std::string me = MaterialColour(key.EmissiveSource, "uMatEmissive");
    // Alpha comes from the diffuse source alone; lights do not change it. The sum may exceed 1
    // here, as the fragment shader clamps it after interpolation.
    s << "    vDiffuse = vec4(" << me << ".rgb + " << ma << ".rgb * (uGlobalAmbient.rgb + ambient) + " << md
      << ".rgb * diffuse, " << md << ".a);\n";
    if (writeSpecular)
        s << "    vSpecular = vec4(" << ms << ".rgb * specular, " << ms << ".a);\n";
}

// Builds the four-component source for one stage, from eye space or from a vertex set, then
// applies the stage's matrix if it has one. Cases that read eye or eyeNormal rely on
// NeedsEyePosition and NeedsEyeNormal having had them declared.
void EmitTexCoord(std::ostringstream& s, const TStageKey& stage, int i) {
    std::string source;
    switch (stage.CoordGeneration) {
    case D3DTSS_TCI_CAMERASPACENORMAL >> 16:
    case D3DTSS_TCI_SPHEREMAP >> 16:
        source = "vec4(eyeNormal, 1.0)";
        break;
    case D3DTSS_TCI_CAMERASPACEPOSITION >> 16:
        source = "vec4(eye.xyz, 1.0)";
        break;
    case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16:
        source = "vec4(reflect(normalize(eye.xyz), eyeNormal), 1.0)";
        break;
    default: {
        // Coordinates widened as the transform expects: (u, 1), (u, v, 1), (u, v, w, 1).
        const std::string a = "aTex" + std::to_string(stage.CoordSet);
        // The 1 directly after the last given component lets the matrix translate: for (u, v, 1,
        // 0) the third column of uTexMatrix is the offset. Size 0 must not name the attribute,
        // since EmitVertexInputs declares only the sets the vertex has.
        switch (stage.CoordSize) {
        case 0:
            source = "vec4(0.0, 0.0, 0.0, 1.0)";
            break;
        case 1:
            source = "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
            break;
        case 2:
            source = "vec4(" + a + ".xy, 1.0, 0.0)";
            break;
        case 3:
            source = "vec4(" + a + ".xyz, 1.0)";
            break;
        default:
            source = a;
        }
    }
    }
    if (stage.TransformCount == 0) {
        s << "    vTex" << i << " = " << source << ";\n";
        return;
    }
    s << "    vTex" << i << " = uTexMatrix[" << i << "] * " << source << ";\n";
}

// Projected coordinates are divided per fragment: divided at the vertices, a large triangle
// or one reaching behind the eye would be sampled wrongly.
std::string FlatCoordinates(const TStageKey& stage, int i) {
    const std::string v = "vTex" + std::to_string(i);
    if (!stage.Projected || stage.TransformCount == 0)
        return v + ".xy";
    // The divisor is the last component the transform produces: a count of 3 gives "vTex0.xy /
    // vTex0.z", a count of 4 divides by w. The clamp keeps the index within the four letters.
    const char last = "xyzw"[std::clamp<int>(stage.TransformCount, 1, 4) - 1];
    return v + ".xy / " + v + "." + last;
}

// Only stages that sample a texture read coordinates.
bool ReadsCoordinates(const TStageKey& stage) {
    return stage.Texture != TTextureKind::None;
}

// True for any generated coordinates, even camera-space position, which reads no normal.
// NeedsEyePosition builds on this to have eye declared for them.
bool NeedsEyeNormal(const TFFPKey& key) {
    for (int i = 0; i < key.StageCount; ++i)
        if (ReadsCoordinates(key.Stages[i]) && key.Stages[i].CoordGeneration != 0)
            return true;
    return false;
}

// EmitPosition declares eye only when this holds, so new shader text that reads eye needs its
// condition added here. Pretransformed keys have neither lighting nor generated coordinates, and
// their fog uses w instead.
bool NeedsEyePosition(const TFFPKey& key) {
    return !key.Pretransformed && (key.Lighting || key.FogMode != D3DFOG_NONE || NeedsEyeNormal(key));
}

bool SelectsSpecular(const BYTE args[3]) {
    for (int i = 0; i < 3; ++i)
        if ((args[i] & D3DTA_SELECTMASK) == D3DTA_SPECULAR)
            return true;
    return false;
}

// Whether the fragment stage reads the specular colour.
bool ReadsSpecular(const TFFPKey& key) {
    // SpecularEnable counts because the colour is added after the stages; otherwise one argument
    // naming specular is enough, even if its operation ignores that argument.
    bool reads = key.SpecularEnable;
    for (int i = 0; i < key.StageCount; ++i)
        reads |= SelectsSpecular(key.Stages[i].ColorArg) || SelectsSpecular(key.Stages[i].AlphaArg);
    return reads;
}

// The locations are fixed, so vertex arrays must be set up with the same numbers: texture set 2 is
// location 6. Uniforms are declared for every key alike; those a shader does not read become
// inactive at link, and their location is then -1.
void EmitVertexInputs(std::ostringstream& s, const TFFPKey& key) {
    s << "#version 330 core\n"
      << "layout(location = 0) in vec4 aPosition;\n"
      << "layout(location = 1) in vec3 aNormal;\n"
      << "layout(location = 2) in vec4 aDiffuse;\n"
      << "layout(location = 3) in vec4 aSpecular;\n";
    for (int set = 0; set < 8; ++set)
        if (key.TexCoordSizes[set])
            s << "layout(location = " << 4 + set << ") in vec4 aTex" << set << ";\n";
    s << "uniform mat4 uWorld, uWorldView, uClip, uNormalMatrix;\n"
      << "uniform vec4 uViewport;\n"
      << "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\n"
      << "uniform float uMatPower;\n"
      << "uniform vec4 uGlobalAmbient;\n"
      << "uniform vec3 uLightPos[8], uLightDir[8], uLightSpot[8];\n"
      << "uniform vec4 uLightDiffuse[8], uLightSpecular[8], uLightAmbient[8], uLightAtten[8];\n"
      << "uniform mat4 uTexMatrix[8];\n"
      << "uniform vec4 uClipPlane[6];\n"
      << "uniform float uPointSize;\n";
}

// The fragment stage's inputs: only what it reads, so that the rasteriser sets up and
// interpolates nothing else.
void EmitVaryings(std::ostringstream& s, const TFFPKey& key, const char* direction) {
    // A position-only program has no varyings, and FFPFragmentShader returns for it before
    // anything could read one.
    if (key.PositionOnly)
        return;
    s << direction << " vec4 vDiffuse;\n";
    if (ReadsSpecular(key))
        s << direction << " vec4 vSpecular;\n";
    if (key.FogMode != D3DFOG_NONE)
        s << direction << " float vFogDistance;\n";
    for (int i = 0; i < key.StageCount; ++i)
        if (ReadsCoordinates(key.Stages[i]))
            s << direction << " vec4 vTex" << i << ";\n";
}

void EmitPosition(std::ostringstream& s, const TFFPKey& key) {
    // aPosition.w holds the reciprocal of w. Multiplying by w undoes GL's later division and keeps
    // interpolation perspective-correct; a reciprocal of 0 counts as w = 1. In a viewport at 0 and
    // 640 wide, x = 0 becomes 0.5 / 640 * 2 - 1, about -0.998, the centre of the first pixel.
    // Depth goes from 0..1 to GL's -1..1.
    if (key.Pretransformed) {
        // Screen pixels with centres on integers; GL's centres lie half a pixel further.
        s << "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
          << "    vec2 ndc = (aPosition.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;\n"
          << "    gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);\n";
        if (key.FogMode != D3DFOG_NONE)
            s << "    vFogDistance = w;\n";
        return;
    }
    // Every program places a vertex with the same expression, so that passes drawn with
    // different programs meet the same depths.
    s << "    vec4 position = vec4(aPosition.xyz, 1.0);\n"
      << "    gl_Position = uClip * position;\n";
    if (NeedsEyePosition(key))
        s << "    vec4 eye = uWorldView * position;\n";
    // For an eye position of (3, 0, 4) range fog measures 5 and plain fog 4. The absolute value
    // makes the sign of eye-space z irrelevant.
    if (key.FogMode != D3DFOG_NONE)
        s << "    vFogDistance = " << (key.RangeFog ? "length(eye.xyz)" : "abs(eye.z)") << ";\n";
    // Planes are tested in world space, and a negative distance is cut away. Only planes in the
    // mask are written, so GL's clip distances must be enabled for exactly those: an enabled one
    // left unwritten is undefined.
    if (key.ClipPlanes) {
        s << "    vec4 world = uWorld * position;\n";
        for (int plane = 0; plane < 6; ++plane)
            if (key.ClipPlanes & (1 << plane))
                s << "    gl_ClipDistance[" << plane << "] = dot(uClipPlane[" << plane << "], world);\n";
    }
}

} // namespace

std::string FFPVertexShader(const TFFPKey& key) {
    std::ostringstream s;
    EmitVertexInputs(s, key);
    EmitVaryings(s, key, "out");
    s << "void main() {\n";
    EmitPosition(s, key);
    // GL heeds this only while GL_PROGRAM_POINT_SIZE is enabled.
    s << "    gl_PointSize = uPointSize;\n";
    if (key.PositionOnly) {
        s << "}\n";
        return s.str();
    }
    // Must come before the texture coordinates, which use eyeNormal. It is declared apart from the
    // N of EmitLighting, so it also exists when lighting is off.
    if (NeedsEyeNormal(key))
        s << "    vec3 eyeNormal = "
          << (key.HasNormal ? "normalize((uNormalMatrix * vec4(aNormal, 0.0)).xyz)" : "vec3(0.0)") << ";\n";
    const bool specular = ReadsSpecular(key);
    if (key.Lighting) {
        EmitLighting(s, key, specular);
    } else {
        // Unlit vertices without colours count as opaque white with no specular.
        s << "    vDiffuse = " << (key.HasDiffuse ? "aDiffuse" : "vec4(1.0)") << ";\n";
        if (specular)
            s << "    vSpecular = " << (key.HasSpecular ? "aSpecular" : "vec4(0.0)") << ";\n";
    }
    for (int i = 0; i < key.StageCount; ++i)
        if (ReadsCoordinates(key.Stages[i]))
            EmitTexCoord(s, key.Stages[i], i);
    s << "}\n";
    return s.str();
}

namespace {

// Turns a stage argument into a GLSL expression over the locals of EmitStage and
// FFPFragmentShader. Each result is a name, a constructor call or a bracketed term, so Operation
// can append ".rgb" or ".a" to it directly.
std::string Argument(BYTE arg, int stage) {
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        value = "diffuse";
        break;
    case D3DTA_CURRENT:
        value = stage == 0 ? "diffuse" : "current";
        break;
    case D3DTA_TEXTURE:
        value = "tex";
        break;
    case D3DTA_TFACTOR:
        value = "uTFactor";
        break;
    case D3DTA_SPECULAR:
        value = "specular";
        break;
    case D3DTA_TEMP:
        value = "temp";
        break;
    default:
        value = "vec4(0.0)";
    }
    // Replication comes before the complement: a texture argument with both becomes "(vec4(1.0) -
    // vec4(tex.a))".
    if (arg & D3DTA_ALPHAREPLICATE)
        value = "vec4(" + value + ".a)";
    if (arg & D3DTA_COMPLEMENT)
        value = "(vec4(1.0) - " + value + ")";
    return value;
}

// The result of a texture operation on the components c (".rgb" or ".a").
std::string Operation(BYTE op, const std::string& a1, const std::string& a2, const std::string& a0,
                      const std::string& c) {
    // The returned text may be a bare sum, so it belongs inside a call or brackets, as in
    // EmitStage's clamp.
    const std::string x = a1 + c, y = a2 + c, z = a0 + c;
    switch (op) {
    case D3DTOP_SELECTARG1:
        return x;
    case D3DTOP_SELECTARG2:
        return y;
    case D3DTOP_MODULATE:
        return x + " * " + y;
    case D3DTOP_MODULATE2X:
        return x + " * " + y + " * 2.0";
    case D3DTOP_MODULATE4X:
        return x + " * " + y + " * 4.0";
    case D3DTOP_ADD:
        return x + " + " + y;
    case D3DTOP_ADDSIGNED:
        return x + " + " + y + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "(" + x + " + " + y + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT:
        return x + " - " + y;
    // The product is subtracted so that the sum cannot pass 1: 0.5 and 0.5 give 0.75.
    case D3DTOP_ADDSMOOTH:
        return x + " + " + y + " - " + x + " * " + y;
    // GLSL's mix returns its second value at weight 1, so arg2 goes first and a full alpha selects
    // arg1. The other blends and D3DTOP_LERP use the same order.
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + y + ", " + x + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + y + ", " + x + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + y + ", " + x + ", uTFactor.a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + y + ", " + x + ", current.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return x + " + " + y + " * (1.0 - tex.a)";
    // These four operations mix colour with arg1's alpha, so they take ".a" from a1 itself; x
    // already carries the component suffix.
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return x + " + " + a1 + ".a * " + y;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return x + " * " + y + " + " + a1 + ".a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return "(1.0 - " + a1 + ".a) * " + y + " + " + x;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return "(1.0 - " + x + ") * " + y + " + " + a1 + ".a";
    // Each colour is spread from 0..1 to -1..1 before the product: 1.0 becomes 1 and 0.5 becomes
    // 0. The result is one number, widened to vec3 for colour and left scalar for alpha.
    case D3DTOP_DOTPRODUCT3:
        return (c == ".a" ? std::string("") : std::string("vec3")) + "(clamp(dot((" + a1 +
               ".rgb - 0.5) * 2.0, (" + a2 + ".rgb - 0.5) * 2.0), 0.0, 1.0))";
    case D3DTOP_MULTIPLYADD:
        return z + " + " + x + " * " + y;
    case D3DTOP_LERP:
        return "mix(" + y + ", " + x + ", " + z + ")";
    default: // premodulate and bump mapping are not offered by this pipeline
        return x;
    }
}

// Appends one stage, which reads current from the stage before and replaces it. The braces keep
// tex, rgb and alpha local, so the next stage can declare them again.
void EmitStage(std::ostringstream& s, const TStageKey& stage, int i) {
    s << "    {\n";
    switch (stage.Texture) {
    case TTextureKind::Flat:
        s << "        vec4 tex = texture(uSampler" << i << ", " << FlatCoordinates(stage, i) << ");\n";
        break;
    case TTextureKind::Cube:
        s << "        vec4 tex = texture(uSampler" << i << ", vTex" << i << ".xyz);\n";
        break;
    case TTextureKind::None: // an unbound texture reads as opaque white
        s << "        vec4 tex = vec4(1.0);\n";
        break;
    }
    const std::string c1 = Argument(stage.ColorArg[0], i), c2 = Argument(stage.ColorArg[1], i),
                      c0 = Argument(stage.ColorArg[2], i);
    // Results are clamped at every stage, not just at the end: 0.8 * 0.9 * 2 is 1.44 and goes on
    // as 1.
    s << "        vec3 rgb = clamp(" << Operation(stage.ColorOp, c1, c2, c0, ".rgb") << ", 0.0, 1.0);\n";
    // With the alpha operation disabled the incoming alpha passes through; at stage 0 that is the
    // diffuse alpha.
    if (stage.AlphaOp == D3DTOP_DISABLE) {
        s << "        float alpha = " << (i == 0 ? "diffuse.a" : "current.a") << ";\n";
    } else {
        const std::string a1 = Argument(stage.AlphaArg[0], i), a2 = Argument(stage.AlphaArg[1], i),
                          a0 = Argument(stage.AlphaArg[2], i);
        s << "        float alpha = clamp(" << Operation(stage.AlphaOp, a1, a2, a0, ".a") << ", 0.0, 1.0);\n";
    }
    // current is written only after both halves are computed, so the alpha operation still sees
    // the previous stage's value and not this stage's colour.
    s << "        current = vec4(rgb, alpha);\n    }\n";
}

// The text compares the local a with uAlphaRef, both on the 0 to 255 scale. It is the condition
// for keeping the fragment; the caller negates it to discard.
const char* AlphaComparison(BYTE func) {
    switch (func) {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "a < uAlphaRef";
    case D3DCMP_EQUAL:
        return "a == uAlphaRef";
    case D3DCMP_LESSEQUAL:
        return "a <= uAlphaRef";
    case D3DCMP_GREATER:
        return "a > uAlphaRef";
    case D3DCMP_NOTEQUAL:
        return "a != uAlphaRef";
    case D3DCMP_GREATEREQUAL:
        return "a >= uAlphaRef";
    default:
        return "true";
    }
}

} // namespace

std::string FFPFragmentShader(const TFFPKey& key) {
    std::ostringstream s;
    s << "#version 330 core\n";
    EmitVaryings(s, key, "in");
    // The colour written here is not stored, because this key is made only when colour writes are
    // off.
    if (key.PositionOnly) {
        s << "out vec4 fragColor;\nvoid main() { fragColor = vec4(0.0); }\n";
        return s.str();
    }
    for (int i = 0; i < key.StageCount; ++i) {
        if (key.Stages[i].Texture == TTextureKind::Flat)
            s << "uniform sampler2D uSampler" << i << ";\n";
        else if (key.Stages[i].Texture == TTextureKind::Cube)
            s << "uniform samplerCube uSampler" << i << ";\n";
    }
    s << "uniform vec4 uTFactor;\nuniform float uAlphaRef;\nuniform vec4 uFogColor;\nuniform vec3 "
         "uFogParams;\n"
      << "out vec4 fragColor;\n"
      << "void main() {\n"
      << "    vec4 diffuse = clamp(vDiffuse, 0.0, 1.0);\n"
      << "    vec4 specular = " << (ReadsSpecular(key) ? "clamp(vSpecular, 0.0, 1.0)" : "vec4(0.0)") << ";\n"
      << "    vec4 current = diffuse;\n"
      << "    vec4 temp = vec4(0.0);\n";
    for (int i = 0; i < key.StageCount; ++i)
        EmitStage(s, key.Stages[i], i);
    // Specular is added after all stages, so no texture darkens it, and before fog, which covers
    // it too. Alpha stays as it was.
    if (key.SpecularEnable)
        s << "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    switch (key.FogMode) {
    // fog is the share of the fragment's own colour that remains. With a start of 10 in x and an
    // end of 50 in y, a distance of 20 gives 30 / 40, or 0.75; the exponential modes use the
    // density in z instead.
    case D3DFOG_LINEAR:
        s << "    float fog = (uFogParams.y - vFogDistance) / (uFogParams.y - uFogParams.x);\n";
        break;
    case D3DFOG_EXP:
        s << "    float fog = exp(-uFogParams.z * vFogDistance);\n";
        break;
    case D3DFOG_EXP2:
        s << "    float fog = exp(-pow(uFogParams.z * vFogDistance, 2.0));\n";
        break;
    default:
        break;
    }
    // Clamping matters for linear fog, which leaves 0..1 before the start and past the end. Only
    // rgb is mixed, so the alpha test below sees unfogged alpha.
    if (key.FogMode != D3DFOG_NONE)
        s << "    current.rgb = mix(uFogColor.rgb, current.rgb, clamp(fog, 0.0, 1.0));\n";
    // An alpha of 0.5 becomes floor(128.0) = 128, so whole numbers are compared and the equality
    // tests are exact. Without a test no discard is emitted, which lets the GPU test depth early.
    if (key.AlphaFunc != D3DCMP_ALWAYS)
        // The reference is a byte; compare the alpha as the byte it would be stored as.
        s << "    float a = floor(current.a * 255.0 + 0.5);\n"
          << "    if (!(" << AlphaComparison(key.AlphaFunc) << ")) discard;\n";
    s << "    fragColor = current;\n}\n";
    return s.str();
}

} // namespace d3d
