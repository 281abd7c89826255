/*
 * Places a bitmap in a destination rectangle and draws it opaque, masked or by brush copy; the
 * remaining routines prepare bitmaps or restyle glyphs. DrawBitmap and DrawBitmapRect turn a whole
 * bitmap into a source canvas and rectangle, and both end in DrawBitmapExt, the latter through
 * DrawBitmapClipped. There PlaceImage turns the flags into target rectangles, and one drawing mode
 * is applied to them. Transparent drawing builds its mask and image with MakeMaskPair and shares
 * DrawMasked with callers that bring their own mask.
 */
#include "vesk_bitmap_draw.h"

#include "vesk_rect_utils.h"

#include "vcl/gdi.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace widgets {

using vcl::TColor;
using vcl::TRect;

namespace {

// Halves go to the even neighbour.
int32_t RoundEven(double Value) {
    // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int32_t>(std::nearbyint(Value));
}

// rects are the places to draw the source into, and drawn is what the caller is told. They differ
// for tiles and empty images, where drawn is the destination.
struct Placement {
    std::vector<TRect> rects;
    TRect drawn;
};

TRect StretchedRect(const TRect& Dest, int32_t w, int32_t h, uint16_t Flags) {
    const int32_t W = Dest.Width(), H = Dest.Height();
    // dbfAspectFit is both single aspect bits together, so the masked value is compared for
    // equality; a plain bit test would confuse the three. With dbfAspectWidth a 50 by 20 image in
    // a width of 100 becomes 100 by 40, whatever the height of Dest. PlaceImage has already ruled
    // out a zero w or h for these modes, as they are divisors here.
    const uint16_t aspect = Flags & dbfAspectFit;
    if (aspect == dbfAspectFit) {
        TRect fitted;
        FitRect({0, 0, w, h}, Dest, fitted);
        return fitted;
    }
    if (aspect == dbfAspectWidth)
        return vcl::Bounds(Dest.Left, Dest.Top, W, RoundEven(static_cast<double>(W) / w * h));
    if (aspect == dbfAspectHeight)
        return vcl::Bounds(Dest.Left, Dest.Top, RoundEven(static_cast<double>(H) / h * w), H);
    return Dest;
}

Placement PlaceImage(const TRect& Dest, int32_t w, int32_t h, uint16_t Flags) {
    Placement result;
    if (Flags & dbfTile) {
        result.drawn = Dest;
        if (w == 0 || h == 0)
            return result;
        // The extra row and column cover a remainder: height 100 with tiles of 30 gives 4 rows,
        // 120 in all. Only a clip region cuts off what sticks out.
        const int32_t rows = Dest.Height() / h + 1, columns = Dest.Width() / w + 1;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                result.rects.push_back(vcl::Bounds(Dest.Left + c * w, Dest.Top + r * h, w, h));
        return result;
    }
    TRect placed;
    if (Flags & dbfStretch) {
        if ((Flags & dbfAspectFit) && (w == 0 || h == 0)) {
            result.drawn = Dest;
            return result;
        }
        placed = StretchedRect(Dest, w, h, Flags);
    } else if (Flags & dbfCenter) {
        // For an image larger than Dest the difference is negative and the image overhangs both
        // sides: with a width of 10 and w 15 it starts at Left - 2.
        placed = vcl::Bounds(Dest.Left + (Dest.Width() - w) / 2, Dest.Top + (Dest.Height() - h) / 2, w, h);
    } else {
        placed = vcl::Bounds(Dest.Left, Dest.Top, w, h);
    }
    result.drawn = placed.Width() == 0 || placed.Height() == 0 ? Dest : placed;
    result.rects.push_back(placed);
    return result;
}

void Stretch(vcl::TCanvas* Canvas, const TRect& To, vcl::TCanvas* From, const TRect& Source, uint32_t Rop) {
    vcl::StretchBlt(Canvas->Handle(), To.Left, To.Top, To.Width(), To.Height(), From->Handle(), Source.Left,
                    Source.Top, Source.Width(), Source.Height(), Rop);
}

// Draws the mask with "and", then the image with "or", on a white background and black text.
void DrawMasked(vcl::TCanvas* Canvas, const std::vector<TRect>& Rects, vcl::TCanvas* Mask,
                vcl::TCanvas* Image, const TRect& Source) {
    const auto background = Canvas->BkColor();
    const auto text = Canvas->TextColor();
    const auto copyMode = Canvas->CopyMode;
    // In a blit from a monochrome bitmap to a colour one, white pixels take the background colour
    // and black ones the text colour, so this pair keeps the mask's values as they are.
    Canvas->SetBkColor(vcl::ColorToRGB(vcl::clWhite));
    Canvas->SetTextColor(vcl::ColorToRGB(vcl::clBlack));
    for (const TRect& r : Rects) {
        // White mask pixels leave the canvas alone and black ones turn it black; the second pass
        // then fills that black with the image. The image must be black where the mask is white,
        // or it would tint the background.
        Stretch(Canvas, r, Mask, Source, vcl::SRCAND);
        Stretch(Canvas, r, Image, Source, vcl::SRCPAINT);
    }
    Canvas->CopyMode = copyMode;
    Canvas->SetBkColor(background);
    Canvas->SetTextColor(text);
}

// The sum of the three channels, from 0 for black to 765 for white.
int32_t Brightness(TColor Color) {
    const auto rgb = vcl::ColorToRGB(Color);
    return static_cast<int32_t>((rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF));
}

} // namespace

