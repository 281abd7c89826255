// Pixel access in framework colours for every image format the bitmaps use, and the
// raster operations of the GDI-style blits.
#pragma once

#include "vcl/colors.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace vcl::raster {

// The pixel as 0x00BBGGRR.
COLORREF ReadPixel(const QImage& Image, int X, int Y);
// Stores Color, choosing the nearest palette entry of indexed and monochrome images.
void WritePixel(QImage& Image, int X, int Y, COLORREF Color);
// The palette entry closest to Color.
int NearestIndex(const QList<QRgb>& Palette, COLORREF Color);

// Result of a three-operand raster operation (pattern, source, destination) on every bit.
constexpr COLORREF Rop3(uint32_t Rop, COLORREF P, COLORREF S, COLORREF D) {
    const uint32_t code = (Rop >> 16) & 0xFF;
    uint32_t result = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        if ((code & (1u << i)) == 0)
            continue;
        const uint32_t p = (i & 4) ? P : ~P;
        const uint32_t s = (i & 2) ? S : ~S;
        const uint32_t d = (i & 1) ? D : ~D;
        result |= p & s & d;
    }
    return result & 0xFFFFFF;
}

// Whether the operation reads the source or the pattern at all.
constexpr bool RopUsesSource(uint32_t Rop) {
    const uint32_t code = (Rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// The 16 colours of 4-bit images and the 256 of 8-bit ones.
const QList<QRgb>& Palette16();
const QList<QRgb>& Palette256();
const QList<QRgb>& PaletteMono();

inline bool IsMonochrome(const QImage& Image) {
    return Image.format() == QImage::Format_Mono;
}
// Formats QPainter draws on directly.
bool IsPaintable(const QImage& Image);

} // namespace vcl::raster
