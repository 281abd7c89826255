// Bitmap payloads of list items: the framework's own BMP image, or a BMP file image
// converted to 1, 4, 8 or 16 bits, each either behind a 32-bit length or as a compressed
// block stream.
#pragma once

#include "vcl/bitmap.h"
#include "vcl/gdi.h"
#include "vcl/streams.h"

#include <cstdint>
#include <vector>

namespace widgets {

// The depth a bitmap item is written at.
enum TVeskSavePixelFormat { spfDefault, spfMono, spf4bit, spf8bit, spf16bit };

// -1 (the framework's image), 2, 16, 256 or 65536.
int32_t ColourCount(TVeskSavePixelFormat Format);
// The item-header bit of a format: none, 0x10, 0x20, 0x40, 0x80.
uint8_t PixelFormatFlag(TVeskSavePixelFormat Format);
// The format the header's bits 4 to 7 name; the first set bit of 0x10, 0x20, 0x40, 0x80
// wins, none is spfDefault.
TVeskSavePixelFormat PixelFormatFromFlags(uint8_t Flags);

// The BMP file image of Bitmap converted at Colours: 2, 16 and 256 through the framework's
// 1-, 4- and 8-bit formats (with their colour tables), 65536 as 16 bits 5-5-5 without a
// colour table, any other count at the bitmap's own depth (16 and 32 bits as 24). The info
// header is 40 bytes with compression 0 and only size, planes and depth filled in.
// Raises Exception "Invalid bitmap" for none or an empty bitmap and EInvalidGraphic for a
// picture too large for one image; a failed conversion raises, never leaves zero bits.
std::vector<uint8_t> BuildDIBImage(vcl::TBitmap* Bitmap, vcl::HPALETTE Palette, int32_t Colours);
// The image of BuildDIBImage, behind its 32-bit length when WithLength.
void WriteDIBImage(vcl::TStream& Stream, vcl::TBitmap* Bitmap, vcl::HPALETTE Palette, bool WithLength,
                   int32_t Colours);

// Colours -1: the framework's BMP image; other counts: BuildDIBImage. Uncompressed behind a
// 32-bit length; compressed as a block stream, a monochrome bitmap then at 2 colours.
void WriteBitmapPayload(vcl::TStream& Stream, vcl::TBitmap* Bitmap, bool Compressed, int32_t Colours);
// Reads either form; any BMP image is accepted. A length the stream cannot hold, damaged
// compressed data (EReadError) or a damaged image (EInvalidGraphic) raise and leave Bitmap
// as it was.
void ReadBitmapPayload(vcl::TStream& Stream, vcl::TBitmap* Bitmap, bool Compressed);

} // namespace widgets