void DrawBitmapExt(vcl::TCanvas* Canvas, const TRect& DestRect, vcl::TCanvas* SrcCanvas, const TRect& SrcRect,
                   uint16_t Flags, TColor Color, vcl::HPALETTE /*Palette*/, vcl::TPersistent* MaskOrBitmap,
                   TRect& DrawnRect) {
    DrawnRect = {};
    if (Canvas == nullptr || DestRect.IsEmpty())
        return;
    const int32_t w = SrcRect.Width(), h = SrcRect.Height();
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining them, which
    // would mix neighbouring pixels.
    if (Flags & dbfStretch)
        vcl::SetStretchBltMode(Canvas->Handle(), vcl::COLORONCOLOR);
    const Placement placement = PlaceImage(DestRect, w, h, Flags);
    // Set before the modes below can return, so the placement is reported even when nothing is
    // drawn.
    DrawnRect = placement.drawn;
    if (Flags & dbfBrushCopy) {
        auto* bitmap = dynamic_cast<vcl::TBitmap*>(MaskOrBitmap);
        if (bitmap == nullptr)
            return;
        Canvas->Brush()->SetColor(Color);
        for (const TRect& r : placement.rects)
            Canvas->BrushCopy(r, bitmap, SrcRect, bitmap->TransparentColor());
        return;
    }
    // The brush copy has to be handled above this test, since SourceCanvas passes nullptr for it.
    if (SrcCanvas == nullptr)
        return;
    if (Flags & dbfMask) {
        if (auto* mask = dynamic_cast<vcl::TCanvas*>(MaskOrBitmap))
            DrawMasked(Canvas, placement.rects, mask, SrcCanvas, SrcRect);
        return;
    }
    if (Flags & dbfTransparent) {
        vcl::TBitmap image, mask;
        // The pair starts at (0, 0) whatever the origin of SrcRect, hence the different source
        // rectangle in the next call. It is built once and serves all tiles.
        MakeMaskPair(SrcCanvas, SrcRect, &mask, Color, &image);
        DrawMasked(Canvas, placement.rects, mask.Canvas(), image.Canvas(), {0, 0, w, h});
        return;
    }
    for (const TRect& r : placement.rects)
        Stretch(Canvas, r, SrcCanvas, SrcRect, vcl::SRCCOPY);
}

