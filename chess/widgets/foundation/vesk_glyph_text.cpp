/*
 * Lays out a caption, a glyph and an optional arrow as one block and paints them. PaintGlyphText
 * sizes both parts at the origin, widens one of them for the arrow, has ArrangeBlock set them side
 * by side or stacked, and then moves the block into the area. Measuring takes the same path with
 * the drawing left out, so measured and painted positions agree. PaintGlyphTextBitmap is a front
 * end that turns bitmaps into the canvases and rectangle this needs.
 */
#include "vesk_glyph_text.h"

#include "vesk_3d_text.h"
#include "vesk_bitmap_draw.h"
#include "vesk_frames.h"

#include "vcl/gdi.h"

#include <algorithm>

namespace widgets {

using vcl::TRect;

namespace {

// The smallest rectangle holding both; an empty one does not count.
TRect Union(const TRect& A, const TRect& B) {
    if (A.IsEmpty())
        return B;
    if (B.IsEmpty())
        return A;
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
}

// R is a copy, so the caller's rectangle stays as it was; a negative By shrinks it.
TRect Grown(TRect R, int32_t By) {
    vcl::InflateRect(R, By, By);
    return R;
}

// Relies on the order of the enum: the side-by-side arrangements come up to taRightTop, the
// stacked ones after it.
bool SideBySide(TVeskTextArrange Arrange) {
    return Arrange <= taRightTop;
}

// Moves caption T and glyph G inside the block they form (both start at the origin) and
// answers the block's size.
TRect ArrangeBlock(TVeskTextArrange Arrange, TRect& T, TRect& G, int32_t s) {
    // dT and dG centre the smaller part across the block. For taRight with a 40 by 13 caption, a
    // 16 by 16 glyph and s 4, h is 16 and dT 1, so the block is 60 by 16, the glyph stays at the
    // origin and the caption moves to {20, 1, 60, 14}.
    TRect block;
    int32_t dT = 0, dG = 0;
    if (SideBySide(Arrange)) {
        const int32_t h = std::max(T.Bottom, G.Bottom);
        dT = (h - T.Bottom) / 2;
        dG = (h - G.Bottom) / 2;
        block = {0, 0, T.Right + s + G.Right, h};
    } else {
        const int32_t w = std::max(T.Right, G.Right);
        dT = (w - T.Right) / 2;
        dG = (w - G.Right) / 2;
        block = {0, 0, w, T.Bottom + s + G.Bottom};
    }
    const int32_t tw = T.Right, th = T.Bottom, gw = G.Right, gh = G.Bottom;
    struct Move {
        int32_t tx, ty, gx, gy;
    };
    Move m{};
    switch (Arrange) {
    case taLeft:
        m = {0, dT, tw + s, dG};
        break;
    case taLeftTop:
        m = {0, dT, tw + s, 0};
        break;
    case taRight:
        m = {gw + s, dT, 0, dG};
        break;
    case taRightTop:
        m = {gw + s, dT, 0, 1};
        break;
    case taTop:
        m = {dT, 0, dG, th + s};
        break;
    case taTopLeft:
        m = {dT, 0, 0, th + s};
        break;
    case taBottom:
        m = {dT, gh + s, dG, 0};
        break;
    case taBottomLeft:
        m = {dT, gh + s, 0, 0};
        break;
    }
    vcl::OffsetRect(T, m.tx, m.ty);
    vcl::OffsetRect(G, m.gx, m.gy);
    return block;
}

// The DrawText flags of a word-wrapped caption aligned like the block.
uint32_t WrapFormat(TVeskAlignment Alignment) {
    // Both tables follow the row and column numbering that AlignRect uses: agCenterRight is 5,
    // which picks DT_RIGHT and DT_VCENTER.
    static constexpr uint32_t horizontal[] = {vcl::DT_LEFT, vcl::DT_CENTER, vcl::DT_RIGHT};
    static constexpr uint32_t vertical[] = {vcl::DT_TOP, vcl::DT_VCENTER, vcl::DT_BOTTOM};
    return vcl::DT_WORDBREAK | horizontal[Alignment % 3] | vertical[Alignment / 3];
}

// Centres the arrow on the height of Beside: with Top 2, height 16 and Size 3 it starts at 2 + 8 -
// 1 = 9.
int32_t ArrowTop(const TRect& Beside, int32_t Size) {
    return Beside.Top + Beside.Height() / 2 - Size / 2;
}

} // namespace

void PaintGlyphText(vcl::TCanvas* Canvas, const std::string& Text, TVesk3DCaption* Caption, const TRect& Area,
                    vcl::TCanvas* GlyphCanvas, TRect& GlyphRect, vcl::TCanvas* MaskCanvas,
                    vcl::TColor TransparentColor, TVeskGlyphTextLayout* Layout, bool WordWrap, bool ShowAccel,
                    bool Transparent, uint16_t Flags, uint32_t Format, TGlyphTextRects& Rects) {
    if (Canvas == nullptr)
        return;
    TVeskGlyphTextLayout defaults;
    TVeskGlyphTextLayout& layout = Layout != nullptr ? *Layout : defaults;
    // The arrow settings exist only in TVeskButtonLayout, so a plain layout, or the local defaults
    // used for nullptr, never shows an arrow.
    auto* buttonLayout = dynamic_cast<TVeskButtonLayout*>(&layout);
    const bool arrow = buttonLayout != nullptr && buttonLayout->Arrow();
    const bool measureOnly = Flags & gtfMeasure;

    Rects[1] = Rects[2] = Rects[3] = {};
    TRect focus = Area;
    const bool hasGlyph = (GlyphCanvas != nullptr || (Flags & gtfGlyphSpace)) && !GlyphRect.IsEmpty();
    const bool hasCaption = !Text.empty();
    TRect G = hasGlyph ? TRect{0, 0, GlyphRect.Width(), GlyphRect.Height()} : TRect{};
    TRect T;
    // The gap belongs between two parts; with exactly one present it would push that part off its
    // alignment.
    const int32_t s = hasGlyph != hasCaption ? 0 : layout.Spacing();

    if (hasCaption) {
        // The width left for the caption: an area 100 wide with spacing 4 and a 16 pixel glyph
        // leaves 80.
        T.Right = std::abs(std::abs(Area.Right - Area.Left) - s - G.Right);
        CalcTextRect(Text, Caption, T, Canvas->Font(), WordWrap, ShowAccel, 0, Format);
    }
    int32_t aw = 0;
    TVeskArrowPosition arrowAt = apRightText;
    if (arrow) {
        // The width of the top row of DrawArrow's downward arrow, 5 for size 3. The room is added
        // before ArrangeBlock so that the arrow counts in the alignment: with indent 3, a caption
        // of 40 becomes 48 wide.
        aw = 2 * buttonLayout->ArrowSize() - 1;
        arrowAt = buttonLayout->ArrowPosition();
        const bool atText = arrowAt == apRightText || arrowAt == apLeftText;
        (atText ? T : G).Right += aw + buttonLayout->ArrowIndent();
    }

    const TRect block = ArrangeBlock(layout.AlignText2Glyph(), T, G, s);
    // Until here both parts count from (0, 0); only this step moves them into Area, the caption
    // one pixel further right and down than the glyph.
    if (!(Flags & gtfNoAlign)) {
        TRect placed;
        AlignRect(layout.Alignment(), block, Area, placed);
        vcl::OffsetRect(T, placed.Left + 1, placed.Top + 1);
        vcl::OffsetRect(G, placed.Left, placed.Top);
    }
    // The arrow stands in the room the caption's or glyph's rectangle was widened by; the
    // caption is drawn beside it (an aligned wrapped caption does not run under it), the
    // glyph right of an arrow at its left.
    const int32_t arrowRoom = arrow ? buttonLayout->ArrowIndent() + aw : 0;
    const int32_t textLeftRoom = arrowAt == apLeftText ? arrowRoom : 0;
    const int32_t textRightRoom = arrowAt == apRightText ? arrowRoom : 0;
    const int32_t glyphShift = arrowAt == apLeftGlyph ? arrowRoom : 0;

    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    // These flags are added after CalcTextRect has run, which received the caller's Format
    // together with WordWrap and ShowAccel as arguments of their own.
    Format |= vcl::DT_EXPANDTABS;
    if (!ShowAccel)
        Format |= vcl::DT_NOPREFIX;
    if (WordWrap)
        Format |= WrapFormat(layout.Alignment());

    // The layout's offsets come after the alignment and apply with gtfNoAlign too. The cut below
    // has to follow them, because it compares the caption's final position with the area.
    vcl::OffsetRect(T, layout.OffsetX(), layout.OffsetY());
    vcl::OffsetRect(G, layout.OffsetX(), layout.OffsetY());
    if (Flags & gtfCutText) {
        T.Right = std::min(T.Right, Area.Right);
        T.Bottom = std::min(T.Bottom, Area.Bottom);
    }
    if (!measureOnly)
        Draw3DText(Canvas, Text, Caption, {T.Left + textLeftRoom, T.Top, T.Right - textRightRoom, T.Bottom},
                   Format, Flags, nullptr);

    // The recorded rectangle, like the focus rectangle taken from it, still includes the arrow's
    // room.
    Rects[1] = T;
    bool focusSet = false;
    if (Flags & gtfFocusText) {
        focus = Grown(T, 1);
        focusSet = true;
    }
    const bool enabled = Flags & gtfEnabled;
    auto drawArrow = [&](int32_t X, const TRect& Beside) {
        if (!measureOnly)
            DrawArrow(Canvas, X, ArrowTop(Beside, buttonLayout->ArrowSize()), buttonLayout->ArrowSize(),
                      buttonLayout->ArrowColor(), true, enabled);
    };
    // Uses T after any cut, so the arrow moves in with the caption's right edge. With T.Right 60,
    // size 3 and indent 3 the text ends at 52 and the arrow covers 54 to 58.
    if (arrow && arrowAt == apRightText)
        drawArrow(T.Right - aw - 1, T);
    else if (arrow && arrowAt == apLeftText)
        drawArrow(T.Left, T);

    // With gtfGlyphSpace and no canvas the room stays reserved but nothing is drawn in it.
    if (!measureOnly && GlyphCanvas != nullptr && hasGlyph) {
        uint16_t drawFlags = 0;
        vcl::TPersistent* mask = nullptr;
        if (Transparent && MaskCanvas != nullptr) {
            drawFlags = dbfMask;
            mask = MaskCanvas;
        } else if (Transparent) {
            drawFlags = dbfTransparent;
        }
        TRect drawn;
        DrawBitmapExt(Canvas, {G.Left + glyphShift, G.Top, G.Right, G.Bottom}, GlyphCanvas, GlyphRect,
                      drawFlags, TransparentColor, 0, mask, drawn);
    }

    if (Flags & gtfFocusGlyph) {
        focus = G;
        focusSet = true;
    }
    Rects[2] = G;
    const TRect both = Union(G, T);
    // The focus flags are tested in turn and the last match wins: both parts over glyph, glyph
    // over caption. Union skips a missing part, so its empty rectangle does not stretch the
    // result.
    if (Flags & (gtfFocusBoth | gtfMeasure)) {
        focus = Grown(both, 1);
        focusSet = true;
    }
    Rects[0] = both;

    if (arrow && arrowAt == apRightGlyph)
        drawArrow(G.Right - aw, G);
    else if (arrow && arrowAt == apLeftGlyph)
        drawArrow(G.Left, G);

    if (!focusSet)
        focus = Grown(Area, -1);
    // This is the second growth when measuring: a union of {10, 10, 50, 24} comes out as {8, 8,
    // 52, 26}.
    if (measureOnly)
        focus = Grown(focus, 1);
    // GlyphRect was the source rectangle until now, so a caller that paints again must fill it in
    // anew.
    GlyphRect = focus;
}

// A missing glyph is passed on as an empty rectangle, so gtfGlyphSpace reserves no room for it
// here. The variable glyphRect goes in as the source and comes back as the focus rectangle.
TRect PaintGlyphTextBitmap(vcl::TCanvas* Canvas, const std::string& Text, TVesk3DCaption* Caption,
                           const TRect& Area, vcl::TBitmap* Glyph, vcl::TBitmap* Mask,
                           TVeskGlyphTextLayout* Layout, bool WordWrap, bool ShowAccel, bool Transparent,
                           uint16_t Flags, uint32_t Format) {
    const bool hasGlyph = Glyph != nullptr && !Glyph->Empty();
    TRect glyphRect = hasGlyph ? TRect{0, 0, Glyph->Width(), Glyph->Height()} : TRect{};
    TGlyphTextRects rects;
    PaintGlyphText(Canvas, Text, Caption, Area, hasGlyph ? Glyph->Canvas() : nullptr, glyphRect,
                   Mask != nullptr ? Mask->Canvas() : nullptr,
                   hasGlyph ? Glyph->TransparentColor() : vcl::clNone, Layout, WordWrap, ShowAccel,
                   Transparent, Flags, Format, rects);
    return glyphRect;
}

} // namespace widgets
