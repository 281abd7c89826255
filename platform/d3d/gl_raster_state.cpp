/*
 * Translates the device's render states into GL calls and leaves out the calls that would change
 * nothing. Two filters work in turn: seen_ tells which state groups changed since the last Apply,
 * and sent_ holds the values GL was last given, so a changed group still sends only the values
 * that differ. sent_ counts only while known_ is true; Forget drops both filters, and the next
 * Apply then visits every group it handles. Code that changes this GL state elsewhere must call
 * Forget, or the record no longer matches GL. ApplySamplerState stands apart: it writes all its
 * parameters to a sampler object and remembers nothing.
 */
#include "gl_raster_state.h"

#include <algorithm>

namespace d3d {

GLenum GLCompare(DWORD func) {
    switch (func) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    // D3DCMP_ALWAYS ends here, and so does any value that is not a comparison, such as 0.
    default:
        return GL_ALWAYS;
    }
}

GLenum GLPrimitive(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    // Triangle lists, and any unlisted type.
    default:
        return GL_TRIANGLES;
    }
}

namespace {
GLenum GLBlend(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    // As a destination factor the "both" factors mean what their names say.
    case D3DBLEND_BOTHSRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_BOTHINVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    // D3DBLEND_ONE and unlisted values.
    default:
        return GL_ONE;
    }
}

// The "both" factors set the destination factor too.
void BlendPair(DWORD source, DWORD destination, GLenum& glSource, GLenum& glDestination) {
    // With a "both" source factor the destination argument is ignored: BOTHSRCALPHA with a
    // destination of ONE still gives SRC_ALPHA and ONE_MINUS_SRC_ALPHA.
    if (source == D3DBLEND_BOTHSRCALPHA) {
        glSource = GL_SRC_ALPHA;
        glDestination = GL_ONE_MINUS_SRC_ALPHA;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        glSource = GL_ONE_MINUS_SRC_ALPHA;
        glDestination = GL_SRC_ALPHA;
    } else {
        glSource = GLBlend(source);
        glDestination = GLBlend(destination);
    }
}

