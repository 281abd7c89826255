// Sizes of pixel formats, vertex formats and primitives.
#pragma once

#include "d3d_records.h"

namespace d3d {

// Memory layout of a pixel format: blocks of BlockSize x BlockSize pixels of BytesPerBlock
// bytes (BlockSize 1 for every format but the compressed ones). BytesPerBlock 0: unknown.
struct TFormatLayout {
    UINT BytesPerBlock = 0;
    UINT BlockSize = 1;
};
TFormatLayout FormatLayout(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
// The block-compressed formats DXT1, DXT3 and DXT5.
bool IsDxtFormat(D3DFORMAT format);
// Bytes of one row of blocks, and the number of block rows, of an image of the format.
UINT FormatPitch(D3DFORMAT format, UINT width);
UINT FormatRows(D3DFORMAT format, UINT height);

// Present parameters a device can be made with: sizes within kMaxSurfaceEdge (0 means the
// window's), a colour back-buffer format or none (the desktop's), a depth format when an
// automatic depth buffer is asked for.
bool ValidPresentParameters(const D3DPRESENT_PARAMETERS& parameters);

// Size in bytes of one vertex of the flexible vertex format; 0 for an invalid code.
UINT D3DXGetFVFVertexSize(DWORD fvf);
// Bytes of one vertex-declaration element of the type; 0 for an unknown type.
UINT DeclTypeSize(BYTE type);
// Number of vertices (or indices) that PrimitiveCount primitives of the type consume.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT primitiveCount);
// Number of mip levels of a complete chain for the given largest edge.
UINT FullMipChainLength(UINT width, UINT height);

} // namespace d3d
