// The block transfer behind BitBlt, StretchBlt, CopyRect, BrushCopy and transparent
// bitmap drawing.
#pragma once

#include "vcl/canvas.h"

#include <optional>

namespace vcl {

struct BlitOptions {
    // Source pixels of this colour are left out (transparent drawing).
    std::optional<COLORREF> transparent;
    // Source pixels of this colour show the destination's brush instead (brush copy).
    std::optional<COLORREF> brushFor;
};

// Copies Source's rectangle into Dest's rectangle with the raster operation Rop, stretching
// by nearest pixel (negative sizes mirror). Colour rules: a monochrome source gives the
// destination's text colour for black and its background colour for white; a colour source
// copied into a monochrome destination gives white where it equals the source's background
// colour and black elsewhere. The pattern is the destination's brush. Source may be
// nullptr for operations that do not read it.
void Blit(TCanvas& Dest, const TRect& DestRect, TCanvas* Source, const TRect& SourceRect, uint32_t Rop,
          const BlitOptions& Options = {});

} // namespace vcl
