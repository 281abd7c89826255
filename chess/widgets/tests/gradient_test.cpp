// The gradient object's colour list and the painted bands and shapes.
#include "widgets/foundation/vesk_gradient.h"

#include "vcl/bitmap.h"

#include "property_stream.h"

#include "pixels.h"

#include <gtest/gtest.h>

using namespace widgets;
using vcl::TColor;
using vcl::TRect;
using widgets::testing::At;
using widgets::testing::Rgb;

namespace {

TEST(Gradient, DefaultIsSixteenBandsFromBlueAtTheTopToBlack) {
    TVeskGradient g;
    ASSERT_EQ(g.ColorList().size(), 16u);
    EXPECT_EQ(g.ColorList().front(), Rgb(vcl::clBlue));
    EXPECT_EQ(g.ColorList().back(), Rgb(vcl::clBlack));
    // The division is exact: 8 * 255 / 15 = 136, and 255 - 136 = 119.
    EXPECT_EQ(g.ColorList()[8], static_cast<TColor>(vcl::RGB(0, 0, 119))); // 255 − MulDiv(8, 255, 15)
    EXPECT_EQ(g.GetSummaryText(), "vertical, Col: 16, 2 col mode");

    // 160 rows over 16 colours make bands of 10 rows. The first and last row of each band are
    // sampled, so a border that is off by one is caught.
    vcl::TBitmap b(10, 160);
    FillGradient(b.Canvas(), {0, 0, 10, 160}, g.Style(), &g.ColorList(), 0, 0, 0);
    for (int band = 0; band < 16; ++band) {
        EXPECT_EQ(At(b, 5, band * 10), g.ColorList()[band]) << band;
        EXPECT_EQ(At(b, 5, band * 10 + 9), g.ColorList()[band]) << band;
    }
}

TEST(Gradient, TwoColoursFillHalfEach) {
    TVeskGradient g;
    g.SetColorCount(2);
    g.SetColor(vcl::clRed);
    g.SetStyle(gstHorizontal);
    // The list follows the setters with no call to Change. The end colour was not set and is still
    // the default black.
    EXPECT_EQ(g.ColorList(), (TVeskColorList{Rgb(vcl::clRed), Rgb(vcl::clBlack)}));
    vcl::TBitmap b(40, 10);
    FillGradient(b.Canvas(), {0, 0, 40, 10}, g.Style(), &g.ColorList(), 0, 0, 0);
    // 40 columns are split at 20: column 19 is the last red one and column 20 the first black one.
    EXPECT_EQ(At(b, 19, 5), Rgb(vcl::clRed));
    EXPECT_EQ(At(b, 20, 5), Rgb(vcl::clBlack));
}

TEST(Gradient, KeyColoursShareTheirJoinAndTooFewPaintNothing) {
    TVeskGradient g;
    // Outside two-colour mode the list is built from the key colours. There are none yet, so it
    // becomes empty.
    g.SetTwoColors(false);
    EXPECT_TRUE(g.ColorList().empty());
    // Colors() hands out the list itself, and editing it notifies nobody. Change has to follow, or
    // ColorList keeps its old contents.
    g.Colors() = {vcl::clRed};
    g.Change();
    EXPECT_TRUE(g.ColorList().empty());
    vcl::TBitmap b(10, 10);
    b.Canvas()->Brush()->SetColor(vcl::clWhite);
    b.Canvas()->FillRect({0, 0, 10, 10});
    // One key colour makes no gradient, so the list is still empty and the fill must leave the
    // white background alone.
    FillGradient(b.Canvas(), {0, 0, 10, 10}, g.Style(), &g.ColorList(), 0, 0, 0);
    EXPECT_EQ(At(b, 5, 5), Rgb(vcl::clWhite));

    g.Colors() = {vcl::clRed, vcl::clLime, vcl::clBlue};
    g.Change();
    // Two segments of five colours share the lime in the middle: 5 + 5 - 1 = 9.
    ASSERT_EQ(g.ColorList().size(), 9u);
    EXPECT_EQ(g.ColorList()[0], Rgb(vcl::clRed));
    EXPECT_EQ(g.ColorList()[4], Rgb(vcl::clLime));
    EXPECT_EQ(g.ColorList()[8], Rgb(vcl::clBlue));
    // The summary names the colour count that was set, 16, and not the 9 entries of the list.
    EXPECT_EQ(g.GetSummaryText(), "vertical, Col: 16, mult. col mode");
}

TEST(Gradient, OneColourSegmentsAddTheirFirstColourOnce) {
    TVeskColorList list;
    BuildColorList(vcl::clRed, vcl::clBlue, 1, true, &list);
    EXPECT_EQ(list, TVeskColorList{Rgb(vcl::clRed)});
    // With false the segment's first colour is skipped, because the segment before it has already
    // supplied the join. A segment of one colour then has nothing left to add.
    BuildColorList(vcl::clLime, vcl::clBlue, 1, false, &list);
    EXPECT_EQ(list, TVeskColorList{Rgb(vcl::clRed)});
    // A count of 0 leaves the list as it stands, even when the first colour is asked for.
    BuildColorList(vcl::clRed, vcl::clBlue, 0, true, &list);
    EXPECT_EQ(list.size(), 1u);

    TVeskGradient g;
    g.SetTwoColors(false);
    g.SetColorCount(5);
    g.Colors() = {vcl::clRed, vcl::clLime, vcl::clBlue}; // k = 1
    g.Change();
    // The first segment adds red and the second adds nothing, so lime and blue do not appear at
    // all.
    EXPECT_EQ(g.ColorList(), TVeskColorList{Rgb(vcl::clRed)});
}

TEST(Gradient, EllipticCoversTheCornersWithTheLastColour) {
    TVeskColorList list;
    BuildColorList(vcl::clYellow, vcl::clNavy, 8, true, &list);
    vcl::TBitmap b(60, 40);
    FillGradient(b.Canvas(), {0, 0, 60, 40}, gstElliptic, &list, 0, 0, 0);
    // The corners lie outside an ellipse inscribed in the rectangle, so they stay unpainted unless
    // the last colour is laid down there too.
    for (auto [x, y] : {std::pair{0, 0}, {59, 0}, {0, 39}, {59, 39}})
        EXPECT_EQ(At(b, x, y), Rgb(vcl::clNavy)) << x << "," << y;
    EXPECT_EQ(At(b, 30, 20), Rgb(vcl::clYellow));
}

TEST(Gradient, EveryStyleFillsTheRectAndStaysInside) {
    TVeskColorList list;
    BuildColorList(vcl::clRed, vcl::clBlue, 16, true, &list);
    // The loop walks the enumeration by number from its first to its last style, so a style added
    // between the two is tested without a change here.
    for (int s = gstHorizontal; s <= gstTopRightDiagonal; ++s) {
        SCOPED_TRACE(s);
        vcl::TBitmap b(80, 60);
        b.Canvas()->Brush()->SetColor(vcl::clWhite);
        b.Canvas()->FillRect({0, 0, 80, 60});
        FillGradient(b.Canvas(), {10, 10, 50, 40}, static_cast<TVeskGradientStyle>(s), &list, 0, gfClip, 0);
        EXPECT_EQ(At(b, 9, 9), Rgb(vcl::clWhite));
        // Right and bottom are exclusive, so (50, 40) is the first point beyond the rectangle, as
        // (9, 9) is the last before it.
        EXPECT_EQ(At(b, 50, 40), Rgb(vcl::clWhite));
        EXPECT_NE(At(b, 30, 25), Rgb(vcl::clWhite));
        // Clipping is undone after the fill. A region left behind would cut off later drawing on
        // the same canvas.
        EXPECT_FALSE(b.Canvas()->ClipRegion().has_value());

        // Painting through a buffer has to give the same picture as painting directly. Every
        // seventh pixel in both directions is compared, which keeps the test quick.
        vcl::TBitmap buffered(80, 60);
        buffered.Canvas()->Brush()->SetColor(vcl::clWhite);
        buffered.Canvas()->FillRect({0, 0, 80, 60});
        FillGradient(buffered.Canvas(), {10, 10, 50, 40}, static_cast<TVeskGradientStyle>(s), &list, 0,
                     gfBuffered, 0);
        for (int32_t y = 10; y < 40; y += 7)
            for (int32_t x = 10; x < 50; x += 7)
                ASSERT_EQ(At(buffered, x, y), At(b, x, y)) << x << "," << y;
    }
}

TEST(Gradient, CornerStylesPutTheFirstColourAtTheirCorner) {
    TVeskColorList list;
    BuildColorList(vcl::clRed, vcl::clBlue, 10, true, &list);
    const std::pair<TVeskGradientStyle, vcl::TPoint> cases[] = {
        {gstTopLeft, {0, 0}}, {gstTopRight, {39, 0}}, {gstBottomLeft, {0, 29}}, {gstBottomRight, {39, 29}}};
    for (auto [style, corner] : cases) {
        vcl::TBitmap b(40, 30);
        FillGradient(b.Canvas(), {0, 0, 40, 30}, style, &list, 0, 0, 0);
        EXPECT_EQ(At(b, corner.X, corner.Y), Rgb(vcl::clRed)) << style;
        // Mirroring the point gives the opposite corner, so (0, 0) is paired with (39, 29), where
        // the last colour must be reached.
        EXPECT_EQ(At(b, 39 - corner.X, 29 - corner.Y), Rgb(vcl::clBlue)) << style;
    }
}

TEST(Gradient, BlendTruncatesTowardZero) {
    // One third of the way, green is 100 - 33.3. The step is cut to -33 and gives 67, where
    // rounding down would give -34 and 66. Red is 255 / 3 = 85 and blue 255 - 85 = 170.
    EXPECT_EQ(BlendColor(vcl::RGB(0, 100, 255), vcl::RGB(255, 0, 0), 1, 3),
              static_cast<TColor>(vcl::RGB(85, 67, 170)));
    EXPECT_EQ(BlendColor(vcl::clRed, vcl::clBlue, 0, 5), Rgb(vcl::clRed));
}

TEST(Gradient, AssignAndStreamTheKeyColours) {
    TVeskGradient source;
    source.SetTwoColors(false);
    source.SetStyle(gstSquare);
    source.Colors() = {vcl::clRed, vcl::clBlue, vcl::clLime};
    source.Change();
    TVeskGradient copy;
    int changes = 0;
    copy.OnChange = [&](vcl::TObject*) { ++changes; };
    // The colours, mode and style arrive in one notification, with the colour list already
    // rebuilt.
    copy.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy.ColorList(), source.ColorList());

    TVeskGradient read;
    widgets::testing::CopyThroughStream(source, read);
    EXPECT_EQ(read.Colors(), source.Colors());
    EXPECT_EQ(read.Style(), gstSquare);
    EXPECT_FALSE(read.TwoColors());
    // No Change is called on the object that was read, so reading must itself bring the derived
    // list up to date.
    EXPECT_EQ(read.ColorList(), source.ColorList());
}

TEST(Gradient, ColourCountOutsideItsRangeIsRefused) {
    TVeskGradient g;
    // 2 is accepted in the two-colour test above, so the range starts right after this value.
    EXPECT_THROW(g.SetColorCount(1), vcl::ERangeError);
    EXPECT_THROW(g.SetColorCount(237), vcl::ERangeError);
    EXPECT_EQ(g.ColorCount(), 16);
    g.SetPaletteRealize(true);
    EXPECT_EQ(g.PaletteHandle(), 0u); // screens here have no palettes
}

} // namespace
