// Pixel routines on the scan lines of 24- and 32-bit bitmaps: flips, gray scale, inversion,
// brightness and the blend of two pictures. Each reads a rectangle of a source and writes it
// to a target at a position; source and target may be the same bitmap. Rows and columns
// are clipped to the source and to the target, so no routine touches a pixel outside them.
#pragma once

#include "vcl/bitmap.h"
#include "vcl/sysutils.h"
#include "vcl/types.h"

#include <cstdint>
#include <string>

namespace widgets {

// −255 .. 255.
using TVeskBrightness = int16_t;

class EVeskWrongPixelFormat : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// Count: 3 for a 24-bit bitmap, 4 for a 32-bit one; 0 (and False) for every other format,
// pfDevice included.
bool BytesPerPixel(vcl::TBitmap* Bitmap, int32_t& Count);
uint8_t ClampByte(int32_t Value);
// True for 24- and 32-bit bitmaps; otherwise raises EVeskWrongPixelFormat
// "Wrong PixelFormat in <Name> bitmap!".
bool CheckPixelFormat(vcl::TBitmap* Bitmap, const std::string& Name);

// The common frame of the five routines below: a source of another format than 24 or 32
// bits is copied to the target unchanged; a target of another format than the source's is
// converted to it first. Only the three colour bytes of a pixel change in the gray, invert
// and brightness routines; flips move whole pixels (the fourth byte with them).
void GrayscaleBitmap(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                     vcl::TPoint TargetPos);
void FlipBitmapVertical(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                        vcl::TPoint TargetPos);
void FlipBitmapHorizontal(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                          vcl::TPoint TargetPos);
void InvertBitmap(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                  vcl::TPoint TargetPos);
void BrightenBitmap(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                    vcl::TPoint TargetPos, int16_t Amount);

// Target pixel = Source2 + (Source1 − Source2) × Strength per colour byte (1: Source1, 0:
// Source2), over Rect1 of Source1, from Pos2 of Source2, to TargetPos of Target. Raises
// EVeskWrongPixelFormat (names "Source 1", "Source 2", "Target") before writing anything
// when one of them is neither 24- nor 32-bit. Target takes Source1's format; Source2 is
// read through a copy in Source1's format when its own differs.
void AlphaBlendBitmaps(vcl::TBitmap* Source1, vcl::TBitmap* Source2, const vcl::TRect& Rect1,
                       vcl::TPoint Pos2, vcl::TBitmap* Target, float Strength, vcl::TPoint TargetPos);

} // namespace widgets
