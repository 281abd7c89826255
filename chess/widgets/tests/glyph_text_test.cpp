// Glyph, caption and arrow laid out as one block: where each lands, what is painted, and
// the focus rectangle the flags choose.
#include "pixels.h"
#include "property_stream.h"

#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_glyph_text.h"

#include "vcl/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace widgets;
using vcl::TRect;
using widgets::testing::At;

namespace {

// The text area covers the whole surface, so a comparison over the area also finds anything
// painted astray.
constexpr int32_t kWidth = 200, kHeight = 60;
const TRect kTextArea{0, 0, kWidth, kHeight};
const std::string kText = "Face";

// R is taken by value, so the caller's rectangle stays as it is. A negative By shrinks it.
TRect Grown(TRect R, int32_t By) {
    vcl::InflateRect(R, By, By);
    return R;
}

// Corners are compared without a test for emptiness, so an empty rectangle would still pull the
// result towards its own corner. The callers pass the caption and glyph of a layout that has both.
TRect Union(const TRect& A, const TRect& B) {
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
}

// Each test starts from a white surface, a plain red 16 by 16 glyph and a font with a known
// caption height. Expected places can then be worked out by hand and checked twice, in the
// rectangles and in the pixels.
class GlyphText : public ::testing::Test {
protected:
    void SetUp() override {
        surface.SetSize(kWidth, kHeight);
        Clear(surface);
        // A font whose caption measures 12 pixels high (the text and one pixel above and below).
        for (int32_t h = 6; h <= 20 && caption.Bottom != 12; ++h) {
            // The negative height asks for a character height instead of a cell height. Fonts
            // render differently from one system to another, so the size is searched for and not
            // fixed.
            surface.Canvas()->Font()->SetName("DejaVu Sans");
            surface.Canvas()->Font()->SetHeight(-h);
            // The rectangle is passed in and filled by the call, so each try has to begin from an
            // empty one.
            caption = {};
            CalcTextRect(kText, nullptr, caption, surface.Canvas()->Font(), false, true, 0, 0);
        }
        // The expected positions below are built on 12 pixels. If no height from 6 to 20 gives
        // that, the fatal failure here keeps the test body from running.
        ASSERT_EQ(caption.Bottom, 12);
        InitBitmap(&glyph, {0, 0, 16, 16}, vcl::clRed);
    }
    // The brush is left solid and white afterwards, so a test that needs another brush must set it
    // itself.
    static void Clear(vcl::TBitmap& B) {
        B.Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        B.Canvas()->Brush()->SetColor(vcl::clWhite);
        B.Canvas()->FillRect(kTextArea);
    }
    // Paints with the glyph (or none) and answers the focus rectangle.
    TRect Paint(TVeskGlyphTextLayout& Layout, bool WithGlyph, uint16_t Flags,
                const std::string& Text = kText) {
        // This rectangle goes both ways: it brings the glyph's size in, and the call overwrites it
        // with the focus rectangle, which is then returned.
        TRect glyphRect = WithGlyph ? TRect{0, 0, 16, 16} : TRect{};
        // The block's rectangles are left in rects, where the tests read them after the call. The
        // next Paint replaces them.
        PaintGlyphText(surface.Canvas(), Text, nullptr, kTextArea, WithGlyph ? glyph.Canvas() : nullptr,
                       glyphRect, nullptr, vcl::clNone, &Layout, false, true, false, Flags, 0, rects);
        return glyphRect;
    }
    // The bitmap as the framework draws the caption alone in T.
    std::unique_ptr<vcl::TBitmap> CaptionAt(const TRect& T) {
        // The same font and a clear brush are used, so a correctly placed caption matches this
        // bitmap pixel for pixel, smoothed edges included.
        auto b = std::make_unique<vcl::TBitmap>(kWidth, kHeight);
        Clear(*b);
        b->Canvas()->Font()->Assign(surface.Canvas()->Font());
        b->Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
        TRect r = T;
        vcl::DrawText(b->Canvas()->Handle(), kText, -1, r, vcl::DT_EXPANDTABS);
        return b;
    }
    // Pixels that differ inside Inside and not inside Outside.
    int32_t Differences(vcl::TBitmap& Expected, const TRect& Outside, const TRect& Inside = kTextArea) {
        // An empty Outside contains no point and so masks nothing. A test with a glyph passes the
        // glyph's rectangle there, because the expected bitmap holds the caption alone.
        int32_t count = 0;
        for (int32_t y = Inside.Top; y < Inside.Bottom; ++y)
            for (int32_t x = Inside.Left; x < Inside.Right; ++x)
                if (!Outside.Contains({x, y}) && At(surface, x, y) != At(Expected, x, y))
                    ++count;
        return count;
    }

