/*
 * Turns device state into uniform values for the generated programs. A program's locations are
 * looked up once; at each send the program's own record of seen state decides which groups are
 * converted and uploaded, and the record is brought up to date at the end. Lights take a path of
 * their own: ComputeEyeLights fills a TEyeLights from the state, and SendFFPUniforms copies those
 * arrays without comparing them with the state, so they must be computed first. The small helpers
 * skip a location of -1, so callers can pass uniforms the program lacks.
 */
#include "gl_ffp_uniforms.h"

#include "d3dx_math.h"
#include "gl_ffp_key.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace d3d {

namespace {
void Matrix(GLint location, const D3DMATRIX& m) {
    if (location >= 0)
        glUniformMatrix4fv(location, 1, GL_FALSE, &m._11); // row vectors: GLSL reads M^T
}

void Colour(GLint location, const D3DCOLORVALUE& c) {
    if (location >= 0)
        glUniform4f(location, c.r, c.g, c.b, c.a);
}

// D3DXCOLOR unpacks the bytes to floats of 0..1: 0xFF800000 becomes r = 128/255 (about 0.502), g =
// b = 0, a = 1.
void ArgbColour(GLint location, D3DCOLOR argb) {
    Colour(location, D3DXCOLOR(argb));
}

void Float(GLint location, float value) {
    if (location >= 0)
        glUniform1f(location, value);
}

void Vectors3(GLint location, GLsizei count, const float (*values)[3]) {
    if (location >= 0)
        glUniform3fv(location, count, values[0]);
}

void Vectors4(GLint location, GLsizei count, const float (*values)[4]) {
    if (location >= 0)
        glUniform4fv(location, count, values[0]);
}

// The device's clip space (y up, depth 0..w) as GL's on an upside-down target: y negated,
// depth mapped to -w..w.
D3DXMATRIX GLClipMatrix(const D3DXMATRIX& m) {
    // Vertices are row vectors, so each output component is a column: column 2 becomes 2z - w.
    // With w = 5, z = 0 gives -5, z = 2.5 gives 0 and z = 5 gives 5.
    D3DXMATRIX out = m;
    for (int row = 0; row < 4; ++row) {
        out.m[row][1] = -m.m[row][1];
        out.m[row][2] = 2 * m.m[row][2] - m.m[row][3];
    }
    return out;
}

void CopyColour(const D3DCOLORVALUE& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}
// The products of the transforms are formed here once per change, not for every vertex.
void SendTransforms(const TStateValues& state, const TFFPUniforms& u, bool worldViewChanged) {
    // Needed even when only the projection changed, because the clip matrix is built from it.
    const D3DXMATRIX worldView = D3DXMATRIX(state.Transform(D3DTS_WORLD)) * state.Transform(D3DTS_VIEW);
    if (u.Clip >= 0)
        Matrix(u.Clip, GLClipMatrix(worldView * state.Transform(D3DTS_PROJECTION)));
    if (!worldViewChanged)
        return;
    Matrix(u.WorldView, worldView);
    // Normals go through the inverse transpose to stay perpendicular to their surface under uneven
    // scale: a scale of 2 along x multiplies a normal's x by 0.5.
    if (u.NormalMatrix >= 0) {
        D3DXMATRIX normalMatrix;
        // A singular matrix has no inverse and the call returns null; the identity is sent then.
        if (D3DXMatrixInverse(&normalMatrix, nullptr, &worldView))
            D3DXMatrixTranspose(&normalMatrix, &normalMatrix);
        else
            D3DXMatrixIdentity(&normalMatrix);
        Matrix(u.NormalMatrix, normalMatrix);
    }
}
} // namespace

TFFPUniforms PrepareFFPUniforms(GLuint program) {
    const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    TFFPUniforms u;
    u.World = at("uWorld");
    u.WorldView = at("uWorldView");
    u.Clip = at("uClip");
    u.NormalMatrix = at("uNormalMatrix");
    u.Viewport = at("uViewport");
    u.MatDiffuse = at("uMatDiffuse");
    u.MatAmbient = at("uMatAmbient");
    u.MatSpecular = at("uMatSpecular");
    u.MatEmissive = at("uMatEmissive");
    u.MatPower = at("uMatPower");
    u.GlobalAmbient = at("uGlobalAmbient");
    u.LightPos = at("uLightPos[0]");
    u.LightDir = at("uLightDir[0]");
    u.LightSpot = at("uLightSpot[0]");
    u.LightDiffuse = at("uLightDiffuse[0]");
    u.LightSpecular = at("uLightSpecular[0]");
    u.LightAmbient = at("uLightAmbient[0]");
    u.LightAtten = at("uLightAtten[0]");
    u.TexMatrix = at("uTexMatrix[0]");
    u.ClipPlane = at("uClipPlane[0]");
    u.PointSize = at("uPointSize");
    u.TFactor = at("uTFactor");
    u.AlphaRef = at("uAlphaRef");
    u.FogColor = at("uFogColor");
    u.FogParams = at("uFogParams");
    // glUniform1i writes to the program in use, so this one is bound while sampler n is pointed at
    // unit n, and the caller's program is put back afterwards. The assignment is kept in the
    // program, so once is enough.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
        const GLint sampler = at(("uSampler" + std::to_string(stage)).c_str());
        if (sampler >= 0)
            glUniform1i(sampler, GLint(stage));
    }
    glUseProgram(GLuint(previous));
    return u;
}

