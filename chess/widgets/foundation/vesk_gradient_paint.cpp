/*
 * Computes lists of discrete colours between two end colours and paints them as bands or as nested
 * shapes. DrawGradient builds a list, and a palette if asked, and hands both to FillGradient,
 * which picks the target (the canvas itself or a temporary bitmap), prepares clipping and palette,
 * and lets PaintShapes draw around the rectangle given by Anchor. Anchor works in coordinates
 * starting at 0,0, which suit the bitmap; for direct painting FillGradient moves them to Rect.
 */
#include "vesk_gradient_paint.h"

#include "vesk_application.h"
#include "vesk_rect_utils.h"
#include "vesk_sys_in.h"

#include "vcl/bitmap.h"

#include <cmath>
#include <memory>

namespace widgets {

using vcl::TColor;
using vcl::TPoint;
using vcl::TRect;

namespace {

// A · B / C rounded to the nearest, halves away from zero.
int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
    // The product is formed in 64 bits so that it cannot overflow. C must not be 0: PaintShapes
    // loops only over a non-empty list, and BuildColorList has returned for a Count of 1 before it
    // divides by Count - 1.
    return static_cast<int32_t>(std::lround(static_cast<double>(static_cast<int64_t>(A) * B) / C));
}

// A COLORREF holds red in the lowest byte, green at bit 8 and blue at bit 16.
int32_t Channel(vcl::COLORREF Rgb, int Shift) {
    return static_cast<int32_t>((Rgb >> Shift) & 0xFF);
}

TColor RgbOf(int32_t R, int32_t G, int32_t B) {
    return static_cast<TColor>(vcl::RGB(static_cast<uint8_t>(R & 0xFF), static_cast<uint8_t>(G & 0xFF),
                                        static_cast<uint8_t>(B & 0xFF)));
}

bool PaletteInUse(uint16_t Flags) {
    if (!(Flags & gfPalette))
        return false;
    // Without an application object the flag alone decides; the colour depth matters only when
    // SkipPaletteOnLowColor is set.
    return !(VeskApplication() != nullptr && VeskApplication()->SkipPaletteOnLowColor &&
             ScreenColorDepth() < 9);
}

// Paints every shape of Style with the anchor A on a canvas whose area is W × H.
void PaintShapes(vcl::TCanvas* C, const TRect& A, int32_t W, int32_t H, TVeskGradientStyle Style,
                 const TVeskColorList& Colors) {
    const int32_t n = static_cast<int32_t>(Colors.size());
    C->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    // No outline, otherwise each step would show a border in the pen's colour.
    C->Pen()->SetStyle(vcl::TPenStyle::psClear);
    if (Style == gstHorizontal) {
        for (int32_t i = 0; i < n; ++i) {
            C->Brush()->SetColor(Colors[i]);
            // Each band ends at the value where the next begins, so rounding leaves no gaps: with
            // W = 100 and n = 16 the first bands are 0 to 6 and 6 to 13.
            C->FillRect({A.Left + MulDiv(i, W, n), A.Top, A.Left + MulDiv(i + 1, W, n), A.Bottom});
        }
        return;
    }
    // From the last colour down, because the nested shapes overlap: the largest is painted first
    // and colour 0 ends up on top at the anchor.
    for (int32_t i = n - 1; i >= 0; --i) {
        C->Brush()->SetColor(Colors[i]);
        // The extents grow with i and reach the full W and H at the last colour, which is what
        // makes the outermost shape fill the area.
        const int32_t a = MulDiv(i + 1, W, n), b = MulDiv(i + 1, H, n);
        const int32_t a2 = 2 * a, b2 = 2 * b;
        switch (Style) {
        case gstHorizontal:
            break;
        case gstVertical:
            C->FillRect({A.Left, A.Top + MulDiv(i, H, n), A.Right, A.Top + b});
            break;
        case gstSquare:
            C->Rectangle(A.Left - a / 2, A.Top - b / 2, A.Left + a / 2 + 2, A.Top + b / 2 + 2);
            break;
        case gstElliptic: {
            // Dividing by 1.4, slightly less than the square root of 2, makes the outermost
            // ellipse reach past the corners: for W = 100 the half axis is 71, not 50.
            const int32_t ea = static_cast<int32_t>(std::lround(a / 1.4));
            const int32_t eb = static_cast<int32_t>(std::lround(b / 1.4));
            C->Ellipse(A.Left - ea, A.Top - eb, A.Left + ea, A.Top + eb);
            break;
        }
        case gstTopLeft:
            C->Rectangle(A.Left, A.Top, A.Right + a, A.Bottom + b);
            break;
        case gstTopRight:
            C->Rectangle(A.Left - a, A.Top + b, A.Right, A.Bottom);
            break;
        case gstBottomLeft:
            C->Rectangle(A.Left + a, A.Top - b, A.Right, A.Bottom);
            break;
        case gstBottomRight:
            C->Rectangle(A.Left - a, A.Top - b, A.Right, A.Bottom);
            break;
        case gstTopLeftDiagonal:
            // The extents are doubled so that the slanted edge of the outermost shape, running
            // from 2W along the top to 2H down the side, passes the opposite corner of the area.
            C->Polygon({{A.Left, A.Top},
                        {A.Left + a2, A.Top},
                        {A.Left, A.Bottom + b2},
                        {A.Left - a2, A.Bottom + b2}});
            break;
        case gstTopRightDiagonal:
            C->Polygon({{A.Right, A.Top},
                        {A.Right - a2, A.Top},
                        {A.Right, A.Bottom + b2},
                        {A.Right + a2, A.Bottom + b2}});
            break;
        }
    }
}

TRect Anchor(TVeskGradientStyle Style, int32_t W, int32_t H) {
    switch (Style) {
    case gstHorizontal:
    case gstVertical:
        return {0, 0, W, H};
    case gstSquare:
    case gstElliptic:
        return {W / 2, H / 2, W / 2, H / 2};
    case gstTopLeft:
    case gstTopLeftDiagonal:
        return {0, 0, 1, 1};
    case gstTopRight:
        // Top and bottom are in descending order here: at the last step with W = 100 and H = 50
        // PaintShapes passes the corners (0, 51) and (101, 0). gstBottomLeft does the same with
        // left and right.
        return {W, 1, W + 1, 0};
    case gstBottomLeft:
        return {1, H, 0, H + 1};
    case gstBottomRight:
        return {W, H, W + 1, H + 1};
    case gstTopRightDiagonal:
        return {W, 0, W + 1, 0};
    }
    return {};
}

} // namespace

