// Reading and writing the BMP file format.
#pragma once

#include "vcl/bitmap.h"

namespace vcl {

struct BmpPicture {
    QImage image;
    TPixelFormat format = TPixelFormat::pf24bit;
};

// Reads a BMP file (core or info header of any version; 1, 4, 8, 16, 24, 32 bits;
// uncompressed, bit fields or run-length encoded; bottom-up or top-down). Raises EInvalidGraphic "Bitmap
// image is not valid" for damaged or unsupported data.
BmpPicture ReadBmp(TStream& Stream);
// Writes Image as a bottom-up BMP at the depth of Format.
void WriteBmp(TStream& Stream, const QImage& Image, TPixelFormat Format);

} // namespace vcl
