// The uniforms of a generated fixed-function program, found once when it is linked, and
// their upload by state group: a draw sends only the groups that changed since the program
// last saw them.
#pragma once

#include "device_base.h"

#include <epoxy/gl.h>

namespace d3d {

// Locations, -1 for a uniform the program does not use. Arrays are located by element 0.
struct TFFPUniforms {
    GLint World = -1, WorldView = -1, Clip = -1, NormalMatrix = -1, Viewport = -1;
    GLint MatDiffuse = -1, MatAmbient = -1, MatSpecular = -1, MatEmissive = -1, MatPower = -1;
    GLint GlobalAmbient = -1;
    GLint LightPos = -1, LightDir = -1, LightSpot = -1, LightDiffuse = -1, LightSpecular = -1,
          LightAmbient = -1, LightAtten = -1;
    GLint TexMatrix = -1, ClipPlane = -1, PointSize = -1, TFactor = -1, AlphaRef = -1, FogColor = -1,
          FogParams = -1;
};

// Finds the uniforms of a linked program and points its samplers at their texture units.
TFFPUniforms PrepareFFPUniforms(GLuint program);

// The enabled lights in key order, moved into eye space where the programs light.
struct TEyeLights {
    GLsizei Count = 0;
    float Position[kMaxActiveLights][3] = {}, Direction[kMaxActiveLights][3] = {},
          Spot[kMaxActiveLights][3] = {};
    float Diffuse[kMaxActiveLights][4] = {}, Specular[kMaxActiveLights][4] = {},
          Ambient[kMaxActiveLights][4] = {}, Attenuation[kMaxActiveLights][4] = {};
};
void ComputeEyeLights(const TStateValues& state, TEyeLights& lights);

// The groups the programs read as uniforms.
constexpr TStateGroups kFFPUniformGroups =
    GroupBit(kGroupWorld) | GroupBit(kGroupView) | GroupBit(kGroupProjection) |
    GroupBit(kGroupTextureTransforms) | GroupBit(kGroupViewport) | GroupBit(kGroupMaterial) |
    GroupBit(kGroupAmbient) | GroupBit(kGroupLights) | GroupBit(kGroupClipPlanes) |
    GroupBit(kGroupPointSize) | GroupBit(kGroupTextureFactor) | GroupBit(kGroupAlphaRef) |
    GroupBit(kGroupFog);

// Sends the uniform groups that changed since `seen` (the program's record) and marks them
// seen. The program must be in use; lights must be current.
void SendFFPUniforms(const TDeviceBase& device, const TEyeLights& lights, const TFFPUniforms& uniforms,
                     TStateSeen& seen);

} // namespace d3d
