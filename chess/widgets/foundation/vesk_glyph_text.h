// Measuring and painting a glyph with its caption and drop-down arrow as one block.
#pragma once

#include "vesk_3d_caption.h"
#include "vesk_glyph_text_layout.h"

#include "vcl/bitmap.h"
#include "vcl/canvas.h"
#include "vcl/colors.h"
#include "vcl/types.h"

#include <array>
#include <cstdint>
#include <string>

namespace widgets {

// PaintGlyphText flags.
enum : uint16_t {
    gtfEnabled = 0x0002,        // enabled look of caption and arrow
    gtfSunkenDisabled = 0x0004, // passed to Draw3DText
    gtfClip = 0x0008,           // passed to Draw3DText
    gtfNoAlign = 0x0020,        // the block stays at the area's top-left, parts at their own origin
    gtfFocusText = 0x0040,      // focus rectangle: the caption's, grown by 1
    gtfFocusGlyph = 0x0080,     // focus rectangle: the glyph's
    gtfFocusBoth = 0x0100,      // focus rectangle: caption and glyph together, grown by 1
    gtfMeasure = 0x0200,        // nothing painted; the focus rectangle as with gtfFocusBoth, grown by 1
    gtfGlyphSpace = 0x0400,     // a glyph rectangle counts even without a glyph canvas
    gtfCutText = 0x0800,        // the caption's right and bottom cut to the area
};

// What PaintGlyphText placed: both parts together, the caption, the glyph, and an empty
// rectangle.
using TGlyphTextRects = std::array<vcl::TRect, 4>;

// Measures and, unless gtfMeasure, paints the glyph (GlyphRect of GlyphCanvas; none when
// GlyphCanvas is nullptr or GlyphRect empty), the caption Text with Caption's effect (may
// be nullptr) in the canvas's font, and a TVeskButtonLayout's arrow inside Area, arranged by
// Layout. Transparent draws the glyph through MaskCanvas when given, else keyed on
// TransparentColor. GlyphRect receives the focus rectangle: the one the flags ask for, else
// Area shrunk by 1.
void PaintGlyphText(vcl::TCanvas* Canvas, const std::string& Text, TVesk3DCaption* Caption,
                    const vcl::TRect& Area, vcl::TCanvas* GlyphCanvas, vcl::TRect& GlyphRect,
                    vcl::TCanvas* MaskCanvas, vcl::TColor TransparentColor, TVeskGlyphTextLayout* Layout,
                    bool WordWrap, bool ShowAccel, bool Transparent, uint16_t Flags, uint32_t Format,
                    TGlyphTextRects& Rects);
// The same with bitmaps: no glyph when Glyph is nullptr or empty, otherwise the whole
// bitmap keyed on its transparent colour; Mask (may be nullptr) its mask. Answers the focus
// rectangle.
vcl::TRect PaintGlyphTextBitmap(vcl::TCanvas* Canvas, const std::string& Text, TVesk3DCaption* Caption,
                                const vcl::TRect& Area, vcl::TBitmap* Glyph, vcl::TBitmap* Mask,
                                TVeskGlyphTextLayout* Layout, bool WordWrap, bool ShowAccel, bool Transparent,
                                uint16_t Flags, uint32_t Format);

} // namespace widgets
