/*
 * Draws bevels, shadow frames, platform borders and arrows on a canvas, and works out where an
 * aligned rectangle goes. The frame routines paint along the edge of the caller's Rect and then
 * move Rect inward, so frames nest by passing the same Rect to one call after another. The bevel,
 * shadow and arrow routines leave the pen or brush as they last set it, so a caller has to choose
 * its own before it draws on.
 */
#include "vesk_frames.h"

#include "vcl/gdi.h"

namespace widgets {

using vcl::TColor;
using vcl::TPoint;
using vcl::TRect;

namespace {

// Draws the ring so that the two colours meet in slanted corners. Width 1 needs only two
// polylines; wider rings are two polygons filled without an outline. Both paths work on a
// shortened Rect but compute the result from the copy in given, so {0, 0, 10, 10} narrows to {1,
// 1, 9, 9} for W 1 and to {2, 2, 8, 8} for W 2.
void DrawSlopedBevel(vcl::TCanvas* Canvas, TRect& Rect, TColor BottomRight, TColor TopLeft, int32_t W) {
    const TRect given = Rect;
    Rect.Bottom -= 1;
    if (W == 1) {
        Rect.Right -= 1;
        Canvas->Pen()->SetStyle(vcl::TPenStyle::psSolid);
        Canvas->Pen()->SetWidth(1);
        Canvas->Pen()->SetColor(TopLeft);
        Canvas->Polyline({{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}});
        Canvas->Pen()->SetColor(BottomRight);
        // A polyline leaves out its last pixel, so the first one stops short of the top right
        // corner and this one, starting there, fills it. At the bottom left the first line's
        // starting pixel stays in the TopLeft colour.
        Canvas->Polyline({{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left, Rect.Bottom}});
        Rect = {given.Left + 1, given.Top + 1, given.Right - 1, given.Bottom - 1};
        return;
    }
    TRect inner{Rect.Left + W, Rect.Top + W, Rect.Right - W, Rect.Bottom - W};
    Canvas->Pen()->SetStyle(vcl::TPenStyle::psClear);
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas->Brush()->SetColor(BottomRight);
    Canvas->Polygon({{Rect.Left, Rect.Bottom + 1},
                     {inner.Left, inner.Bottom},
                     {inner.Right, inner.Bottom},
                     {inner.Right, inner.Top},
                     {Rect.Right, Rect.Top},
                     {Rect.Right, Rect.Bottom + 1}});
    inner.Right -= 1;
    Canvas->Brush()->SetColor(TopLeft);
    Canvas->Polygon({{Rect.Left, Rect.Bottom},
                     {inner.Left, inner.Bottom},
                     {inner.Left, inner.Top},
                     {inner.Right, inner.Top},
                     {Rect.Right - 1, Rect.Top},
                     {Rect.Left, Rect.Top}});
    Rect = {given.Left + W, given.Top + W, given.Right - W, given.Bottom - W};
}

// Each pass draws two one-pixel frames, shifted against each other, and the TopLeft one wins where
// they cross because it comes second. With {0, 0, 10, 10} and W 1 the frames are {1, 1, 10, 10}
// and {0, 0, 9, 9}. Together they take W + 1 pixels on each side, which leaves {2, 2, 8, 8}.
void DrawFrameBevel(vcl::TCanvas* Canvas, TRect& Rect, TColor BottomRight, TColor TopLeft, int32_t W) {
    for (int32_t i = 0; i < W; ++i) {
        Canvas->Brush()->SetColor(BottomRight);
        Canvas->FrameRect({Rect.Left + i + 1, Rect.Top + i + 1, Rect.Right, Rect.Bottom});
        Canvas->Brush()->SetColor(TopLeft);
        Canvas->FrameRect({Rect.Left, Rect.Top, Rect.Right - i - 1, Rect.Bottom - i - 1});
    }
    Rect = {Rect.Left + W + 1, Rect.Top + W + 1, Rect.Right - W - 1, Rect.Bottom - W - 1};
}

void FrameEdge(vcl::TCanvas* Canvas, TRect& Rect, uint32_t Kind, uint32_t Flags) {
    vcl::DrawEdge(Canvas->Handle(), Rect, Kind, Flags);
}

// LineTo leaves out its end pixel, so the ends lie one past the row. Pointing down with Size 3 at
// (0, 0), the rows cover x 0 to 4, then 1 to 3, and the tip at (2, 2) is a single SetPixel.
// Pointing up, the rows start as one pixel in column X + Size / 2 and grow by one on both sides
// per row.
void DrawArrowOnce(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int32_t Size, TColor Color, bool Down) {
    Canvas->Pen()->SetStyle(vcl::TPenStyle::psSolid);
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetColor(Color);
    if (Down) {
        for (int32_t i = 0; i <= Size - 2; ++i) {
            Canvas->MoveTo(X + i, Y + i);
            Canvas->LineTo(X + 2 * Size - i - 1, Y + i);
        }
        Canvas->SetPixel(X + Size - 1, Y + Size - 1, Color);
        return;
    }
    const int32_t cx = X + Size / 2;
    for (int32_t i = 0; i < Size; ++i) {
        Canvas->MoveTo(cx - i, Y + i);
        Canvas->LineTo(cx + i + 1, Y + i);
    }
}

} // namespace

bool DrawBevelFrame(vcl::TCanvas* Canvas, TRect& Rect, TVeskBevelStyle Style, TColor LightColor,
                    TColor ShadowColor, int32_t Width) {
    if (Width == 0 || Style == bvNone || Style == bvShadow)
        return false;
    // bvNormal matches neither branch below and so keeps black on both sides, a plain black ring.
    TColor bottomRight = vcl::clBlack;
    TColor topLeft = vcl::clBlack;
    if (Style == bvRaised || Style == bvFrameRaised) {
        bottomRight = ShadowColor;
        topLeft = LightColor;
    } else if (Style == bvLowered || Style == bvFrameLowered) {
        bottomRight = LightColor;
        topLeft = ShadowColor;
    }
    if (Style == bvFrameLowered || Style == bvFrameRaised)
        DrawFrameBevel(Canvas, Rect, bottomRight, topLeft, Width);
    else
        DrawSlopedBevel(Canvas, Rect, bottomRight, topLeft, Width);
    return true;
}

// With {0, 0, 20, 20}, ShadowWidth 3 and FrameWidth 1, the shadow strips are {17, 3, 20, 20} and
// {3, 17, 20, 20}, Rect becomes {0, 0, 17, 17} for the light ring and ends as {1, 1, 16, 16}. The
// strips overlap in the bottom right corner, which is harmless as they share a colour.
bool DrawShadowFrame(vcl::TCanvas* Canvas, TRect& Rect, TColor LightColor, TColor ShadowColor,
                     TColor BorderColor, int32_t ShadowWidth, int32_t FrameWidth, bool Transparent) {
    const int32_t s = ShadowWidth;
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas->Pen()->SetStyle(vcl::TPenStyle::psClear);
    Canvas->Brush()->SetColor(ShadowColor);
    Canvas->FillRect({Rect.Right - s, Rect.Top + s, Rect.Right, Rect.Bottom});
    Canvas->FillRect({Rect.Left + s, Rect.Bottom - s, Rect.Right, Rect.Bottom});
    // The shadow starts s pixels down and s pixels in, which leaves a square open at the top right
    // and bottom left. With Transparent, whatever was there before stays visible.
    if (!Transparent) {
        Canvas->Brush()->SetColor(BorderColor);
        Canvas->FillRect({Rect.Right - s, Rect.Top, Rect.Right, Rect.Top + s});
        Canvas->FillRect({Rect.Left, Rect.Bottom - s, Rect.Left + s, Rect.Bottom});
    }
    Rect = {Rect.Left, Rect.Top, Rect.Right - s, Rect.Bottom - s};
    Canvas->Brush()->SetColor(LightColor);
    for (int32_t i = 0; i < FrameWidth; ++i) {
        Canvas->FrameRect(Rect);
        Rect = {Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
    }
    Canvas->Pen()->SetWidth(1);
    return true;
}

// The value is the widest side, not always the width of each side: lsRaisedspb answers 2, yet its
// second edge narrows only the right and bottom, so the top and left give up 1.
int32_t StandardBorderWidth(TVeskBorderStyle Style) {
    switch (Style) {
    case lsNone:
        return 0;
    case lsSingle:
    case lsSingleRaised:
    case lsSingleLowered:
        return 1;
    default:
        return 2;
    }
}

bool DrawStandardBorder(vcl::TCanvas* Canvas, TRect& Rect, TVeskBorderStyle Style, uint16_t ExtraFlags) {
    using namespace vcl;
    // BF_ADJUST makes DrawEdge move Rect inside the edge it has just drawn. The styles made of two
    // edges depend on it, since the second edge would otherwise land on the first.
    const uint32_t f = ExtraFlags | BF_ADJUST;
    switch (Style) {
    case lsNone:
        break;
    case lsSingle:
        FrameEdge(Canvas, Rect, BDR_SUNKENOUTER, BF_TOPLEFT | f | BF_SOFT);
        FrameEdge(Canvas, Rect, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
        break;
    case lsLowered:
        FrameEdge(Canvas, Rect, EDGE_SUNKEN, BF_RECT | f | BF_SOFT);
        break;
    case lsRaised:
        FrameEdge(Canvas, Rect, EDGE_RAISED, BF_RECT | f | BF_SOFT);
        break;
    case lsRaisedspb:
    case lsRaisedExt:
        FrameEdge(Canvas, Rect, BDR_RAISEDOUTER, BF_RECT | f | BF_SOFT);
        FrameEdge(Canvas, Rect, BDR_RAISEDINNER, BF_BOTTOMRIGHT | BF_ADJUST);
        // The second edge narrowed only the right and bottom, so this evens out the sides: {0, 0,
        // 10, 10} goes to {1, 1, 9, 9}, then {1, 1, 8, 8}, and here to {2, 2, 8, 8}.
        if (Style == lsRaisedExt) {
            Rect.Top += 1;
            Rect.Left += 1;
        }
        break;
    case lsLoweredspb:
        FrameEdge(Canvas, Rect, BDR_SUNKENOUTER, BF_RECT | f);
        FrameEdge(Canvas, Rect, BDR_SUNKENINNER, BF_TOPLEFT | f);
        break;
    case lsLoweredExt:
        FrameEdge(Canvas, Rect, BDR_SUNKENOUTER, BF_RECT | f);
        FrameEdge(Canvas, Rect, BDR_SUNKENINNER, BF_TOPLEFT | BF_ADJUST);
        // The mirror case of lsRaisedExt: the inner edge took a pixel at the top and left only, so
        // the right and bottom give up theirs by hand.
        Rect.Right -= 1;
        Rect.Bottom -= 1;
        break;
    case lsFrameInset:
        FrameEdge(Canvas, Rect, EDGE_ETCHED, BF_RECT | f);
        break;
    case lsFrameOffset:
        FrameEdge(Canvas, Rect, BDR_RAISEDINNER, BF_RECT | f);
        FrameEdge(Canvas, Rect, BDR_SUNKENOUTER, BF_RECT | f);
        break;
    case lsWindowBorder:
        FrameEdge(Canvas, Rect, BDR_RAISEDOUTER, BF_BOTTOMRIGHT | f);
        // The outer edge covers the right and bottom, so DrawEdge does not move the top and left;
        // stepping them in by hand puts the inner edge one pixel inside on all four sides.
        Rect.Top += 1;
        Rect.Left += 1;
        FrameEdge(Canvas, Rect, BDR_RAISEDINNER, BF_RECT | f);
        break;
    case lsSingleRaised:
        FrameEdge(Canvas, Rect, BDR_RAISEDINNER, BF_RECT | f);
        break;
    case lsSingleLowered:
        FrameEdge(Canvas, Rect, BDR_SUNKENOUTER, BF_RECT | f);
        break;
    case lsDoubleRaised:
        FrameEdge(Canvas, Rect, BDR_RAISEDINNER, BF_RECT | f);
        FrameEdge(Canvas, Rect, BDR_RAISEDINNER, BF_RECT | f);
        break;
    case lsDoubleLowered:
        FrameEdge(Canvas, Rect, BDR_SUNKENOUTER, BF_RECT | f);
        FrameEdge(Canvas, Rect, BDR_SUNKENOUTER, BF_RECT | f);
        break;
    }
    return true;
}

void DrawArrow(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int32_t Size, TColor Color, bool Down,
               bool Enabled) {
    if (Size < 2 || Size > 15)
        return;
    if (!Enabled) {
        // The highlight goes first so that the grey arrow covers it where they overlap and only a
        // rim shows at the lower right. Color plays no part in the disabled look.
        DrawArrowOnce(Canvas, X + 1, Y + 1, Size, vcl::clHighlightText, Down);
        DrawArrowOnce(Canvas, X, Y, Size, vcl::clGrayText, Down);
        return;
    }
    DrawArrowOnce(Canvas, X, Y, Size, Color, Down);
}

// The alignments are numbered row by row in threes, so the quotient gives the row and the
// remainder the column; reordering the enum would break this. A 10 by 4 item with agCenterRight
// (5, so row 1, column 2) in {0, 0, 30, 20} gets dy 8 and dx 20, which makes {20, 8, 30, 12}.
// Result is written after the last read of the inputs, so it may be the same variable as one of
// them.
void AlignRect(TVeskAlignment Alignment, const TRect& ItemRect, const TRect& AreaRect, TRect& Result) {
    const int32_t w = ItemRect.Width(), h = ItemRect.Height();
    const int32_t row = Alignment / 3, column = Alignment % 3;
    const int32_t dy = row == 0 ? 0 : row == 1 ? (AreaRect.Height() - h) / 2 : AreaRect.Height() - h;
    const int32_t dx = column == 0 ? 0 : column == 1 ? (AreaRect.Width() - w) / 2 : AreaRect.Width() - w;
    Result = {AreaRect.Left + dx, AreaRect.Top + dy, AreaRect.Left + dx + w, AreaRect.Top + dy + h};
}

} // namespace widgets
