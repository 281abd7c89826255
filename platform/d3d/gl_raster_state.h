// The GL state outside the programs: depth, stencil, blending, culling, fill mode, colour
// mask, viewport, clip planes and samplers.
#pragma once

#include "device_base.h"

#include <epoxy/gl.h>

namespace d3d {

// GL's raster state as this object last sent it. Apply looks only at the groups that changed
// since the last call and sends only the GL values that differ from the ones sent before.
class TGLRasterState {
public:
    // Brings GL's raster state to the device state; pretransformed draws take the whole depth
    // range and no clip planes.
    void Apply(const TDeviceBase& device, bool pretransformed);
    // Something else changed GL's state: everything is sent again on the next Apply.
    void Forget();
    // A clear opens every write mask and clips to its own rectangles; the next Apply closes
    // what the device state closes and brings the device's scissor back.
    void OpenForClear();

private:
    struct TValues {
        bool CullFace = false, DepthTest = false, StencilTest = false, Blend = false;
        GLenum CullFaceMode = 0, PolygonMode = 0, DepthFunc = 0;
        GLboolean DepthMask = GL_TRUE;
        GLenum StencilFunc[2] = {}; // front, back
        GLint StencilRef = 0;
        GLuint StencilMask = 0, StencilWriteMask = 0;
        GLenum StencilOps[2][3] = {};
        GLenum BlendFuncs[4] = {}; // source, destination, alpha source, alpha destination
        GLenum BlendEquations[2] = {};
        float BlendColour[4] = {};
        GLboolean ColourMask[4] = {};
        GLint Viewport[4] = {};
        bool ScissorTest = false;
        GLint Scissor[4] = {};
        double DepthRange[2] = {};
        DWORD ClipDistances = 0;
    };
    void ApplyCullFill(const TStateValues& state);
    void ApplyDepth(const TStateValues& state);
    void ApplyStencil(const TStateValues& state);
    void ApplyBlend(const TStateValues& state);
    void ApplyColourMask(const TStateValues& state);
    void ApplyViewport(const TStateValues& state, bool pretransformed);
    void ApplyClipDistances(const TStateValues& state, bool pretransformed);

    TStateSeen seen_;
    TValues sent_;
    bool known_ = false; // whether sent_ holds what GL has
    bool pretransformed_ = false;
};

// Sets the sampler object's filtering and addressing from the stage's sampler states.
void ApplySamplerState(GLuint sampler, const std::array<DWORD, kSamplerStateCount>& states, bool mipmapped);

GLenum GLCompare(DWORD func);
GLenum GLPrimitive(D3DPRIMITIVETYPE type);

} // namespace d3d
