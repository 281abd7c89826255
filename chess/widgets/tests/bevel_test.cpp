// The bevel's extents, client rectangle and painting in its four modes.
#include "widgets/foundation/vesk_bevel.h"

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

// A sheet filled with fuchsia, a colour no test gives to a bevel, so a pixel that is still fuchsia
// was not painted.
struct Sheet {
    vcl::TBitmap bitmap{40, 30};
    Sheet() {
        bitmap.Canvas()->Brush()->SetColor(vcl::clFuchsia);
        bitmap.Canvas()->FillRect({0, 0, 40, 30});
    }
    // System colours such as clBtnShadow are compared by their actual value, so the tests pass the
    // expected colour through Rgb as well.
    TColor At(int32_t X, int32_t Y) { return Rgb(bitmap.Canvas()->Pixels(X, Y)); }
};

TEST(Bevel, DefaultHasNoExtentAndPaintsNothing) {
    TVeskBevel bevel;
    bevel.Change();
    EXPECT_EQ(bevel.Extent(), 0);
    Sheet sheet;
    // PaintBevel returns the rectangle left inside the bevel, here the whole sheet.
    EXPECT_EQ(bevel.PaintBevel(sheet.bitmap.Canvas(), {0, 0, 40, 30}, false), (TRect{0, 0, 40, 30}));
    EXPECT_EQ(sheet.At(0, 0), Rgb(vcl::clFuchsia));
    EXPECT_EQ(bevel.GetSummaryText(), "{Custom style}");
}

TEST(Bevel, LoweredRingAndBorderOrATransparentGap) {
    TVeskBevel bevel;
    bevel.SetStyleOuter(bvLowered);
    bevel.SetBorderWidth(1);
    bevel.SetColor(0, vcl::clLime);
    // The ring takes one pixel and the border another. Column 0 is therefore ring, column 1 border
    // and column 2 already the inside, which PaintBevel leaves alone.
    EXPECT_EQ(bevel.Extent(), 2);
    Sheet opaque;
    EXPECT_EQ(bevel.PaintBevel(opaque.bitmap.Canvas(), {0, 0, 40, 30}, false), (TRect{2, 2, 38, 28}));
    EXPECT_EQ(opaque.At(0, 10), Rgb(vcl::clBtnShadow));
    EXPECT_EQ(opaque.At(39, 10), Rgb(vcl::clBtnHighlight));
    EXPECT_EQ(opaque.At(1, 10), Rgb(vcl::clLime));
    EXPECT_EQ(opaque.At(2, 10), Rgb(vcl::clFuchsia));
    Sheet clear;
    // With the last argument true the border keeps its width but is not filled, so what lies
    // beneath shows in column 1.
    bevel.PaintBevel(clear.bitmap.Canvas(), {0, 0, 40, 30}, true);
    EXPECT_EQ(clear.At(1, 10), Rgb(vcl::clFuchsia));
}

TEST(Bevel, ExtentsByMode) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*setUp)(TVeskBevel&);
        int32_t extent;
    };
    const Case cases[] = {
        {"frame style takes one more", [](TVeskBevel& b) { b.SetStyleInner(bvFrameRaised); }, 2},
        {"lowered and border 2",
         [](TVeskBevel& b) {
             b.SetStyleOuter(bvLowered);
             b.SetBorderWidth(2);
         },
         3},
        {"frame width 2 and inner border",
         [](TVeskBevel& b) {
             // The ring has width 2, a frame style adds one and the inner border one more, which
             // gives 4.
             b.SetStyleOuter(bvFrameLowered);
             b.SetWidthOuter(2);
             b.SetBorderInnerWidth(1);
         },
         4},
        {"standard", [](TVeskBevel& b) { b.SetMode(bmStandard); }, 1},
        {"edge", [](TVeskBevel& b) { b.SetMode(bmEdge); }, 2},
        {"edge without sides",
         [](TVeskBevel& b) {
             b.SetMode(bmEdge);
             b.SetBorderSides(0);
         },
         0},
        {"windows", [](TVeskBevel& b) { b.SetMode(bmWindows); }, 2},
        {"native windows",
         [](TVeskBevel& b) {
             // With a native border the bevel reserves no room of its own: the windows mode takes
             // 0 here instead of 2.
             b.NativeBorder = true;
             b.SetMode(bmWindows);
         },
         0},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh bevel, so no setting carries over to the next.
        TVeskBevel bevel;
        c.setUp(bevel);
        EXPECT_EQ(bevel.Extent(), c.extent) << c.name;
        EXPECT_EQ(bevel.ExtentRightBottom(), c.extent) << c.name;
    }
}