GLenum GLBlendOp(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum GLStencilOp(DWORD op) {
    switch (op) {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    // The names cross over: GL_INCR is the saturating form and GL_INCR_WRAP the wrapping one. In
    // an 8-bit buffer 255 stays 255 with INCRSAT and becomes 0 with INCR.
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

void Enable(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// 0x80FF0000 gives r = 1, g = b = 0, a = 128/255. Alpha needs no mask, as the shift of an unsigned
// value leaves only its byte.
void ArgbToFloats(D3DCOLOR argb, float out[4]) {
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

GLint GLAddress(DWORD mode) {
    switch (mode) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_MIRRORONCE:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}
} // namespace

namespace {
// Sends a value only when it differs from the one sent before (or nothing is known).
template <class T> bool Differs(bool known, T& sent, const T& wanted) {
    // The wanted value is recorded whenever true is returned, so the caller has to make the GL
    // call then; otherwise sent_ would claim something GL never received.
    if (known && sent == wanted)
        return false;
    sent = wanted;
    return true;
}

template <class T, size_t N> bool DiffersArray(bool known, T (&sent)[N], const T (&wanted)[N]) {
    if (known && std::equal(sent, sent + N, wanted))
        return false;
    std::copy(wanted, wanted + N, sent);
    return true;
}

void SendCapability(bool known, bool& sent, GLenum capability, bool on) {
    if (Differs(known, sent, on))
        Enable(capability, on);
}
} // namespace

// Both parts are needed. Without clearing seen_, unchanged groups would not be visited at all;
// without clearing known_, their values would be compared with a stale record and skipped.
void TGLRasterState::Forget() {
    known_ = false;
    seen_.Forget();
}

// glClear obeys the colour, depth and stencil masks and the scissor, so all masks are opened. The
// scissor test is left on and the caller must set the rectangle to clear.
void TGLRasterState::OpenForClear() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFF);
    glEnable(GL_SCISSOR_TEST);
    // With nothing known the record is not consulted, and the next Apply sends everything anyway.
    if (!known_)
        return;
    std::fill(sent_.ColourMask, sent_.ColourMask + 4, GL_TRUE);
    sent_.DepthMask = GL_TRUE;
    sent_.StencilWriteMask = 0xFFFFFFFF;
    sent_.ScissorTest = true;
    // Replaces the remembered rectangle, which the clear's own glScissor call makes out of date,
    // so the device's rectangle is sent again when its test is next on.
    std::fill(sent_.Scissor, sent_.Scissor + 4, -1); // the clear sets its own
    // The device's masks and scissor are sent again even where their groups did not change.
    seen_.Forget();
}

void TGLRasterState::Apply(const TDeviceBase& device, bool pretransformed) {
    // These two settings do not depend on device state, so they are sent only when nothing is
    // known. The second lets the vertex shader set the point size.
    if (!known_) {
        // The device's clockwise front faces are counter-clockwise in GL once rows are flipped.
        glFrontFace(GL_CCW);
        glEnable(GL_PROGRAM_POINT_SIZE);
    }
    const TStateValues& state = device.State();
    // Switching between transformed and pretransformed vertices changes the depth range and the
    // clip planes although no state group changed, so it has to force those two steps. It must be
    // worked out before pretransformed_ is overwritten.
    const bool flipped = pretransformed != pretransformed_ || !known_;
    pretransformed_ = pretransformed;
    if (seen_.Changed(device, kGroupCullFill))
        ApplyCullFill(state);
    if (seen_.Changed(device, kGroupDepth))
        ApplyDepth(state);
    if (seen_.Changed(device, kGroupStencil))
        ApplyStencil(state);
    if (seen_.Changed(device, kGroupBlend))
        ApplyBlend(state);
    if (seen_.Changed(device, kGroupColorMask))
        ApplyColourMask(state);
    if (flipped || seen_.Changed(device, kGroupViewport))
        ApplyViewport(state, pretransformed);
    if (flipped || seen_.Changed(device, kGroupClipEnable))
        ApplyClipDistances(state, pretransformed);
    // Marks only the groups handled above; changes to others stay unseen here.
    seen_.SeeAll(device, GroupBit(kGroupCullFill) | GroupBit(kGroupDepth) | GroupBit(kGroupStencil) |
                             GroupBit(kGroupBlend) | GroupBit(kGroupColorMask) | GroupBit(kGroupViewport) |
                             GroupBit(kGroupClipEnable));
    // Set last, because the steps above read known_ to decide whether sent_ may be compared with.
    known_ = true;
}

void TGLRasterState::ApplyCullFill(const TStateValues& state) {
    const DWORD cull = state.RenderState(D3DRS_CULLMODE);
    SendCapability(known_, sent_.CullFace, GL_CULL_FACE, cull != D3DCULL_NONE);
    // Clockwise faces are the front faces here, so culling D3DCULL_CW means culling GL_FRONT. With
    // D3DCULL_NONE the mode becomes GL_BACK, which has no effect while culling is off.
    if (Differs(known_, sent_.CullFaceMode, GLenum(cull == D3DCULL_CW ? GL_FRONT : GL_BACK)))
        glCullFace(sent_.CullFaceMode);
    const DWORD fill = state.RenderState(D3DRS_FILLMODE);
    const GLenum mode = fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
    if (Differs(known_, sent_.PolygonMode, mode))
        glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void TGLRasterState::ApplyDepth(const TStateValues& state) {
    // Any value but D3DZB_FALSE turns the test on, the w-buffer setting included.
    SendCapability(known_, sent_.DepthTest, GL_DEPTH_TEST, state.RenderState(D3DRS_ZENABLE) != D3DZB_FALSE);
    if (Differs(known_, sent_.DepthFunc, GLCompare(state.RenderState(D3DRS_ZFUNC))))
        glDepthFunc(sent_.DepthFunc);
    if (Differs(known_, sent_.DepthMask,
                GLboolean(state.RenderState(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE)))
        glDepthMask(sent_.DepthMask);
}

void TGLRasterState::ApplyStencil(const TStateValues& state) {
    const auto rs = [&state](D3DRENDERSTATETYPE s) { return state.RenderState(s); };
    SendCapability(known_, sent_.StencilTest, GL_STENCIL_TEST, rs(D3DRS_STENCILENABLE) != FALSE);
    // The counter-clockwise set applies to GL's back faces.
    const bool twoSided = rs(D3DRS_TWOSIDEDSTENCILMODE) != FALSE;
    // Index 0 is GL's front face and 1 its back face. Without two-sided mode both get the same
    // clockwise set, so back faces behave like front faces.
    const GLenum funcs[2] = {GLCompare(rs(D3DRS_STENCILFUNC)),
                             GLCompare(rs(twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC))};
    const GLint reference = GLint(rs(D3DRS_STENCILREF));
    const GLuint mask = rs(D3DRS_STENCILMASK);
    bool referenceOrMask = Differs(known_, sent_.StencilRef, reference);
    // Differs stands on the left of || so that it always runs and records the mask. The other way
    // round, a changed reference would skip it and leave the old mask in sent_.
    referenceOrMask = Differs(known_, sent_.StencilMask, mask) || referenceOrMask;
    for (int face = 0; face < 2; ++face) {
        const bool func = Differs(known_, sent_.StencilFunc[face], funcs[face]);
        // glStencilFuncSeparate sets function, reference and mask together, and both faces share
        // the last two, so a change in either of those resends both faces.
        if (func || referenceOrMask)
            glStencilFuncSeparate(face == 0 ? GL_FRONT : GL_BACK, funcs[face], reference, mask);
    }
    const GLenum ops[2][3] = {
        {GLStencilOp(rs(D3DRS_STENCILFAIL)), GLStencilOp(rs(D3DRS_STENCILZFAIL)),
         GLStencilOp(rs(D3DRS_STENCILPASS))},
        {GLStencilOp(rs(twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL)),
         GLStencilOp(rs(twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL)),
         GLStencilOp(rs(twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS))},
    };
    for (int face = 0; face < 2; ++face)
        if (DiffersArray(known_, sent_.StencilOps[face], ops[face]))
            glStencilOpSeparate(face == 0 ? GL_FRONT : GL_BACK, ops[face][0], ops[face][1], ops[face][2]);
    if (Differs(known_, sent_.StencilWriteMask, GLuint(rs(D3DRS_STENCILWRITEMASK))))
        glStencilMask(sent_.StencilWriteMask);
}

void TGLRasterState::ApplyBlend(const TStateValues& state) {
    const auto rs = [&state](D3DRENDERSTATETYPE s) { return state.RenderState(s); };
    SendCapability(known_, sent_.Blend, GL_BLEND, rs(D3DRS_ALPHABLENDENABLE) != FALSE);
    // Colour source, colour destination, alpha source, alpha destination.
    GLenum funcs[4];
    GLenum equations[2] = {GLBlendOp(rs(D3DRS_BLENDOP)), GLBlendOp(rs(D3DRS_BLENDOP))};
    BlendPair(rs(D3DRS_SRCBLEND), rs(D3DRS_DESTBLEND), funcs[0], funcs[1]);
    if (rs(D3DRS_SEPARATEALPHABLENDENABLE)) {
        BlendPair(rs(D3DRS_SRCBLENDALPHA), rs(D3DRS_DESTBLENDALPHA), funcs[2], funcs[3]);
        equations[1] = GLBlendOp(rs(D3DRS_BLENDOPALPHA));
    } else {
        // Copied after BlendPair has run, so a "both" factor reaches alpha already expanded into
        // its two factors.
        funcs[2] = funcs[0];
        funcs[3] = funcs[1];
    }
    if (DiffersArray(known_, sent_.BlendFuncs, funcs))
        glBlendFuncSeparate(funcs[0], funcs[1], funcs[2], funcs[3]);
    if (DiffersArray(known_, sent_.BlendEquations, equations))
        glBlendEquationSeparate(equations[0], equations[1]);
    float factor[4];
    // The constant that GL_CONSTANT_COLOR refers to. It is kept current even when no factor uses
    // it.
    ArgbToFloats(rs(D3DRS_BLENDFACTOR), factor);
    if (DiffersArray(known_, sent_.BlendColour, factor))
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);
}

void TGLRasterState::ApplyColourMask(const TStateValues& state) {
    const DWORD write = state.RenderState(D3DRS_COLORWRITEENABLE);
    // One bit per channel: a value of 7 writes red, green and blue and leaves alpha alone.
    const GLboolean mask[4] = {GLboolean(write & D3DCOLORWRITEENABLE_RED ? GL_TRUE : GL_FALSE),
                               GLboolean(write & D3DCOLORWRITEENABLE_GREEN ? GL_TRUE : GL_FALSE),
                               GLboolean(write & D3DCOLORWRITEENABLE_BLUE ? GL_TRUE : GL_FALSE),
                               GLboolean(write & D3DCOLORWRITEENABLE_ALPHA ? GL_TRUE : GL_FALSE)};
    if (DiffersArray(known_, sent_.ColourMask, mask))
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

void TGLRasterState::ApplyViewport(const TStateValues& state, bool pretransformed) {
    const D3DVIEWPORT9& v = state.Viewport;
    const GLint viewport[4] = {GLint(v.X), GLint(v.Y), GLint(v.Width), GLint(v.Height)};
    if (DiffersArray(known_, sent_.Viewport, viewport))
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Pretransformed vertices already carry their final depth, so the full 0..1 range is used and
    // MinZ and MaxZ are not applied a second time.
    const double range[2] = {pretransformed ? 0.0 : v.MinZ, pretransformed ? 1.0 : v.MaxZ};
    if (DiffersArray(known_, sent_.DepthRange, range))
        glDepthRange(range[0], range[1]);
    // Rows are flipped alike for viewport and scissor: the device's pixel rows are GL's.
    const bool scissor = state.RenderState(D3DRS_SCISSORTESTENABLE) != FALSE;
    SendCapability(known_, sent_.ScissorTest, GL_SCISSOR_TEST, scissor);
    const RECT& r = state.ScissorRect;
    // The device gives edges and GL wants a size: left 10 and right 110 become x = 10, width =
    // 100.
    const GLint rect[4] = {GLint(r.left), GLint(r.top), GLint(r.right - r.left), GLint(r.bottom - r.top)};
    if (scissor && DiffersArray(known_, sent_.Scissor, rect))
        glScissor(rect[0], rect[1], rect[2], rect[3]);
}

void TGLRasterState::ApplyClipDistances(const TStateValues& state, bool pretransformed) {
    // Six planes, one bit each. Pretransformed vertices are not clipped by user planes, so all are
    // switched off for them.
    const DWORD planes = pretransformed ? 0 : state.RenderState(D3DRS_CLIPPLANEENABLE) & 0x3F;
    // Read before Differs overwrites it, since the loop needs the old bits.
    const DWORD before = sent_.ClipDistances;
    if (!Differs(known_, sent_.ClipDistances, planes))
        return;
    for (DWORD i = 0; i < kMaxClipPlanes; ++i)
        if (!known_ || ((before ^ planes) & (1u << i)))
            Enable(GL_CLIP_DISTANCE0 + i, (planes & (1u << i)) != 0);
}

// The array is indexed by the D3DSAMP_ values themselves. A sampler object overrides the texture's
// own parameters wherever it is bound.
void ApplySamplerState(GLuint sampler, const std::array<DWORD, kSamplerStateCount>& states, bool mipmapped) {
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLAddress(states[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLAddress(states[D3DSAMP_ADDRESSV]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLAddress(states[D3DSAMP_ADDRESSW]));
    float border[4];
    ArgbToFloats(states[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    // The comparison also takes in the filters numbered above linear, such as anisotropic, which
    // become plain linear here.
    const bool linearMag = states[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool linearMin = states[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    // A texture without a mip chain must not get a mipmap filter: GL treats it as incomplete and
    // does not sample its image.
    const DWORD mip = mipmapped ? states[D3DSAMP_MIPFILTER] : D3DTEXF_NONE;
    if (mip == D3DTEXF_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= D3DTEXF_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
}

} // namespace d3d
