// The bitmap-drawing engine (placement and transparency) and the small bitmap routines
// around it: filling, mask pairs, the shaded and disabled glyph looks, icons.
#pragma once

#include "vcl/bitmap.h"
#include "vcl/canvas.h"
#include "vcl/colors.h"
#include "vcl/gdi.h"
#include "vcl/icon.h"
#include "vcl/types.h"

#include <cstdint>

namespace widgets {

// Bitmap-drawing flags; several may be combined. Tiling wins over stretching, stretching
// over centring.
enum : uint16_t {
    dbfClip = 0x0001,         // clip to the destination (DrawBitmapClipped, DrawBitmapRect)
    dbfCenter = 0x0008,       // centred at the image's own size
    dbfStretch = 0x0010,      // stretched to the destination
    dbfAspectHeight = 0x0200, // with dbfStretch: aspect kept, height fills
    dbfAspectWidth = 0x0400,  // with dbfStretch: aspect kept, width fills
    dbfAspectFit = 0x0600,    // with dbfStretch: aspect kept, fits inside
    dbfTile = 0x0020,         // tiled over the destination, past its right and bottom edge
    dbfTransparent = 0x0040,  // pixels of Color are left out
    dbfBrushCopy = 0x0080,    // the bitmap's transparent colour shows Color
    dbfMask = 0x0100,         // transparent through a given monochrome mask
    dbfPalette = 0x1000,      // realize the bitmap's palette first
};

// The engine. MaskOrBitmap is the mask's canvas for dbfMask, or the source bitmap for
// dbfBrushCopy (SrcCanvas is then unused). DrawnRect: the placed image, or DestRect when
// tiling or when the placed size is empty. Nothing is drawn for an empty DestRect, nor for
// an empty source in the aspect modes.
void DrawBitmapExt(vcl::TCanvas* Canvas, const vcl::TRect& DestRect, vcl::TCanvas* SrcCanvas,
                   const vcl::TRect& SrcRect, uint16_t Flags, vcl::TColor Color, vcl::HPALETTE Palette,
                   vcl::TPersistent* MaskOrBitmap, vcl::TRect& DrawnRect);
// The engine (palette 0) inside a clip region of DestRect, moved by Offset's low 16 bits
// (x) and high 16 bits (y), when Flags has dbfClip; the clipping is removed afterwards.
void DrawBitmapClipped(vcl::TCanvas* Canvas, const vcl::TRect& DestRect, vcl::TCanvas* SrcCanvas,
                       const vcl::TRect& SrcRect, uint16_t Flags, int32_t Offset, vcl::TColor Color,
                       vcl::TPersistent* MaskOrBitmap);
// The whole bitmap through the engine; nothing when the bitmap is none or its canvas's pen
// position has x = −1.
void DrawBitmap(vcl::TCanvas* Canvas, const vcl::TRect& DestRect, vcl::TBitmap* Bitmap, uint16_t Flags,
                vcl::TColor Color, vcl::TRect& DrawnRect);
// The same through DrawBitmapClipped.
void DrawBitmapRect(vcl::TCanvas* Canvas, const vcl::TRect& DestRect, vcl::TBitmap* Bitmap, uint16_t Flags,
                    int32_t Offset, vcl::TColor Color);

// Sizes Bitmap to Rect and fills it with Color; nothing for none or an empty Rect.
void InitBitmap(vcl::TBitmap* Bitmap, const vcl::TRect& Rect, vcl::TColor Color);
// Image: SrcRect's pixels with the transparent ones black; Mask: white where transparent,
// black elsewhere. Mask and-ed, then Image or-ed, draws the image without its transparent
// colour. Nothing when Mask or Image is none.
void MakeMaskPair(vcl::TCanvas* SrcCanvas, const vcl::TRect& SrcRect, vcl::TBitmap* Mask,
                  vcl::TColor TransparentColor, vcl::TBitmap* Image);
void MakeMaskBitmaps(vcl::TBitmap* Source, vcl::TBitmap* Image, vcl::TBitmap* Mask,
                     vcl::TColor TransparentColor);
// Target: a copy of Source in four levels (white, clBtnHighlight, clBtnShadow, black) by
// brightness, pixels of Source's top-left colour left alone.
void ShadeGlyph(vcl::TBitmap* Target, vcl::TBitmap* Source);
// Fills Target (sized by the caller) with Source's transparent colour, then draws the
// glyph's black pixels embossed at (X, Y): clBtnShadow over a clBtnHighlight copy one
// pixel down and right.
void DrawDisabledGlyph(vcl::TBitmap* Target, vcl::TBitmap* Source, int32_t X, int32_t Y);
void CopyBitmapSize(vcl::TBitmap* Source, vcl::TBitmap* Target);
// Sizes Bitmap to the icon, fills it with BackColor and draws the icon; nothing for none.
void IconToBitmap(vcl::TBitmap* Bitmap, vcl::TIcon* Icon, vcl::TColor BackColor);

} // namespace widgets
