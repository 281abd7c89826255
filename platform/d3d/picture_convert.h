// Picture arithmetic for the texture loaders: scaling, mip levels and pixel formats.
#pragma once

#include "picture.h"

namespace d3d {

// A copy at the new size: nearest texel when `nearest`, else a box filter where the
// picture shrinks and bilinear sampling where it grows (per axis).
TPictureImage ResizeImage(const TPictureImage& source, UINT width, UINT height, bool nearest);
// The next smaller mip level (each side halved, at least 1).
TPictureImage NextMipLevel(const TPictureImage& source, bool nearest);

// Every pixel equal to key becomes transparent black.
void ApplyColourKey(TPictureImage& image, D3DCOLOR key);

// Whether PixelsToFormat can write the format.
bool IsWritableFormat(D3DFORMAT format);
// Writes one row of pixels in the format to out (FormatPitch(format, count) bytes).
void PixelsToFormat(D3DFORMAT format, const D3DCOLOR* pixels, UINT count, uint8_t* out);

} // namespace d3d
