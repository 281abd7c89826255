// A decoded picture file as the texture loaders see it: every face and stored mip level as
// 32-bit 0xAARRGGBB pixels (row 0 at the top), plus the compressed blocks when the file held
// DXT data, and the description D3DX reports for the source.
#pragma once

#include "d3d_constants.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace d3d {

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

// What a loader reports about its source picture.
struct D3DXIMAGE_INFO {
    UINT Width = 0;
    UINT Height = 0;
    UINT Depth = 0;
    UINT MipLevels = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};
static_assert(sizeof(D3DXIMAGE_INFO) == 28);

// One face at one mip level.
struct TPictureImage {
    UINT Width = 0;
    UINT Height = 0;
    std::vector<D3DCOLOR> Pixels;
    // The blocks as stored in the file, for DXT formats only (empty otherwise).
    std::vector<uint8_t> Blocks;

    D3DCOLOR At(UINT x, UINT y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

struct TPicture {
    D3DXIMAGE_INFO Info;
    // 6 for a cube map, in the order +X, -X, +Y, -Y, +Z, -Z.
    UINT Faces = 1;
    // Whether the file's pixels carry alpha (an alpha channel, alpha bit or DXT transparency).
    bool HasAlpha = false;
    // Face-major: the Info.MipLevels levels of face 0, then those of face 1, ...
    std::vector<TPictureImage> Images;

    const TPictureImage& Image(UINT face, UINT level) const { return Images[face * Info.MipLevels + level]; }
};

// A decoder's answer: the picture, or why the bytes are not one.
struct TPictureResult {
    TPicture Picture;
    std::string Error; // empty on success
    bool Ok() const { return Error.empty(); }
};

using TByteSpan = std::span<const uint8_t>;

// The decoders refuse damaged, truncated and unsupported data with a reason; none reads
// outside the bytes given. Sides beyond kMaxPictureSide are refused.
constexpr UINT kMaxPictureSide = 16384;

// BMP: core and info headers of any version; 1, 4, 8 bits with a palette, 16 and 32 bits
// (plain or bit fields, alpha from a mask), 24 bits; run-length 4 and 8 bits; both row orders.
TPictureResult DecodeBmp(TByteSpan data);
// TGA: colour-mapped, true colour and grey, plain or run-length; 8, 15, 16, 24 and 32 bits;
// either origin (bottom-left or top-left) and right-to-left rows.
TPictureResult DecodeTga(TByteSpan data);
// JPEG through libjpeg (grey or colour).
TPictureResult DecodeJpeg(TByteSpan data);
// DDS: A8R8G8B8, X8R8G8B8, R8G8B8, DXT1, DXT3, DXT5; 2D or complete cube maps; stored mips.
TPictureResult DecodeDds(TByteSpan data);
// Chooses the decoder by the content (BMP, JPEG and DDS signatures; anything else is tried
// as TGA, which has none).
TPictureResult DecodePicture(TByteSpan data);

// JPEG of `width` x `height` pixels at `quality` (1 to 100) through libjpeg; `pixelAt(x, y)`
// gives each pixel, whose alpha is dropped. Throws std::runtime_error with libjpeg's message
// when encoding fails.
std::vector<uint8_t> EncodeJpeg(UINT width, UINT height, int quality,
                                const std::function<D3DCOLOR(UINT x, UINT y)>& pixelAt);

// The 4x4 pixels of one DXT1, DXT3 or DXT5 block, row by row.
void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, D3DCOLOR out[16]);

} // namespace d3d
