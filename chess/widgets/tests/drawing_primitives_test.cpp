// Frames, borders, arrows, alignment and the bitmap engine, checked pixel by pixel.
#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_frames.h"

#include "vcl/gdi.h"

#include "pixels.h"

#include <gtest/gtest.h>

#include <memory>

using namespace widgets;
using vcl::TColor;
using vcl::TRect;
using widgets::testing::At;
using widgets::testing::Rgb;

namespace {

// Paints onto small in-memory bitmaps of a known flat colour and reads single pixels back, so an
// edge that is off by one shows up as a wrong colour. Filled supplies the blank canvas, and
// Quartered a source whose blue top-left quarter reveals where an image landed and how it was
// scaled. Routines that take a rectangle by reference are also checked for how they narrow it or
// which drawn area they report. Expected colours go through Rgb so that they compare with what At
// reads. The tests share no state; each builds its own bitmaps.
constexpr TColor kRed = vcl::clRed;
constexpr TColor kBlue = vcl::clBlue;
constexpr TColor kWhite = vcl::clWhite;

// InitBitmap takes its size from the rectangle, so starting it at 0,0 makes W and H the pixel
// size. The caller owns the result, and it must outlive any use of its Canvas().
std::unique_ptr<vcl::TBitmap> Filled(int32_t W, int32_t H, TColor Color) {
    auto bitmap = std::make_unique<vcl::TBitmap>();
    InitBitmap(bitmap.get(), {0, 0, W, H}, Color);
    return bitmap;
}

TEST(BevelFrame, RefusesWidthZeroNoneAndShadow) {
    auto b = Filled(20, 20, kWhite);
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // other braces convert to it. Width 0 is paired with an otherwise drawable style, and the two
    // refused styles with a usable width, so each case has a single reason to fail.
    for (auto [style, width] : {std::pair{bvRaised, 0}, {bvNone, 2}, {bvShadow, 2}}) {
        TRect r{0, 0, 20, 20};
        EXPECT_FALSE(DrawBevelFrame(b->Canvas(), r, style, kRed, kBlue, width));
        // A refusal must leave the rectangle as it was, because callers go on to use it as the
        // remaining inner area.
        EXPECT_EQ(r, (TRect{0, 0, 20, 20}));
    }
    EXPECT_EQ(At(*b, 0, 0), Rgb(kWhite));
}

TEST(BevelFrame, NarrowsByWidthAndColoursTheSides) {
    struct Case {
        TVeskBevelStyle style;
        int32_t width;
        TRect inside;
        TColor topLeft, bottomRight;
    };
    // Plain styles narrow each side by the width, while the two frame styles take one pixel more:
    // bvFrameRaised with width 2 gives 3 and 17 from a 20-pixel square. Lowered styles swap the
    // two colours passed in, and bvNormal ignores them and draws black.
    const Case cases[] = {
        {bvRaised, 1, {1, 1, 19, 19}, kRed, kBlue},
        {bvLowered, 1, {1, 1, 19, 19}, kBlue, kRed},
        {bvRaised, 3, {3, 3, 17, 17}, kRed, kBlue},
        {bvNormal, 2, {2, 2, 18, 18}, vcl::clBlack, vcl::clBlack},
        {bvFrameRaised, 2, {3, 3, 17, 17}, kRed, kBlue},
        {bvFrameLowered, 1, {2, 2, 18, 18}, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto b = Filled(20, 20, kWhite);
        TRect r{0, 0, 20, 20};
        EXPECT_TRUE(DrawBevelFrame(b->Canvas(), r, c.style, kRed, kBlue, c.width));
        EXPECT_EQ(r, c.inside);
        // The probes sit halfway along each side, away from the corners where two colours meet.
        // Right and bottom are exclusive, so the last painted column and row of the 20-pixel
        // square are 19.
        EXPECT_EQ(At(*b, 0, 10), Rgb(c.topLeft));
        EXPECT_EQ(At(*b, 10, 0), Rgb(c.topLeft));
        EXPECT_EQ(At(*b, 19, 10), Rgb(c.bottomRight));
        EXPECT_EQ(At(*b, 10, 19), Rgb(c.bottomRight));
        EXPECT_EQ(At(*b, 10, 10), Rgb(kWhite));
    }
}

TEST(ShadowFrame, ShadowRightAndBelowNotchesInBorderColour) {
    auto b = Filled(20, 20, kWhite);
    TRect r{0, 0, 20, 20};
    EXPECT_TRUE(DrawShadowFrame(b->Canvas(), r, kRed, kBlue, vcl::clLime, 3, 1, false));
    // The shadow takes 3 pixels on the right and below, leaving 0 to 17 for the border, which then
    // takes 1 on each side: left 0 + 1 = 1, right 20 - 3 - 1 = 16.
    EXPECT_EQ(r, (TRect{1, 1, 16, 16}));
    EXPECT_EQ(At(*b, 18, 10), Rgb(kBlue));
    EXPECT_EQ(At(*b, 10, 18), Rgb(kBlue));
    // The notches are the two places where the shadow strip does not reach, above it on the right
    // and left of it at the bottom. With the last argument false they are filled with the third
    // colour.
    EXPECT_EQ(At(*b, 18, 1), Rgb(vcl::clLime));
    EXPECT_EQ(At(*b, 1, 18), Rgb(vcl::clLime));
    EXPECT_EQ(At(*b, 0, 0), Rgb(kRed));
    // Column 16 is the border's right edge, directly inside the shadow that starts at column 17.
    EXPECT_EQ(At(*b, 16, 8), Rgb(kRed));

    auto clear = Filled(20, 20, kWhite);
    TRect r2{0, 0, 20, 20};
    DrawShadowFrame(clear->Canvas(), r2, kRed, kBlue, vcl::clLime, 3, 1, true);
    // With the last argument true the notch is left unpainted, so the white of the canvas still
    // shows there.
    EXPECT_EQ(At(*clear, 18, 1), Rgb(kWhite));
}

TEST(StandardBorder, WidthsAndHowFarEachStyleNarrows) {
    struct Case {
        TVeskBorderStyle style;
        int32_t width;
        TRect inside;
    };
    // The reported width is not always what each side loses. lsSingle reports 1 but moves only
    // left and top, lsRaisedspb reports 2 but takes 1 from left and top, and lsLoweredspb takes 1
    // from right and bottom. Code that lays out by StandardBorderWidth alone would misplace the
    // inner area for these styles.
    const Case cases[] = {
        {lsNone, 0, {0, 0, 30, 30}},          {lsSingle, 1, {1, 1, 30, 30}},
        {lsLowered, 2, {2, 2, 28, 28}},       {lsRaised, 2, {2, 2, 28, 28}},
        {lsRaisedspb, 2, {1, 1, 28, 28}},     {lsLoweredspb, 2, {2, 2, 29, 29}},
        {lsRaisedExt, 2, {2, 2, 28, 28}},     {lsLoweredExt, 2, {2, 2, 28, 28}},
        {lsFrameInset, 2, {2, 2, 28, 28}},    {lsFrameOffset, 2, {2, 2, 28, 28}},
        {lsWindowBorder, 2, {2, 2, 28, 28}},  {lsSingleRaised, 1, {1, 1, 29, 29}},
        {lsSingleLowered, 1, {1, 1, 29, 29}}, {lsDoubleRaised, 2, {2, 2, 28, 28}},
        {lsDoubleLowered, 2, {2, 2, 28, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        EXPECT_EQ(StandardBorderWidth(c.style), c.width);
        auto b = Filled(30, 30, vcl::clFuchsia);
        TRect r{0, 0, 30, 30};
        EXPECT_TRUE(DrawStandardBorder(b->Canvas(), r, c.style, 0));
        EXPECT_EQ(r, c.inside);
        EXPECT_EQ(At(*b, 15, 15), Rgb(vcl::clFuchsia));
        if (c.style != lsNone) {
            // Either of the two outer columns may carry the change, so the check asks only that
            // the left side was painted at all. lsNone is left out because it paints nothing.
            EXPECT_TRUE(At(*b, 0, 15) != Rgb(vcl::clFuchsia) || At(*b, 1, 15) != Rgb(vcl::clFuchsia));
        }
    }
}

TEST(Arrow, SizesOutsideTwoToFifteenDrawNothing) {
    // These are the nearest sizes on either side of the accepted range of 2 to 15.
    for (int32_t size : {1, 16}) {
        auto b = Filled(40, 40, kWhite);
        DrawArrow(b->Canvas(), 2, 2, size, kRed, true, true);
        // The whole bitmap is scanned, since a stray pixel could land anywhere. ASSERT ends the
        // test at the first wrong pixel instead of reporting up to 1600 of them.
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
                ASSERT_EQ(At(*b, x, y), Rgb(kWhite)) << size << " at " << x << "," << y;
    }
}

TEST(Arrow, DownIsTwiceSizeLessOneWideAndSizeHigh) {
    auto b = Filled(20, 20, kWhite);
    // Size 4 at (2, 3) gives a top row of 2 * 4 - 1 = 7 pixels, x 2 to 8. The rows shrink towards
    // the tip at x 2 + 3 = 5 in row 3 + 3 = 6, and row 7 is already outside.
    DrawArrow(b->Canvas(), 2, 3, 4, kRed, true, true);
    for (int32_t x = 2; x < 9; ++x)
        EXPECT_EQ(At(*b, x, 3), Rgb(kRed)) << x;
    EXPECT_EQ(At(*b, 1, 3), Rgb(kWhite));
    EXPECT_EQ(At(*b, 9, 3), Rgb(kWhite));
    EXPECT_EQ(At(*b, 5, 6), Rgb(kRed));
    EXPECT_EQ(At(*b, 4, 6), Rgb(kWhite));
    EXPECT_EQ(At(*b, 5, 7), Rgb(kWhite));
}

TEST(Arrow, UpAndDisabled) {
    auto up = Filled(20, 20, kWhite);
    DrawArrow(up->Canvas(), 2, 2, 4, kRed, false, true);
    // An up arrow sits one column further left than a down arrow given the same X. Here X is 2 and
    // the base in row 5 runs from 1 to 7 with the tip at 4, where a down arrow would cover 2 to 8
    // with its tip at 5.
    EXPECT_EQ(At(*up, 4, 2), Rgb(kRed));
    EXPECT_EQ(At(*up, 3, 2), Rgb(kWhite));
    EXPECT_EQ(At(*up, 1, 5), Rgb(kRed));
    EXPECT_EQ(At(*up, 7, 5), Rgb(kRed));

    auto off = Filled(20, 20, kWhite);
    DrawArrow(off->Canvas(), 2, 2, 4, kRed, true, false);
    // A disabled arrow ignores the colour passed in. The grey shape stands at the given position
    // and a highlight copy lies one pixel right and down: the top row's end at (8, 2) shows again
    // at (9, 3), and the tip at (5, 5) at (6, 6).
    EXPECT_EQ(At(*off, 2, 2), Rgb(vcl::clGrayText));
    EXPECT_EQ(At(*off, 9, 3), Rgb(vcl::clHighlightText));
    EXPECT_EQ(At(*off, 6, 6), Rgb(vcl::clHighlightText));
}

TEST(AlignRect, EveryAlignmentAndAnItemLargerThanTheArea) {
    const TRect item{0, 0, 10, 4};
    const TRect area{100, 200, 130, 220};
    // The area leaves 30 - 10 = 20 pixels free across and 20 - 4 = 16 down, so centring adds 10
    // and 8 while right and bottom add 20 and 16.
    const vcl::TPoint expected[] = {{100, 200}, {110, 200}, {120, 200}, {100, 208}, {110, 208},
                                    {120, 208}, {100, 216}, {110, 216}, {120, 216}};
    // The loop relies on the alignments being numbered from 0 row by row, left to right, because
    // the value also indexes the expected points.
    for (int a = agTopLeft; a <= agBottomRight; ++a) {
        TRect r;
        AlignRect(static_cast<TVeskAlignment>(a), item, area, r);
        EXPECT_EQ(r, vcl::Bounds(expected[a].X, expected[a].Y, 10, 4)) << a;
    }
    TRect r;
    // The offset is not clamped at the area's edge: (20 - 40) / 2 = -10, so a wider item sticks
    // out equally on both sides.
    AlignRect(agCenter, {0, 0, 40, 20}, {0, 0, 20, 20}, r);
    EXPECT_EQ(r, (TRect{-10, 0, 30, 20}));
}

// A 16 × 16 source: red with a blue top-left quarter.
std::unique_ptr<vcl::TBitmap> Quartered(int32_t W = 16, int32_t H = 16) {
    auto b = Filled(W, H, kRed);
    b->Canvas()->Brush()->SetColor(kBlue);
    b->Canvas()->FillRect({0, 0, W / 2, H / 2});
    return b;
}

TEST(BitmapEngine, PlacementsAndTheirDrawnRects) {
    struct Case {
        uint16_t flags;
        TRect dest;
        int32_t w, h;
        TRect drawn;
    };
    // Aspect modes keep the image at the destination's top-left corner. A 100 x 50 image in 60 x
    // 60 becomes 60 x 30 when fitted or matched by width, but 120 x 60 when matched by height,
    // which overruns the rectangle. Tiling reports the whole destination and wins over stretch and
    // centre. An empty source rectangle also reports the destination.
    const Case cases[] = {
        {0, {100, 100, 150, 150}, 16, 16, {100, 100, 116, 116}},
        {dbfCenter, {0, 0, 20, 20}, 40, 20, {-10, 0, 30, 20}},
        {dbfStretch, {10, 10, 50, 30}, 16, 16, {10, 10, 50, 30}},
        {dbfStretch | dbfAspectFit, {0, 0, 60, 60}, 100, 50, {0, 0, 60, 30}},
        {dbfStretch | dbfAspectWidth, {0, 0, 60, 60}, 100, 50, {0, 0, 60, 30}},
        {dbfStretch | dbfAspectHeight, {0, 0, 60, 60}, 100, 50, {0, 0, 120, 60}},
        {dbfTile, {0, 0, 40, 40}, 16, 16, {0, 0, 40, 40}},
        {dbfTile | dbfStretch | dbfCenter, {0, 0, 40, 40}, 16, 16, {0, 0, 40, 40}},
        {0, {5, 5, 40, 40}, 0, 0, {5, 5, 40, 40}},
        {dbfStretch | dbfAspectFit, {5, 5, 40, 40}, 0, 0, {5, 5, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto dest = Filled(200, 200, kWhite);
        // The bitmap is kept at least 1 x 1, so in the empty cases the emptiness comes from the
        // source rectangle passed below and not from a missing bitmap.
        auto src = Quartered(std::max(c.w, 1), std::max(c.h, 1));
        TRect drawn;
        DrawBitmapExt(dest->Canvas(), c.dest, src->Canvas(), {0, 0, c.w, c.h}, c.flags, 0, 0, nullptr, drawn);
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(BitmapEngine, EmptyDestinationDrawsNothing) {
    auto dest = Filled(20, 20, kWhite);
    auto src = Quartered();
    // Starting from a non-empty rectangle shows that the call really resets the result.
    TRect drawn{1, 2, 3, 4};
    DrawBitmapExt(dest->Canvas(), {5, 5, 5, 10}, src->Canvas(), {0, 0, 16, 16}, 0, 0, 0, nullptr, drawn);
    EXPECT_TRUE(drawn.IsEmpty());
    EXPECT_EQ(At(*dest, 5, 5), Rgb(kWhite));
}

TEST(BitmapEngine, CentredWiderImageStartsLeftOfTheRect) {
    auto dest = Filled(40, 20, kWhite);
    auto src = Quartered(40, 20);
    TRect drawn;
    DrawBitmapExt(dest->Canvas(), {10, 0, 30, 20}, src->Canvas(), {0, 0, 40, 20}, dbfCenter, 0, 0, nullptr,
                  drawn);
    // The image starts at x 0, ten pixels left of the rectangle, and is not clipped.
    EXPECT_EQ(At(*dest, 0, 0), Rgb(kBlue));
    // The source turns from blue to red at x 20, so this pair of neighbouring pixels fixes the
    // horizontal position exactly.
    EXPECT_EQ(At(*dest, 19, 0), Rgb(kBlue));
    EXPECT_EQ(At(*dest, 20, 0), Rgb(kRed));
    EXPECT_EQ(At(*dest, 39, 19), Rgb(kRed));
}

TEST(BitmapEngine, TilesThreeByThreeAndTheClipCutsThem) {
    auto dest = Filled(60, 60, kWhite);
    auto src = Quartered();
    TRect drawn;
    DrawBitmapExt(dest->Canvas(), {0, 0, 40, 40}, src->Canvas(), {0, 0, 16, 16}, dbfTile, 0, 0, nullptr,
                  drawn);
    // Covering 40 pixels takes three 16-pixel tiles, which reach 48. The red probe of the last
    // tile is at 2 * 16 + 8 = 40, outside the destination, so the overhang is expected when
    // dbfClip is absent.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            EXPECT_EQ(At(*dest, c * 16, r * 16), Rgb(kBlue));
            EXPECT_EQ(At(*dest, c * 16 + 8, r * 16 + 8), Rgb(kRed));
        }
    EXPECT_EQ(At(*dest, 48, 0), Rgb(kWhite));

    auto clipped = Filled(60, 60, kWhite);
    DrawBitmapRect(clipped->Canvas(), {0, 0, 40, 40}, src.get(), dbfTile | dbfClip, 0, 0);
    // The last tile column starts at 32, so x 39 is 7 pixels in, within the blue half; y 26 is 10
    // pixels into the second row, which makes it red. At (39, 39) both offsets are 7, hence blue.
    EXPECT_EQ(At(*clipped, 39, 26), Rgb(kRed));
    EXPECT_EQ(At(*clipped, 39, 39), Rgb(kBlue));
    EXPECT_EQ(At(*clipped, 40, 40), Rgb(kWhite));
    EXPECT_EQ(At(*clipped, 47, 10), Rgb(kWhite));
    // The clip set for the drawing must be taken off again, or later painting on this canvas would
    // be cut as well.
    EXPECT_FALSE(clipped->Canvas()->ClipRegion().has_value());
}

TEST(BitmapEngine, ClipOffsetMovesTheClipByTheLowAndHighWords) {
    auto dest = Filled(60, 60, kWhite);
    auto src = Quartered();
    // The low word 8 moves the clip right and the high word 4 moves it down, so it covers 8 to 47
    // across and 4 to 43 down.
    DrawBitmapRect(dest->Canvas(), {0, 0, 40, 40}, src.get(), dbfTile | dbfClip, (4 << 16) | 8, 0);
    EXPECT_EQ(At(*dest, 4, 10), Rgb(kWhite));
    EXPECT_EQ(At(*dest, 10, 2), Rgb(kWhite));
    EXPECT_EQ(At(*dest, 8, 4), Rgb(kRed));
    EXPECT_EQ(At(*dest, 47, 43), Rgb(kRed));
    // Only the clip moves; the tiles still start at 0,0. Pixel 33 is 1 into the third tile and
    // blue, whereas tiles shifted by 8 would show red here.
    EXPECT_EQ(At(*dest, 33, 33), Rgb(kBlue));
    EXPECT_EQ(At(*dest, 48, 10), Rgb(kWhite));
}

TEST(BitmapEngine, StretchFitKeepsTheAspect) {
    auto dest = Filled(60, 60, kWhite);
    auto src = Quartered(100, 50);
    TRect drawn;
    DrawBitmap(dest->Canvas(), {0, 0, 60, 60}, src.get(), dbfStretch | dbfAspectFit, 0, drawn);
    EXPECT_EQ(drawn, (TRect{0, 0, 60, 30}));
    // The blue quarter of 50 x 25 is scaled by 0.6 to 30 x 15, and the image ends at row 29.
    EXPECT_EQ(At(*dest, 5, 5), Rgb(kBlue));
    EXPECT_EQ(At(*dest, 50, 25), Rgb(kRed));
    EXPECT_EQ(At(*dest, 30, 31), Rgb(kWhite));
}

TEST(BitmapEngine, ColourKeyMaskAndBrushCopy) {
    auto src = Quartered();
    auto keyed = Filled(16, 16, kWhite);
    TRect drawn;
    // The colour argument depends on the flag: with dbfTransparent it is the source colour to
    // skip, with dbfBrushCopy further down it is the colour to paint instead.
    DrawBitmap(keyed->Canvas(), {0, 0, 16, 16}, src.get(), dbfTransparent, kBlue, drawn);
    EXPECT_EQ(At(*keyed, 2, 2), Rgb(kWhite));
    EXPECT_EQ(At(*keyed, 12, 12), Rgb(kRed));

    vcl::TBitmap image, mask;
    MakeMaskBitmaps(src.get(), &image, &mask, kBlue);
    // Keyed pixels are black in the image and white in the mask, the others keep their colour over
    // a black mask. Black combined by OR and white by AND both leave a destination pixel
    // unchanged, which is what makes the pair fit for masked drawing.
    EXPECT_EQ(At(image, 2, 2), Rgb(vcl::clBlack));
    EXPECT_EQ(At(image, 12, 12), Rgb(kRed));
    EXPECT_EQ(At(mask, 2, 2), Rgb(kWhite));
    EXPECT_EQ(At(mask, 12, 12), Rgb(vcl::clBlack));
    auto masked = Filled(16, 16, vcl::clLime);
    DrawBitmapExt(masked->Canvas(), {0, 0, 16, 16}, image.Canvas(), {0, 0, 16, 16}, dbfMask, 0, 0,
                  mask.Canvas(), drawn);
    EXPECT_EQ(At(*masked, 2, 2), Rgb(vcl::clLime));
    EXPECT_EQ(At(*masked, 12, 12), Rgb(kRed));

    // Brush copy takes the colour to replace from the source bitmap itself, so it has to be set
    // before the draw.
    src->SetTransparentColor(kBlue);
    auto brushed = Filled(16, 16, kWhite);
    DrawBitmap(brushed->Canvas(), {0, 0, 16, 16}, src.get(), dbfBrushCopy, vcl::clYellow, drawn);
    EXPECT_EQ(At(*brushed, 2, 2), Rgb(vcl::clYellow));
    EXPECT_EQ(At(*brushed, 12, 12), Rgb(kRed));
}

TEST(BitmapEngine, PenAtMinusOneMarksABitmapNotToDraw) {
    auto src = Quartered();
    // The mark travels in the source canvas's pen position, so code that moves the pen of a bitmap
    // to x -1 also switches off its drawing.
    src->Canvas()->SetPenPos({-1, 0});
    auto dest = Filled(16, 16, kWhite);
    TRect drawn;
    DrawBitmap(dest->Canvas(), {0, 0, 16, 16}, src.get(), 0, 0, drawn);
    EXPECT_TRUE(drawn.IsEmpty());
    EXPECT_EQ(At(*dest, 12, 12), Rgb(kWhite));
}

TEST(BitmapRoutines, InitAndCopySizeAndIcon) {
    vcl::TBitmap b;
    // A rectangle without width gives an empty bitmap rather than an error.
    InitBitmap(&b, {0, 0, 0, 5}, kRed);
    EXPECT_EQ(b.Width(), 0);
    InitBitmap(&b, {3, 3, 10, 8}, kRed);
    EXPECT_EQ(b.Width(), 7);
    EXPECT_EQ(b.Height(), 5);
    // Only the rectangle's size counts, 10 - 3 by 8 - 3; the fill starts at 0,0 and reaches the
    // last pixel (6, 4).
    EXPECT_EQ(At(b, 6, 4), Rgb(kRed));
    vcl::TBitmap target;
    CopyBitmapSize(&b, &target);
    EXPECT_EQ(target.Width(), 7);
    EXPECT_EQ(target.Height(), 5);

    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(3, 3, qRgba(0, 0, 255, 255));
    vcl::TIcon icon;
    icon.SetImage(picture);
    vcl::TBitmap fromIcon;
    // Transparent icon pixels take the colour passed here, and opaque ones keep their own.
    IconToBitmap(&fromIcon, &icon, vcl::clLime);
    EXPECT_EQ(fromIcon.Width(), 8);
    EXPECT_EQ(At(fromIcon, 0, 0), Rgb(vcl::clLime));
    EXPECT_EQ(At(fromIcon, 3, 3), Rgb(kBlue));
}

TEST(GlyphLooks, ShadeOfAOneColourGlyphIsACopy) {
    auto glyph = Filled(8, 8, vcl::clOlive);
    vcl::TBitmap shaded;
    ShadeGlyph(&shaded, glyph.get());
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(At(shaded, x, y), Rgb(vcl::clOlive));
}

TEST(GlyphLooks, ShadeSortsPixelsIntoFourLevels) {
    // The fuchsia pixel is the background: it stays out of the mean and comes through unchanged.
    auto glyph = Filled(4, 1, vcl::clFuchsia);
    glyph->Canvas()->SetPixel(1, 0, vcl::clBlack);
    glyph->Canvas()->SetPixel(2, 0, kWhite);
    glyph->Canvas()->SetPixel(3, 0, vcl::clGray);
    vcl::TBitmap shaded;
    ShadeGlyph(&shaded, glyph.get());
    // Mean brightness (0 + 765 + 384) / 3 = 383, so b = 183.
    EXPECT_EQ(At(shaded, 0, 0), Rgb(vcl::clFuchsia));
    EXPECT_EQ(At(shaded, 1, 0), Rgb(vcl::clBlack));
    EXPECT_EQ(At(shaded, 2, 0), Rgb(kWhite));
    // Grey adds up to 3 * 128 = 384, close to the mean, and becomes the button shadow colour,
    // while the extremes stay black and white.
    EXPECT_EQ(At(shaded, 3, 0), Rgb(vcl::clBtnShadow));
}

TEST(GlyphLooks, DisabledIsTheDarkShapeEmbossed) {
    // Olive background, a black 2 × 2 square at (1, 1) and a red pixel at (4, 4).
    auto glyph = Filled(6, 6, vcl::clOlive);
    glyph->Canvas()->Brush()->SetColor(vcl::clBlack);
    glyph->Canvas()->FillRect({1, 1, 3, 3});
    glyph->Canvas()->SetPixel(4, 4, kRed);
    glyph->SetTransparentColor(vcl::clOlive);
    vcl::TBitmap target;
    target.SetSize(6, 6);
    DrawDisabledGlyph(&target, glyph.get(), 0, 0);
    const TColor S = Rgb(vcl::clBtnShadow), H = Rgb(vcl::clBtnHighlight), T = Rgb(vcl::clOlive);
    // Rows are y and columns x. The highlight is the square moved one pixel right and down; the
    // shadow square lies over it, so (2, 2) is S and only the right and lower rim shows H.
    const TColor expected[4][4] = {
        {T, T, T, T},
        {T, S, S, T},
        {T, S, S, H},
        {T, T, H, H},
    };
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(At(target, x, y), expected[y][x]) << x << "," << y;
    // Red is not dark enough to belong to the shape, so that pixel ends up as background.
    EXPECT_EQ(At(target, 4, 4), T);
}

} // namespace
