// Colours of pixels as plain RGB values, for comparing drawn bitmaps.
#pragma once

#include "vcl/bitmap.h"
#include "vcl/colors.h"

namespace widgets::testing {

// C with system colours resolved.
inline vcl::TColor Rgb(vcl::TColor C) {
    return static_cast<vcl::TColor>(vcl::ColorToRGB(C));
}

inline vcl::TColor At(vcl::TBitmap& B, int32_t X, int32_t Y) {
    return Rgb(B.Canvas()->Pixels(X, Y));
}

// A pixel of a grabbed control as a plain RGB value.
inline vcl::TColor PixelAt(const QImage& Image, int X, int Y) {
    const QRgb c = Image.pixel(X, Y);
    return static_cast<vcl::TColor>(vcl::RGB(qRed(c), qGreen(c), qBlue(c)));
}

// A 24-bit picture of W x H whose pixels tell where they are: red x, green y (both modulo
// 256), blue 64.
inline void PaintCoordinates(vcl::TBitmap& Bitmap, int W, int H) {
    Bitmap.SetSize(W, H);
    Bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            Bitmap.Canvas()->SetPixel(x, y, vcl::RGB(x % 256, y % 256, 64));
}

} // namespace widgets::testing
