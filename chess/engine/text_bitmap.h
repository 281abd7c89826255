// How the engine's text bitmaps (TEngine::MakeTxtBmp) measure and paint their lines. The
// canvas paints with its own font by default; tests install a painter whose extents they
// choose, so that no glyph metric of an installed face decides a result.
#pragma once

#include "global_types.h"
#include "vcl/canvas.h"

#include <string>

namespace engine {

class TTextPainter {
public:
    virtual ~TTextPainter() = default;
    // The extent of Line in the canvas's font.
    virtual vcl::TSize Measure(vcl::TCanvas& Canvas, const std::string& Line) = 0;
    // Paints Line with its cell's top-left at (X, Y) in the canvas's font and font colour.
    virtual void Paint(vcl::TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Line) = 0;
};

// The painter text bitmaps use now.
TTextPainter& TextPainter();
// Installs Painter (not owned); nil goes back to the canvas's own text.
void SetTextPainter(TTextPainter* Painter);

// A text to paint: no background, no texture yet, alignment 0.
TTextInfo TextInfoOf(const std::string& Text, const std::string& FontName, int32_t FontSize, uint32_t Colour,
                     int32_t OutlineWidth, uint32_t OutlineColour);

// The next power of two at or above Size (at most 2^30); 1 for a size below 1.
int32_t NextPowerOfTwo(int32_t Size);

} // namespace engine