    vcl::TBitmap surface, glyph;
    TRect caption; // the caption's measured size at the origin
    // Filled by the last Paint: index 0 is the whole block, 1 the caption and 2 the glyph.
    TGlyphTextRects rects;
};

TEST_F(GlyphText, CaptionAloneIsCentredAsABlockWithoutSpacing) {
    TVeskButtonLayout layout; // centred
    const TRect focus = Paint(layout, false, 0);
    // The added 1 is the caption's own inset within the block. With a height of 12 the top comes
    // to (60 - 12) / 2 + 1 = 25.
    const int32_t left = (kWidth - caption.Right) / 2 + 1, top = (kHeight - caption.Bottom) / 2 + 1;
    const TRect expected = vcl::Bounds(left, top, caption.Right, caption.Bottom);
    EXPECT_EQ(rects[1], expected);
    // Block and caption coincide, which shows that no spacing is reserved for a glyph that is not
    // there.
    EXPECT_EQ(rects[0], expected);
    EXPECT_TRUE(rects[2].IsEmpty());
    EXPECT_TRUE(rects[3].IsEmpty());
    // With no focus flag the answer is the text area less one pixel on each side, here (1, 1, 199,
    // 59).
    EXPECT_EQ(focus, Grown(kTextArea, -1));
    // Nothing is masked, so this also proves that no stray pixel was painted outside the caption.
    EXPECT_EQ(Differences(*CaptionAt(expected), {}), 0);
}

TEST_F(GlyphText, GlyphLeftOfATwelvePixelCaption) {
    TVeskGlyphTextLayout layout; // top left, caption right of the glyph, spacing 2
    Paint(layout, true, 0);
    EXPECT_EQ(rects[2], TRect(0, 0, 16, 16));
    // Centred in the 16-pixel block: 2 down, then the caption's own (1, 1).
    const TRect T = vcl::Bounds(16 + 2 + 1, 2 + 1, caption.Right, 12);
    EXPECT_EQ(rects[1], T);
    // The block starts at the glyph's corner and ends at the caption's right edge. Its height is
    // the glyph's 16, the larger of the two.
    EXPECT_EQ(rects[0], TRect(0, 0, T.Right, 16));
    for (const auto& [x, y] : {std::pair{0, 0}, {15, 15}, {0, 15}})
        EXPECT_EQ(At(surface, x, y), vcl::clRed);
    // Column 16 is the first of the two spacing columns and must keep the background.
    EXPECT_EQ(At(surface, 16, 0), vcl::clWhite);
    EXPECT_EQ(Differences(*CaptionAt(T), {0, 0, 16, 16}), 0);
}

// Each arrangement is worked out from the two sizes and the spacing, then shifted by an offset
// that has to move caption and glyph alike.
TEST_F(GlyphText, EveryArrangementPlacesCaptionAndGlyph) {
    const int32_t tw = caption.Right, th = caption.Bottom, s = 2;
    struct Case {
        TVeskTextArrange arrange;
        vcl::TPoint text, glyph; // top-left corners before the caption's own (1, 1)
    };
    // The smaller part is centred on the larger. Vertically the caption drops (16 - 12) / 2 = 2.
    // Horizontally one of the two shifts is always 0: a caption 30 wide would give dTh = 0 and dGh
    // = 7.
    const int32_t dTv = (16 - th) / 2, dTh = (std::max(tw, 16) - tw) / 2, dGh = (std::max(tw, 16) - 16) / 2;
    const Case cases[] = {
        {taLeft, {0, dTv}, {tw + s, 0}},     {taLeftTop, {0, dTv}, {tw + s, 0}},
        {taRight, {16 + s, dTv}, {0, 0}},    {taRightTop, {16 + s, dTv}, {0, 1}},
        {taTop, {dTh, 0}, {dGh, th + s}},    {taTopLeft, {dTh, 0}, {0, th + s}},
        {taBottom, {dTh, 16 + s}, {dGh, 0}}, {taBottomLeft, {dTh, 16 + s}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.arrange));
        TVeskGlyphTextLayout layout;
        layout.SetAlignText2Glyph(c.arrange);
        // Index 0 is the horizontal offset and 1 the vertical. The values differ so that a mix-up
        // of the two would show.
        layout.SetOffsetByIndex(0, 5);
        layout.SetOffsetByIndex(1, 7);
        Paint(layout, true, 0);
        // For taRight this gives x = 16 + 2 + 1 + 5 = 24 and y = 2 + 1 + 7 = 10. The glyph's
        // corner gets the offset but not the extra 1.
        EXPECT_EQ(rects[1].TopLeft(), vcl::Point(c.text.X + 1 + 5, c.text.Y + 1 + 7));
        EXPECT_EQ(rects[2].TopLeft(), vcl::Point(c.glyph.X + 5, c.glyph.Y + 7));
    }
}

