// Small helpers for the pixel tests of the drawing layer.
#pragma once

#include "vcl/bitmap.h"
#include "vcl/streams.h"

#include <vector>

namespace vcl::testing_helpers {

// A white 32-bit bitmap of the given size.
inline TBitmap* WhiteBitmap(TBitmap& b, int w, int h) {
    b.SetSize(w, h);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect({0, 0, w, h});
    return &b;
}

// The bounding box of every pixel that differs from Background (empty when none does).
inline TRect InkBounds(TBitmap& b, TColor Background = clWhite) {
    TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    bool any = false;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Canvas()->Pixels(x, y) != Background) {
                any = true;
                r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                     std::max(r.Bottom, y + 1)};
            }
    return any ? r : TRect{};
}

// A memory stream holding Bytes, positioned at its start.
inline void Fill(TMemoryStream& Stream, const std::vector<uint8_t>& Bytes) {
    Stream.Clear();
    Stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    Stream.SetPosition(0);
}

inline int CountPixels(TBitmap& b, TColor Color) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.Canvas()->Pixels(x, y) == Color;
    return n;
}

} // namespace vcl::testing_helpers
