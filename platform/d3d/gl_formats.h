// How each device format is stored in a GL texture.
#pragma once

#include "d3d_constants.h"

#include <epoxy/gl.h>

namespace d3d {

struct TGLFormat {
    GLint Internal = 0; // 0: not supported
    GLenum Format = 0;
    GLenum Type = 0;
    bool Compressed = false;
    // What the sampler reads for r, g, b, a (formats without alpha read alpha as one).
    GLint Swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

TGLFormat GLFormatOf(D3DFORMAT format);
// A depth format's renderbuffer storage and whether it has stencil bits.
GLenum GLDepthFormatOf(D3DFORMAT format, bool& hasStencil);

} // namespace d3d
