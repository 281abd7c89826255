/*
 * Maps device formats to a GL internal format and to the transfer format and type that describe
 * the same memory layout, with a swizzle where channels are missing or stored elsewhere.
 * GLFormatOf serves colour formats and GLDepthFormatOf depth formats; neither keeps state or calls
 * GL.
 */
#include "gl_formats.h"

namespace d3d {

TGLFormat GLFormatOf(D3DFORMAT format) {
    TGLFormat f;
    // Must run after f is assigned: each braced assignment puts Swizzle back to its defaults.
    const auto opaque = [&f] { f.Swizzle[3] = GL_ONE; };
    switch (format) {
    // 32-bit colour is stored B, G, R, A in memory.
    case D3DFMT_A8R8G8B8:
        f = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        break;
    case D3DFMT_X8R8G8B8:
        f = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
        opaque();
        break;
    case D3DFMT_A8B8G8R8:
        f = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        break;
    case D3DFMT_X8B8G8R8:
        f = {GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE};
        opaque();
        break;
    case D3DFMT_R8G8B8:
        f = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
        opaque();
        break;
    // 16-bit formats: the reversed packed types put the first GL component in the low bits.
    case D3DFMT_A4R4G4B4:
        f = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
        break;
    case D3DFMT_X4R4G4B4:
        f = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
        opaque();
        break;
    case D3DFMT_A1R5G5B5:
        f = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        break;
    case D3DFMT_X1R5G5B5:
        f = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        opaque();
        break;
    case D3DFMT_R5G6B5:
        // Not a reversed type: 5_6_5 puts red, the first component, in the high bits, so 0xF800 is
        // pure red.
        f = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        opaque();
        break;
    case D3DFMT_L8:
        f = {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        f.Swizzle[1] = f.Swizzle[2] = GL_RED;
        opaque();
        break;
    case D3DFMT_A8:
        // The single channel is stored as red and read back as alpha.
        f = {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        f.Swizzle[0] = f.Swizzle[1] = f.Swizzle[2] = GL_ZERO;
        f.Swizzle[3] = GL_RED;
        break;
    case D3DFMT_A8L8:
        // The low byte, luminance, lands in red and the high byte, alpha, in green: 0x80FF reads
        // as r = g = b = 1, a = 128/255.
        f = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
        f.Swizzle[1] = f.Swizzle[2] = GL_RED;
        f.Swizzle[3] = GL_GREEN;
        break;
    case D3DFMT_R32F:
        f = {GL_R32F, GL_RED, GL_FLOAT};
        break;
    case D3DFMT_A16B16G16R16F:
        f = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
        break;
    case D3DFMT_A32B32G32R32F:
        f = {GL_RGBA32F, GL_RGBA, GL_FLOAT};
        break;
    case D3DFMT_DXT1:
        // Compressed uploads are described by the internal format alone, so transfer format and
        // type stay 0.
        f = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true};
        break;
    case D3DFMT_DXT3:
        f = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true};
        break;
    case D3DFMT_DXT5:
        f = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true};
        break;
    default:
        break;
    }
    return f;
}

GLenum GLDepthFormatOf(D3DFORMAT format, bool& hasStencil) {
    hasStencil = format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4 || format == D3DFMT_D24FS8 ||
                 format == D3DFMT_D15S1;
    if (hasStencil)
        return GL_DEPTH24_STENCIL8;
    // Without stencil, anything other than D16 gets 24 bits.
    return format == D3DFMT_D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
}

} // namespace d3d