TEST(Bevel, ShadowBelongsToBothRings) {
    TVeskBevel bevel;
    // A shadow covers both rings, so setting it on the outer one sets the inner one too. The last
    // lines show the way back: another inner style resets the outer ring to bvNone.
    bevel.SetStyleOuter(bvShadow);
    EXPECT_EQ(bevel.StyleInner(), bvShadow);
    bevel.SetWidthOuter(3);
    // The width of 3 counts on the right and bottom only, where it adds to the one-pixel rim. The
    // two extents are therefore 1 and 4, and a rectangle of 100 x 50 leaves 1, 1, 96, 46.
    EXPECT_EQ(bevel.Extent(), 1);
    EXPECT_EQ(bevel.ExtentRightBottom(), 4);
    TRect inner;
    bevel.GetClientRect({0, 0, 100, 50}, inner);
    EXPECT_EQ(inner, (TRect{1, 1, 96, 46}));
    Sheet sheet;
    EXPECT_EQ(bevel.PaintBevel(sheet.bitmap.Canvas(), {0, 0, 40, 30}, false), (TRect{1, 1, 36, 26}));
    EXPECT_EQ(sheet.At(38, 15), Rgb(vcl::clBtnShadow));
    EXPECT_EQ(sheet.At(0, 15), Rgb(vcl::clBtnHighlight));

    bevel.SetStyleInner(bvLowered);
    EXPECT_EQ(bevel.StyleOuter(), bvNone);
}

TEST(Bevel, EdgeOnTheBottomOnlyFillsTheOtherBands) {
    TVeskBevel bevel;
    bevel.SetMode(bmEdge);
    bevel.SetBorderSides(FrameSide(fsBottom));
    // The extent and the client rectangle reserve two pixels on all four sides, even though only
    // the bottom has an edge. PaintBevel takes off just the side it drew and returns 0, 0, 40, 28.
    EXPECT_EQ(bevel.Extent(), 2);
    TRect inner;
    bevel.GetClientRect({0, 0, 40, 30}, inner);
    EXPECT_EQ(inner, (TRect{2, 2, 38, 28}));
    Sheet sheet;
    // The bands without an edge are filled with the brush the canvas has at the time of the call,
    // so yellow marks them.
    sheet.bitmap.Canvas()->Brush()->SetColor(vcl::clYellow);
    EXPECT_EQ(bevel.PaintBevel(sheet.bitmap.Canvas(), {0, 0, 40, 30}, false), (TRect{0, 0, 40, 28}));
    EXPECT_EQ(sheet.At(0, 10), Rgb(vcl::clYellow));
    EXPECT_EQ(sheet.At(10, 1), Rgb(vcl::clYellow));
    EXPECT_EQ(sheet.At(39, 10), Rgb(vcl::clYellow));
    EXPECT_EQ(sheet.At(10, 10), Rgb(vcl::clFuchsia));
    EXPECT_NE(sheet.At(10, 29), Rgb(vcl::clFuchsia));
    // No clip region may stay behind on the canvas, or later drawing by the caller would be cut
    // off.
    EXPECT_FALSE(sheet.bitmap.Canvas()->ClipRegion().has_value());

    Sheet clear;
    bevel.PaintBevel(clear.bitmap.Canvas(), {0, 0, 40, 30}, true);
    EXPECT_EQ(clear.At(0, 10), Rgb(vcl::clFuchsia));
}

TEST(Bevel, StandardStyleIsSilentOutsideStandardMode) {
    TVeskBevel bevel;
    int changes = 0;
    bevel.OnChange = [&](vcl::TObject*) { ++changes; };
    // Outside the standard mode the style is stored without a notice. It takes effect with the
    // change of mode, which reports once and brings the raised style's extent of 2.
    bevel.SetStandardStyle(lsRaised);
    EXPECT_EQ(changes, 0);
    bevel.SetMode(bmStandard);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bevel.Extent(), 2);
    bevel.SetStandardStyle(lsSingle);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(bevel.Extent(), 1);
    EXPECT_EQ(bevel.GetSummaryText(), "{Standard style}");
}

TEST(Bevel, WidthsOutsideTheirRangesAreRefused) {
    TVeskBevel bevel;
    EXPECT_THROW(bevel.SetWidthInner(51), vcl::ERangeError);
    EXPECT_THROW(bevel.SetBorderWidth(256), vcl::ERangeError);
    EXPECT_THROW(bevel.SetBorderInnerWidth(-1), vcl::ERangeError);
    // A refused value is not stored, so the width is still its default of 1.
    EXPECT_EQ(bevel.WidthInner(), 1);
}

TEST(Bevel, AssignAndStreamRoundTrip) {
    TVeskBevel source;
    source.SetMode(bmEdge);
    source.SetBorderSides(FrameSide(fsTop) | FrameSide(fsLeft));
    source.SetEdgeStyle(etRaised);
    source.SetColor(2, vcl::clNavy);
    source.SetBorderInnerWidth(3);
    source.NativeBorder = true;
    TVeskBevel copy;
    copy.Assign(&source);
    // The edge takes 2 and the inner border 3. NativeBorder is on but does not lower the extent,
    // since the mode is not bmWindows.
    EXPECT_EQ(copy.Extent(), 5);
    EXPECT_TRUE(copy.NativeBorder);

    TVeskBevel read;
    // After reading, the extent must match without a further call, so it is worked out again from
    // the streamed settings. Colour 2 comes back as ShadowColor.
    widgets::testing::CopyThroughStream(source, read);
    EXPECT_EQ(read.Mode(), bmEdge);
    EXPECT_EQ(read.BorderSides(), FrameSide(fsTop) | FrameSide(fsLeft));
    EXPECT_EQ(read.EdgeStyle(), etRaised);
    EXPECT_EQ(read.ShadowColor(), vcl::clNavy);
    EXPECT_EQ(read.Extent(), 5);
}

} // namespace
