#include "gl_raster_state.h"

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
    default:
        return GL_ONE;
    }
}

// The "both" factors set the destination factor too.
void BlendPair(DWORD source, DWORD destination, GLenum& glSource, GLenum& glDestination) {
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

void Colour(D3DCOLOR argb, float out[4]) {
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

void ApplyRasterState(const TStateValues& state, bool pretransformed) {
    const auto rs = [&state](D3DRENDERSTATETYPE s) { return state.RenderState(s); };

    // The device's clockwise front faces are counter-clockwise in GL once rows are flipped.
    glFrontFace(GL_CCW);
    const DWORD cull = rs(D3DRS_CULLMODE);
    Enable(GL_CULL_FACE, cull != D3DCULL_NONE);
    glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    const DWORD fill = rs(D3DRS_FILLMODE);
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                     : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                 : GL_FILL);

    Enable(GL_DEPTH_TEST, rs(D3DRS_ZENABLE) != D3DZB_FALSE);
    glDepthFunc(GLCompare(rs(D3DRS_ZFUNC)));
    glDepthMask(rs(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);

    Enable(GL_STENCIL_TEST, rs(D3DRS_STENCILENABLE) != FALSE);
    const GLint reference = GLint(rs(D3DRS_STENCILREF));
    const GLuint mask = rs(D3DRS_STENCILMASK);
    const bool twoSided = rs(D3DRS_TWOSIDEDSTENCILMODE) != FALSE;
    glStencilFuncSeparate(GL_FRONT, GLCompare(rs(D3DRS_STENCILFUNC)), reference, mask);
    glStencilOpSeparate(GL_FRONT, GLStencilOp(rs(D3DRS_STENCILFAIL)), GLStencilOp(rs(D3DRS_STENCILZFAIL)),
                        GLStencilOp(rs(D3DRS_STENCILPASS)));
    // The counter-clockwise set applies to GL's back faces.
    glStencilFuncSeparate(GL_BACK, GLCompare(rs(twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC)),
                          reference, mask);
    glStencilOpSeparate(GL_BACK, GLStencilOp(rs(twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL)),
                        GLStencilOp(rs(twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL)),
                        GLStencilOp(rs(twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS)));
    glStencilMask(rs(D3DRS_STENCILWRITEMASK));

    Enable(GL_BLEND, rs(D3DRS_ALPHABLENDENABLE) != FALSE);
    GLenum source, destination, alphaSource, alphaDestination;
    BlendPair(rs(D3DRS_SRCBLEND), rs(D3DRS_DESTBLEND), source, destination);
    if (rs(D3DRS_SEPARATEALPHABLENDENABLE)) {
        BlendPair(rs(D3DRS_SRCBLENDALPHA), rs(D3DRS_DESTBLENDALPHA), alphaSource, alphaDestination);
        glBlendEquationSeparate(GLBlendOp(rs(D3DRS_BLENDOP)), GLBlendOp(rs(D3DRS_BLENDOPALPHA)));
    } else {
        alphaSource = source;
        alphaDestination = destination;
        glBlendEquation(GLBlendOp(rs(D3DRS_BLENDOP)));
    }
    glBlendFuncSeparate(source, destination, alphaSource, alphaDestination);
    float factor[4];
    Colour(rs(D3DRS_BLENDFACTOR), factor);
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);

    const DWORD write = rs(D3DRS_COLORWRITEENABLE);
    glColorMask(write & D3DCOLORWRITEENABLE_RED ? GL_TRUE : GL_FALSE,
                write & D3DCOLORWRITEENABLE_GREEN ? GL_TRUE : GL_FALSE,
                write & D3DCOLORWRITEENABLE_BLUE ? GL_TRUE : GL_FALSE,
                write & D3DCOLORWRITEENABLE_ALPHA ? GL_TRUE : GL_FALSE);

    const D3DVIEWPORT9& v = state.Viewport;
    glViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
    glDepthRange(pretransformed ? 0.0 : v.MinZ, pretransformed ? 1.0 : v.MaxZ);
    glDisable(GL_SCISSOR_TEST);

    const DWORD planes = pretransformed ? 0 : rs(D3DRS_CLIPPLANEENABLE);
    for (DWORD i = 0; i < kMaxClipPlanes; ++i)
        Enable(GL_CLIP_DISTANCE0 + i, (planes & (1u << i)) != 0);
    glEnable(GL_PROGRAM_POINT_SIZE);
}

void ApplySamplerState(GLuint sampler, const std::array<DWORD, kSamplerStateCount>& states, bool mipmapped) {
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLAddress(states[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLAddress(states[D3DSAMP_ADDRESSV]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLAddress(states[D3DSAMP_ADDRESSW]));
    float border[4];
    Colour(states[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    const bool linearMag = states[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool linearMin = states[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    const DWORD mip = mipmapped ? states[D3DSAMP_MIPFILTER] : D3DTEXF_NONE;
    if (mip == D3DTEXF_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= D3DTEXF_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
}

} // namespace d3d
