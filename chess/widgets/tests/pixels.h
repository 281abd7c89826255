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

} // namespace widgets::testing
