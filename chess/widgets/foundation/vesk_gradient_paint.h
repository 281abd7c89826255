// Gradients as lists of discrete colours, and painting them as bands or nested shapes.
#pragma once

#include "vcl/canvas.h"
#include "vcl/colors.h"
#include "vcl/gdi.h"
#include "vcl/types.h"

#include <cstdint>
#include <vector>

namespace widgets {

enum TVeskGradientStyle : uint8_t {
    gstHorizontal,
    gstVertical,
    gstSquare,
    gstElliptic,
    gstTopLeft,
    gstTopRight,
    gstBottomLeft,
    gstBottomRight,
    gstTopLeftDiagonal,
    gstTopRightDiagonal,
};

using TVeskColorList = std::vector<vcl::TColor>;

// Gradient painting flags.
enum : uint16_t {
    gfClip = 0x0001,     // clip to Rect (moved by the clip offset) when not buffered
    gfBuffered = 0x0004, // paint into a temporary bitmap first
    gfPalette = 0x1000,  // select and realize the palette
};

// Appends Count steps from Color1 to Color2 (system colours resolved). With Clear the list
// is emptied first and the steps start at Color1; without, the first step is left out, so
// that joined segments share their colour once. A one-step segment adds Color1 (with
// Clear) or nothing. Nothing for no list or Count 0.
void BuildColorList(vcl::TColor Color1, vcl::TColor Color2, uint8_t Count, bool Clear, TVeskColorList* List);
// A palette of the list's colours; 0 for none or an empty list (and always here, see
// vcl::CreatePalette).
vcl::HPALETTE CreatePaletteFromList(const TVeskColorList* List);
// Color1 + Step · (Color2 − Color1) / Steps per channel, truncated toward zero.
vcl::TColor BlendColor(vcl::TColor Color1, vcl::TColor Color2, int32_t Step, int32_t Steps);
// Paints the colours in Rect by Style; colour 0 at the left, the top or the anchor.
// ClipOffset moves the clip by its low 16 bits (x) and high 16 bits (y).
void FillGradient(vcl::TCanvas* Canvas, const vcl::TRect& Rect, TVeskGradientStyle Style,
                  const TVeskColorList* ColorList, vcl::HPALETTE Palette, uint16_t Flags, int32_t ClipOffset);
// A one-shot gradient of ColorCount steps from Color1 to Color2.
void DrawGradient(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color1, vcl::TColor Color2,
                  uint8_t ColorCount, TVeskGradientStyle Style, uint16_t Flags, int32_t ClipOffset);

} // namespace widgets
