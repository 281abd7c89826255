/*
 * Answers size questions about Direct3D formats with functions that keep no state. One switch
 * gives the bytes and the edge of a format's block, and the row pitch, the row count and the check
 * of back-buffer formats are all worked out from it, so a format added there reaches all three. An
 * unlisted format gets 0 bytes, by which a named back-buffer format is refused. Vertex, element,
 * primitive and mip-chain sizes are computed apart from it, each from its own codes.
 */
#include "formats.h"

#include <algorithm>

namespace d3d {

TFormatLayout FormatLayout(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8:
    case D3DFMT_L8:
        return {1, 1};
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_D16:
    case D3DFMT_D15S1:
    case D3DFMT_INDEX16:
        return {2, 1};
    case D3DFMT_R8G8B8:
        return {3, 1};
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8:
    case D3DFMT_R32F:
    case D3DFMT_INDEX32:
        return {4, 1};
    case D3DFMT_A16B16G16R16F:
        return {8, 1};
    case D3DFMT_A32B32G32R32F:
        return {16, 1};
    case D3DFMT_DXT1:
        return {8, 4};
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return {16, 4};
    default:
        // The block edge stays 1 so that the divisions in FormatPitch and FormatRows remain
        // defined; the pitch of an unknown format comes out as 0.
        return {0, 1};
    }
}

bool IsDepthFormat(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D15S1:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8:
        return true;
    default:
        return false;
    }
}

bool IsDxtFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// Rounds up to whole blocks: DXT1 at width 5 gives (5 + 3) / 4 = 2 blocks, so 16 bytes. With a
// block edge of 1 the rounding vanishes.
UINT FormatPitch(D3DFORMAT format, UINT width) {
    const TFormatLayout layout = FormatLayout(format);
    return (width + layout.BlockSize - 1) / layout.BlockSize * layout.BytesPerBlock;
}

UINT FormatRows(D3DFORMAT format, UINT height) {
    const TFormatLayout layout = FormatLayout(format);
    return (height + layout.BlockSize - 1) / layout.BlockSize;
}

bool ValidPresentParameters(const D3DPRESENT_PARAMETERS& p) {
    if (p.BackBufferWidth > kMaxSurfaceEdge || p.BackBufferHeight > kMaxSurfaceEdge)
        return false;
    // Depth formats have a known size too, so the size alone would let them through as back
    // buffers.
    if (p.BackBufferFormat != D3DFMT_UNKNOWN &&
        (FormatLayout(p.BackBufferFormat).BytesPerBlock == 0 || IsDepthFormat(p.BackBufferFormat)))
        return false;
    return !p.EnableAutoDepthStencil || IsDepthFormat(p.AutoDepthStencilFormat);
}

UINT D3DXGetFVFVertexSize(DWORD fvf) {
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case 0:
        break;
    case D3DFVF_XYZ:
        size = 12;
        break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW:
        size = 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        // The codes rise by 2 per weight, starting just above XYZRHW: XYZB1 gives 12 + 4 = 16
        // bytes and XYZB5 gives 12 + 20 = 32.
        size = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZRHW) / 2); // blend weights
        break;
    default:
        return 0;
    }
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_PSIZE)
        size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // From a ninth set on, the shift below would reach 32 bits, past the end of the code.
    if (texCount > 8)
        return 0;
    // Indexed by the two bits each texture set has from bit 16 up. Code 0 means two floats, so
    // position, normal and one plain set take 12 + 12 + 8 = 32 bytes.
    static constexpr UINT kFloatsBySizeCode[4] = {2, 3, 4, 1};
    for (DWORD i = 0; i < texCount; ++i)
        size += 4 * kFloatsBySizeCode[(fvf >> (16 + 2 * i)) & 3];
    return size;
}

UINT DeclTypeSize(BYTE type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2:
        return 4;
    default:
        return 0;
    }
}

UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT primitiveCount) {
    switch (type) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    }
    return 0;
}

UINT FullMipChainLength(UINT width, UINT height) {
    UINT levels = 1;
    // Halves rounding down until the edge is 1: 256 gives 9 levels, 5 goes 5, 2, 1 and gives 3,
    // and 0 gives 1.
    for (UINT edge = std::max(width, height); edge > 1; edge /= 2)
        ++levels;
    return levels;
}

} // namespace d3d