void BuildColorList(TColor Color1, TColor Color2, uint8_t Count, bool Clear, TVeskColorList* List) {
    if (List == nullptr || Count == 0)
        return;
    if (Clear)
        List->clear();
    const vcl::COLORREF c1 = vcl::ColorToRGB(Color1), c2 = vcl::ColorToRGB(Color2);
    const int32_t r1 = Channel(c1, 0), g1 = Channel(c1, 8), b1 = Channel(c1, 16);
    const int32_t r2 = Channel(c2, 0), g2 = Channel(c2, 8), b2 = Channel(c2, 16);
    if (Count == 1) {
        // One step has no slope: it is the segment's first colour.
        if (Clear)
            List->push_back(RgbOf(r1, g1, b1));
        return;
    }
    // Dividing by Count - 1 makes the last step land exactly on Color2. From blue 255 to 0 in 16
    // steps the channel falls by 17 each time: 255, 238, and so on to 0.
    const int32_t last = Count - 1;
    for (int32_t i = Clear ? 0 : 1; i < Count; ++i)
        List->push_back(RgbOf(r1 + MulDiv(i, r2 - r1, last), g1 + MulDiv(i, g2 - g1, last),
                              b1 + MulDiv(i, b2 - b1, last)));
}

vcl::HPALETTE CreatePaletteFromList(const TVeskColorList* List) {
    if (List == nullptr || List->empty())
        return 0;
    // The caller owns the returned handle. PC_NOCOLLAPSE asks for a free system palette entry
    // instead of a match with an existing colour.
    vcl::TLogPalette palette;
    for (TColor c : *List) {
        const vcl::COLORREF rgb = vcl::ColorToRGB(c);
        palette.palPalEntry.push_back({static_cast<uint8_t>(Channel(rgb, 0)),
                                       static_cast<uint8_t>(Channel(rgb, 8)),
                                       static_cast<uint8_t>(Channel(rgb, 16)), vcl::PC_NOCOLLAPSE});
    }
    return vcl::CreatePalette(palette);
}