TEST_F(GlyphText, MeasuringPaintsNothingAndAnswersTheUnionGrownByTwo) {
    TVeskGlyphTextLayout layout;
    const TRect focus = Paint(layout, true, gtfMeasure);
    // Measuring grows the block by 2, while the focus styles tested below grow theirs by 1 or not
    // at all.
    EXPECT_EQ(focus, Grown(rects[0], 2));
    EXPECT_EQ(rects[0], Union(rects[1], rects[2]));
    // A fatal assertion ends the test at the first painted pixel, where a plain expectation could
    // report up to 12000 of them.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(At(surface, x, y), vcl::clWhite) << x << "," << y;
}

TEST_F(GlyphText, FocusRectangleFollowsTheFocusStyle) {
    struct Case {
        TVeskGlyphTextFocusStyle style;
        int which; // 1 caption grown by 1, 2 glyph, 0 both grown by 1, -1 the area shrunk by 1
    };
    // fcGlyph is the one style whose rectangle gets no margin. fcNone and fcControl cannot be told
    // apart by the rectangle, since both answer the shrunken area.
    const Case cases[] = {{fcText, 1}, {fcGlyph, 2}, {fcGlyphText, 0}, {fcControl, -1}, {fcNone, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        TVeskButtonLayout layout;
        // The layout does not carry the focus style here: it reaches the painter as flags made
        // from the style.
        const TRect focus = Paint(layout, true, FocusStyleFlags(c.style));
        const TRect expected = c.which == 1   ? Grown(rects[1], 1)
                               : c.which == 2 ? rects[2]
                               : c.which == 0 ? Grown(rects[0], 1)
                                              : Grown(kTextArea, -1);
        EXPECT_EQ(focus, expected);
    }
}

TEST_F(GlyphText, ArrowTakesItsRoomBesideCaptionOrGlyph) {
    TVeskButtonLayout plain;
    plain.SetAlignment(agTopLeft);
    // The same block is measured without an arrow first, so that the room the arrow takes can be
    // checked as a difference. Measuring leaves the surface white.
    Paint(plain, true, gtfMeasure);
    const TRect without = rects[0];
    const int32_t tw = caption.Right;

    struct Case {
        TVeskArrowPosition position;
        // Left edges of caption and glyph. Without an arrow the caption starts at 16 + 2 + 1 = 19,
        // and parts to the right of the arrow move on by 8.
        int32_t textX, glyphX;
        // With apLeftText the arrow fills columns 19 to 23, three columns of indent follow, and
        // the caption starts at 27. With apRightText it ends one column short of the block's right
        // edge. Its top row is 8 beside the caption and 7 beside the glyph.
        vcl::TPoint arrow; // its top-left
    };
    // Size 3 (5 wide) and indent 3: 8 pixels of room.
    const Case cases[] = {
        {apRightText, 19, 0, {19 + tw + 8 - 5 - 1, 8}},
        {apLeftText, 19 + 8, 0, {19, 8}},
        {apRightGlyph, 19 + 8, 0, {24 - 5, 7}},
        {apLeftGlyph, 19 + 8, 8, {0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        TVeskButtonLayout layout;
        layout.SetAlignment(agTopLeft);
        layout.SetArrow(true);
        layout.SetArrowColor(vcl::clBlue);
        layout.SetArrowPosition(c.position);
        // The surface is shared by the cases, and what the previous one painted would otherwise be
        // taken for this one's arrow or caption.
        Clear(surface);
        const TRect focus = Paint(layout, true, gtfEnabled | gtfFocusBoth);
        // The block is wider by the arrow's room, and the focus rectangle holds the arrow.
        EXPECT_EQ(rects[0], TRect(0, 0, without.Right + 8, 16));
        EXPECT_EQ(focus, Grown(rects[0], 1));
        EXPECT_EQ(At(surface, c.glyphX, 0), vcl::clRed);
        EXPECT_EQ(At(surface, c.glyphX + 15, 15), vcl::clRed);
        EXPECT_EQ(At(surface, c.arrow.X, c.arrow.Y), vcl::clBlue);         // the arrow's top row
        EXPECT_EQ(At(surface, c.arrow.X + 2, c.arrow.Y + 2), vcl::clBlue); // its point
        // White below the top row's left end shows that the arrow narrows downwards and is not a
        // filled box.
        EXPECT_EQ(At(surface, c.arrow.X, c.arrow.Y + 2), vcl::clWhite);
        const TRect text = vcl::Bounds(c.textX, 3, tw, 12);
        // The comparison is confined to the caption's rectangle because the glyph and the arrow,
        // missing from the expected bitmap, lie outside it.
        EXPECT_EQ(Differences(*CaptionAt(text), {}, text), 0);
    }
}

TEST_F(GlyphText, TransparentGlyphLeavesItsKeyColourOut) {
    // A lime square inside the red glyph gives it two colours, one to be left out and one to be
    // painted.
    glyph.Canvas()->Brush()->SetColor(vcl::clLime);
    glyph.Canvas()->FillRect({4, 4, 12, 12});
    TVeskGlyphTextLayout layout;
    TRect glyphRect{0, 0, 16, 16};
    // Called directly because Paint passes no key colour. Here red is the key and the last switch
    // before the flags is on. The empty caption keeps text away from the sampled pixels.
    PaintGlyphText(surface.Canvas(), "", nullptr, kTextArea, glyph.Canvas(), glyphRect, nullptr, vcl::clRed,
                   &layout, false, true, true, 0, 0, rects);
    // The glyph's red corner lets the white surface show through.
    EXPECT_EQ(At(surface, 0, 0), vcl::clWhite);
    EXPECT_EQ(At(surface, 5, 5), vcl::clLime);
}

TEST_F(GlyphText, BitmapFormWithoutGlyphDrawsTheCaptionAlone) {
    TVeskButtonLayout layout;
    // A bitmap with no size must count as no glyph at all. Treated as a glyph of size zero it
    // could add spacing and push the caption off centre.
    vcl::TBitmap empty;
    // This form returns the focus rectangle, where PaintGlyphText writes it into the glyph
    // rectangle.
    const TRect focus = PaintGlyphTextBitmap(surface.Canvas(), kText, nullptr, kTextArea, &empty, nullptr,
                                             &layout, false, true, false, gtfFocusText, 0);
    const TRect T = vcl::Bounds((kWidth - caption.Right) / 2 + 1, (kHeight - 12) / 2 + 1, caption.Right, 12);
    EXPECT_EQ(focus, Grown(T, 1));
    EXPECT_EQ(Differences(*CaptionAt(T), {}), 0);
}

// The source is given values that differ from a fresh layout's, so a property left out of Assign
// shows up as a default in the target.
TEST(GlyphTextLayout, ButtonLayoutAssignsAllTenPropertiesWithOneChange) {
    TVeskButtonLayout source;
    source.SetAlignment(agBottomRight);
    source.SetAlignText2Glyph(taBottom);
    source.SetOffsetByIndex(1, -3);
    source.SetSpacing(6);
    source.SetArrow(true);
    source.SetArrowSize(10);
    source.SetArrowPosition(apLeftGlyph);
    TVeskButtonLayout target;
    int changes = 0;
    target.OnChange = [&](vcl::TObject*) { ++changes; };
    target.Assign(&source);
    // The properties are copied as one update: a listener that repaints on change would otherwise
    // do so once for each property.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(target.Alignment(), agBottomRight);
    EXPECT_EQ(target.AlignText2Glyph(), taBottom);
    EXPECT_EQ(target.OffsetY(), -3);
    EXPECT_EQ(target.Spacing(), 6);
    EXPECT_TRUE(target.Arrow());
    EXPECT_EQ(target.ArrowSize(), 10);
    EXPECT_EQ(target.ArrowPosition(), apLeftGlyph);
    // 10, assigned above, is still accepted and 11 is not, which pins the upper end of the range.
    EXPECT_THROW(target.SetArrowSize(11), vcl::ERangeError);
    EXPECT_THROW(target.SetArrowSize(1), vcl::ERangeError);
    EXPECT_EQ(TVeskGlyphTextLayout().Alignment(), agTopLeft);
    // A refused size leaves the previous one in place.
    EXPECT_EQ(target.ArrowSize(), 10);
}

TEST(GlyphTextLayout, ButtonLayoutStreamsItsSettings) {
    TVeskButtonLayout source;
    source.SetAlignment(agTopLeft); // the plain layout's default, not the button layout's
    // Zero is a real setting here, distinct from the default spacing, so it has to be written to
    // the stream like any other value.
    source.SetSpacing(0);
    source.SetOffsetByIndex(0, -4);
    source.SetArrow(true);
    source.SetArrowColor(vcl::clRed);
    source.SetArrowSize(7);
    source.SetArrowPosition(apRightGlyph);
    TVeskButtonLayout target;
    // The target is a fresh object, so a property that is not written or not read back keeps its
    // default and fails below.
    widgets::testing::CopyThroughStream(source, target);
    EXPECT_EQ(target.Alignment(), agTopLeft);
    EXPECT_EQ(target.Spacing(), 0);
    EXPECT_EQ(target.OffsetX(), -4);
    EXPECT_TRUE(target.Arrow());
    EXPECT_EQ(target.ArrowColor(), vcl::clRed);
    EXPECT_EQ(target.ArrowSize(), 7);
    EXPECT_EQ(target.ArrowPosition(), apRightGlyph);
}

} // namespace