void DrawBitmapClipped(vcl::TCanvas* Canvas, const TRect& DestRect, vcl::TCanvas* SrcCanvas,
                       const TRect& SrcRect, uint16_t Flags, int32_t Offset, TColor Color,
                       vcl::TPersistent* MaskOrBitmap) {
    if (Canvas == nullptr)
        return;
    vcl::HRGN region = nullptr;
    if (Flags & dbfClip) {
        region = vcl::CreateRectRgnIndirect(MoveByClipOffset(DestRect, Offset));
        vcl::SelectClipRgn(Canvas->Handle(), region);
    }
    TRect drawn;
    DrawBitmapExt(Canvas, DestRect, SrcCanvas, SrcRect, Flags, Color, 0, MaskOrBitmap, drawn);
    if (region != nullptr) {
        vcl::SelectClipRgn(Canvas->Handle(), nullptr);
        vcl::DeleteObject(region);
    }
}

namespace {

bool Drawable(vcl::TBitmap* Bitmap) {
    return Bitmap != nullptr && Bitmap->Canvas()->PenPos().X != -1;
}

// The brush copy reads the bitmap itself; every other mode reads its canvas.
vcl::TCanvas* SourceCanvas(vcl::TBitmap* Bitmap, uint16_t Flags) {
    return (Flags & dbfBrushCopy) ? nullptr : Bitmap->Canvas();
}

} // namespace

void DrawBitmap(vcl::TCanvas* Canvas, const TRect& DestRect, vcl::TBitmap* Bitmap, uint16_t Flags,
                TColor Color, TRect& DrawnRect) {
    DrawnRect = {};
    if (!Drawable(Bitmap))
        return;
    DrawBitmapExt(Canvas, DestRect, SourceCanvas(Bitmap, Flags), {0, 0, Bitmap->Width(), Bitmap->Height()},
                  Flags, Color, 0, Bitmap, DrawnRect);
}

void DrawBitmapRect(vcl::TCanvas* Canvas, const TRect& DestRect, vcl::TBitmap* Bitmap, uint16_t Flags,
                    int32_t Offset, TColor Color) {
    if (!Drawable(Bitmap))
        return;
    DrawBitmapClipped(Canvas, DestRect, SourceCanvas(Bitmap, Flags),
                      {0, 0, Bitmap->Width(), Bitmap->Height()}, Flags, Offset, Color, Bitmap);
}

void InitBitmap(vcl::TBitmap* Bitmap, const TRect& Rect, TColor Color) {
    if (Bitmap == nullptr || Rect.IsEmpty())
        return;
    Bitmap->SetSize(Rect.Width(), Rect.Height());
    Bitmap->Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Bitmap->Canvas()->Brush()->SetColor(Color);
    Bitmap->Canvas()->FillRect({0, 0, Rect.Width(), Rect.Height()});
}

void MakeMaskPair(vcl::TCanvas* SrcCanvas, const TRect& SrcRect, vcl::TBitmap* Mask, TColor TransparentColor,
                  vcl::TBitmap* Image) {
    if (Mask == nullptr || Image == nullptr || SrcCanvas == nullptr)
        return;
    const int32_t w = SrcRect.Width(), h = SrcRect.Height();
    const TRect whole{0, 0, w, h};
    for (vcl::TBitmap* b : {Image, Mask}) {
        b->SetSize(w, h);
        b->Canvas()->CopyMode = vcl::cmSrcCopy;
        b->Canvas()->CopyRect(whole, SrcCanvas, SrcRect);
    }
    // The blit below reads the finished mask, so this has to come first.
    Mask->Mask(static_cast<TColor>(vcl::ColorToRGB(TransparentColor)));
    // These are the opposite colours to DrawMasked: the mask's white, transparent pixels arrive as
    // black and the rest as white, so the "and" wipes the transparent pixels of Image and keeps
    // the others.
    Image->Canvas()->SetBkColor(vcl::ColorToRGB(vcl::clBlack));
    Image->Canvas()->SetTextColor(vcl::ColorToRGB(vcl::clWhite));
    vcl::BitBlt(Image->Canvas()->Handle(), 0, 0, w, h, Mask->Canvas()->Handle(), 0, 0, vcl::SRCAND);
}

