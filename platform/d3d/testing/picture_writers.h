// Picture files written by the tests, in the layouts the decoders must read: every BMP and
// TGA depth with and without run-length rows, DDS with blocks, cube faces and mips, JPEG.
#pragma once

#include "d3d/d3d_constants.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d {

using Bytes = std::vector<uint8_t>;

// A small picture whose pixels all differ, so swapped channels or flipped rows show:
// 0xAARRGGBB rows, top first.
struct TestPicture {
    UINT width = 0, height = 0;
    std::vector<D3DCOLOR> pixels;
    D3DCOLOR At(UINT x, UINT y) const { return pixels[size_t{y} * width + x]; }
};
TestPicture Pattern(UINT width, UINT height, bool withAlpha);

// BMP at 1, 4 or 8 bits (palette = the picture's distinct colours, at most 2^bits), 16
// (X1R5G5B5), 24 or 32 bits; rle: 4- and 8-bit run-length rows; topDown: negative height.
Bytes WriteBmp(const TestPicture& picture, int bits, bool rle = false, bool topDown = false);
// TGA true colour at 16, 24 or 32 bits (alpha bits 1 / 0 / 8), grey at 8 (type 3) or
// colour-mapped at 8 (type 1); rle: packets mixing runs and raw pixels.
enum class TgaKind { TrueColour, Grey, ColourMapped };
Bytes WriteTga(const TestPicture& picture, int bits, TgaKind kind, bool rle, bool topDown);
// DDS of the format (A8R8G8B8, X8R8G8B8, R8G8B8) from faces x levels pictures, face-major.
Bytes WriteDds(const std::vector<TestPicture>& images, UINT faces, UINT levels, D3DFORMAT format);
// A DDS of DXT blocks (the same block repeated) of the given size, faces and levels.
Bytes WriteDxtDds(D3DFORMAT format, UINT width, UINT height, UINT levels, const Bytes& block);
Bytes WriteJpeg(const TestPicture& picture);

} // namespace d3d