TColor BlendColor(TColor Color1, TColor Color2, int32_t Step, int32_t Steps) {
    const vcl::COLORREF c1 = vcl::ColorToRGB(Color1), c2 = vcl::ColorToRGB(Color2);
    // Avoids the division by zero and still returns a resolved colour, not a system colour index.
    if (Steps == 0)
        return static_cast<TColor>(c1);
    auto blend = [&](int Shift) {
        // Multiplies before dividing to keep precision. Step 1 of 2 from 255 to 0 gives 255 - 127
        // = 128, where the rounding of MulDiv would give 127. Keep Step within 0 .. Steps, since
        // RgbOf keeps just the low byte of a result.
        return Channel(c1, Shift) + Step * (Channel(c2, Shift) - Channel(c1, Shift)) / Steps;
    };
    return RgbOf(blend(0), blend(8), blend(16));
}

void FillGradient(vcl::TCanvas* Canvas, const TRect& Rect, TVeskGradientStyle Style,
                  const TVeskColorList* ColorList, vcl::HPALETTE Palette, uint16_t Flags,
                  int32_t ClipOffset) {
    if (Canvas == nullptr || ColorList == nullptr || ColorList->empty() || Rect.IsEmpty())
        return;
    const int32_t W = Rect.Width(), H = Rect.Height();
    const bool palette = PaletteInUse(Flags);
    std::unique_ptr<vcl::TBitmap> buffer;
    vcl::TCanvas* target = Canvas;
    TRect anchor = Anchor(Style, W, H);
    vcl::HRGN region = nullptr;
    if (Flags & gfBuffered) {
        buffer = std::make_unique<vcl::TBitmap>(W, H);
        target = buffer->Canvas();
    } else {
        // Ellipses and diagonal shapes extend beyond Rect, so direct painting needs the clip to
        // hold them in; a bitmap cuts them at its own edges.
        if (Flags & gfClip) {
            region = vcl::CreateRectRgnIndirect(MoveByClipOffset(Rect, ClipOffset));
            vcl::SelectClipRgn(Canvas->Handle(), region);
        }
        anchor = {anchor.Left + Rect.Left, anchor.Top + Rect.Top, anchor.Right + Rect.Left,
                  anchor.Bottom + Rect.Top};
    }
    if (palette) {
        vcl::SelectPalette(target->Handle(), Palette, false);
        vcl::RealizePalette(target->Handle());
    }
    PaintShapes(target, anchor, W, H, Style, *ColorList);
    if (palette) {
        // When buffered, Canvas is a different device context from target and needs the palette
        // before the bitmap is drawn on it.
        vcl::SelectPalette(Canvas->Handle(), Palette, false);
        vcl::RealizePalette(Canvas->Handle());
    }
    if (buffer)
        Canvas->Draw(Rect.Left, Rect.Top, buffer.get());
    if (region != nullptr) {
        vcl::SelectClipRgn(Canvas->Handle(), nullptr);
        vcl::DeleteObject(region);
    }
}

void DrawGradient(vcl::TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2, uint8_t ColorCount,
                  TVeskGradientStyle Style, uint16_t Flags, int32_t ClipOffset) {
    TVeskColorList colors;
    BuildColorList(Color1, Color2, ColorCount, true, &colors);
    // Created here and deleted below, even if FillGradient decides not to use it. A ColorCount of
    // 0 gives an empty list, no palette and no painting.
    const vcl::HPALETTE palette = (Flags & gfPalette) ? CreatePaletteFromList(&colors) : 0;
    FillGradient(Canvas, Rect, Style, &colors, palette, Flags, ClipOffset);
    if (palette != 0)
        vcl::DeletePalette(palette);
}

} // namespace widgets