// Fills slots 0 to Count - 1 in the order EnabledLights gives. Slots from Count on keep what an
// earlier call left there and must not be read.
void ComputeEyeLights(const TStateValues& state, TEyeLights& lights) {
    const D3DXMATRIX view = state.Transform(D3DTS_VIEW);
    lights.Count = 0;
    for (DWORD index : EnabledLights(state)) {
        const D3DLIGHT9& light = state.Lights[index].Light;
        D3DXVECTOR3 position = light.Position, direction = light.Direction;
        // The view's translation moves a position but must not affect a direction, hence the two
        // kinds of transform.
        D3DXVec3TransformCoord(&position, &position, &view);
        D3DXVec3TransformNormal(&direction, &direction, &view);
        D3DXVec3Normalize(&direction, &direction);
        const GLsizei slot = lights.Count++;
        std::copy(&position.x, &position.x + 3, lights.Position[slot]);
        std::copy(&direction.x, &direction.x + 3, lights.Direction[slot]);
        // Cosines of the half angles can be compared with a dot product of unit vectors, without
        // an arc cosine. A Theta of 60 degrees stores cos 30, about 0.866; a Phi of 90 degrees
        // stores cos 45, about 0.707, so the wider cone has the smaller number.
        lights.Spot[slot][0] = std::cos(light.Theta / 2);
        lights.Spot[slot][1] = std::cos(light.Phi / 2);
        lights.Spot[slot][2] = light.Falloff;
        CopyColour(light.Diffuse, lights.Diffuse[slot]);
        CopyColour(light.Specular, lights.Specular[slot]);
        CopyColour(light.Ambient, lights.Ambient[slot]);
        const float attenuation[4] = {light.Attenuation0, light.Attenuation1, light.Attenuation2,
                                      light.Range};
        std::copy(attenuation, attenuation + 4, lights.Attenuation[slot]);
    }
}

void SendFFPUniforms(const TDeviceBase& device, const TEyeLights& lights, const TFFPUniforms& u,
                     TStateSeen& seen) {
    const TStateValues& state = device.State();
    const auto changed = [&](TStateGroup group) { return seen.Changed(device, group); };
    // Kept as flags because several uploads depend on them: a change of view alone resends the
    // clip, world-view and normal matrices and the lights, but not uWorld.
    const bool world = changed(kGroupWorld), view = changed(kGroupView),
               projection = changed(kGroupProjection);
    if (world)
        Matrix(u.World, state.Transform(D3DTS_WORLD));
    if (world || view || projection)
        SendTransforms(state, u, world || view);
    if (changed(kGroupViewport) && u.Viewport >= 0) {
        const D3DVIEWPORT9& v = state.Viewport;
        glUniform4f(u.Viewport, float(v.X), float(v.Y), float(v.Width), float(v.Height));
    }
    if (changed(kGroupMaterial)) {
        const D3DMATERIAL9& material = state.Material;
        Colour(u.MatDiffuse, material.Diffuse);
        Colour(u.MatAmbient, material.Ambient);
        Colour(u.MatSpecular, material.Specular);
        Colour(u.MatEmissive, material.Emissive);
        Float(u.MatPower, material.Power);
    }
    if (changed(kGroupAmbient))
        ArgbColour(u.GlobalAmbient, state.RenderState(D3DRS_AMBIENT));
    // The arrays are in eye space, so a camera move makes the uploaded values stale even when no
    // light changed.
    if ((changed(kGroupLights) || view) && lights.Count > 0) {
        Vectors3(u.LightPos, lights.Count, lights.Position);
        Vectors3(u.LightDir, lights.Count, lights.Direction);
        Vectors3(u.LightSpot, lights.Count, lights.Spot);
        Vectors4(u.LightDiffuse, lights.Count, lights.Diffuse);
        Vectors4(u.LightSpecular, lights.Count, lights.Specular);
        Vectors4(u.LightAmbient, lights.Count, lights.Ambient);
        Vectors4(u.LightAtten, lights.Count, lights.Attenuation);
    }
    // One call reads kMaxTextureStages matrices from the first one on, so the state has to hold
    // them next to each other in stage order.
    if (changed(kGroupTextureTransforms) && u.TexMatrix >= 0)
        glUniformMatrix4fv(u.TexMatrix, GLsizei(kMaxTextureStages), GL_FALSE,
                           &state.Transform(D3DTS_TEXTURE0)._11);
    if (changed(kGroupClipPlanes) && u.ClipPlane >= 0)
        glUniform4fv(u.ClipPlane, GLsizei(kMaxClipPlanes), state.ClipPlanes[0].data());
    if (changed(kGroupPointSize))
        Float(u.PointSize, state.RenderStateFloat(D3DRS_POINTSIZE));
    if (changed(kGroupTextureFactor))
        ArgbColour(u.TFactor, state.RenderState(D3DRS_TEXTUREFACTOR));
    // The low byte is sent on a scale of 0..255, not 0..1: 0x180 gives 128.0.
    if (changed(kGroupAlphaRef))
        Float(u.AlphaRef, float(state.RenderState(D3DRS_ALPHAREF) & 0xFF));
    if (changed(kGroupFog)) {
        ArgbColour(u.FogColor, state.RenderState(D3DRS_FOGCOLOR));
        if (u.FogParams >= 0)
            glUniform3f(u.FogParams, state.RenderStateFloat(D3DRS_FOGSTART),
                        state.RenderStateFloat(D3DRS_FOGEND), state.RenderStateFloat(D3DRS_FOGDENSITY));
    }
    // Comes last because the tests above compare with the old record. Groups whose uniforms the
    // program lacks are marked too, as there is nothing to send for them.
    seen.SeeAll(device, kFFPUniformGroups);
}

} // namespace d3d