void MakeMaskBitmaps(vcl::TBitmap* Source, vcl::TBitmap* Image, vcl::TBitmap* Mask, TColor TransparentColor) {
    if (Source == nullptr)
        return;
    // MakeMaskPair takes Mask before Image, the reverse of the order here.
    MakeMaskPair(Source->Canvas(), {0, 0, Source->Width(), Source->Height()}, Mask, TransparentColor, Image);
}

void ShadeGlyph(vcl::TBitmap* Target, vcl::TBitmap* Source) {
    if (Target == nullptr || Source == nullptr)
        return;
    Target->Assign(Source);
    const int32_t width = Source->Width(), height = Source->Height();
    if (width == 0 || height == 0)
        return;
    vcl::TCanvas* from = Source->Canvas();
    const auto background = vcl::ColorToRGB(from->Pixels(0, 0));
    int64_t sum = 0, count = 0;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y)
            if (vcl::ColorToRGB(from->Pixels(x, y)) != background) {
                sum += Brightness(from->Pixels(x, y));
                ++count;
            }
    // Shifts the thresholds with the glyph's mean brightness. A mean of 300 gives b = 100, so sums
    // above 650 turn white, above 350 clBtnHighlight, above 150 clBtnShadow, and the rest black.
    // With no foreground pixel b is 0 and the loop below changes nothing.
    const int32_t b = count > 0 ? -(200 - RoundEven(static_cast<double>(sum) / count)) : 0;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) {
            if (vcl::ColorToRGB(from->Pixels(x, y)) == background)
                continue;
            const int32_t v = Brightness(from->Pixels(x, y));
            const TColor shade = v > b + 550   ? vcl::clWhite
                                 : v > b + 250 ? vcl::clBtnHighlight
                                 : v > b + 50  ? vcl::clBtnShadow
                                               : vcl::clBlack;
            Target->Canvas()->SetPixel(x, y, shade);
        }
}

void DrawDisabledGlyph(vcl::TBitmap* Target, vcl::TBitmap* Source, int32_t X, int32_t Y) {
    if (Target == nullptr || Source == nullptr)
        return;
    vcl::TBitmap mono;
    mono.Assign(Source);
    // Set before the conversion, because the background colour that follows the brush decides
    // which pixels become white in mono: here the black ones.
    mono.Canvas()->Brush()->SetColor(vcl::clBlack);
    mono.SetMonochrome(true);
    vcl::TCanvas* to = Target->Canvas();
    to->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    to->Brush()->SetColor(Source->TransparentColor());
    to->FillRect({0, 0, Target->Width(), Target->Height()});
    constexpr uint32_t brushWhereSet = 0x00E20746;
    const int32_t w = Source->Width(), h = Source->Height();
    // Each brush change also sets the background colour, so the mono colours follow it.
    for (auto [color, offset] : {std::pair{vcl::clBtnHighlight, 1}, {vcl::clBtnShadow, 0}}) {
        to->Brush()->SetColor(color);
        to->SetTextColor(vcl::ColorToRGB(vcl::clBlack));
        to->SetBkColor(vcl::ColorToRGB(vcl::clWhite));
        // The highlight goes first and the shadow over it, so the shadow wins where they overlap.
        // With X and Y 0 they land at (1, 1) and (0, 0).
        vcl::BitBlt(to->Handle(), X + offset, Y + offset, w, h, mono.Canvas()->Handle(), 0, 0, brushWhereSet);
    }
}

void CopyBitmapSize(vcl::TBitmap* Source, vcl::TBitmap* Target) {
    if (Source != nullptr && Target != nullptr)
        Target->SetSize(Source->Width(), Source->Height());
}

void IconToBitmap(vcl::TBitmap* Bitmap, vcl::TIcon* Icon, TColor BackColor) {
    if (Bitmap == nullptr || Icon == nullptr)
        return;
    // The fill comes before the icon, so BackColor shows wherever the icon leaves pixels out.
    InitBitmap(Bitmap, {0, 0, Icon->Width(), Icon->Height()}, BackColor);
    Bitmap->Canvas()->Draw(0, 0, Icon);
}

} // namespace widgets
