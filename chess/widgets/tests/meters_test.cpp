// The progress bar: values, range and percentage, when it redraws, the segment geometry
// with its auto size, the directions, the two-coloured text and the disabled caption.
#include "paint_host.h"
#include "property_stream.h"

#include "widgets/labels/vesk_progress.h"

#include <gtest/gtest.h>

using namespace widgets;
using namespace widgets::testing;

namespace {

// Counts the bar drawings.
class CountingProgress : public TVeskProgress {
public:
    using TVeskProgress::TVeskProgress;
    // Public, so the tests can read it between two value changes.
    int draws = 0;

protected:
    void DrawBar(vcl::TCanvas* Canvas, const vcl::TRect& Bar, const vcl::TRect& Rest,
                 const vcl::TRect& Inner) override {
        // The count goes up before the inherited drawing, which runs unchanged, so the pixels are
        // those of the plain bar.
        ++draws;
        TVeskProgress::DrawBar(Canvas, Bar, Rest, Inner);
    }
};

TEST(Meter, ValueAndPositionFollowEachOther) {
    TVeskProgress bar(nullptr);
    bar.SetMinValue(1);
    bar.SetMaxValue(11);
    bar.SetUserValue(6);
    // The range from 1 to 11 spans 10, so the value 6 gives (6 - 1) / 10 = 50 percent. Back again,
    // 50 percent gives 1 + 5 = 6.
    EXPECT_EQ(bar.Position(), 50);
    bar.SetPosition(0);
    EXPECT_EQ(bar.UserValue(), 1);
    bar.SetPosition(50);
    EXPECT_EQ(bar.UserValue(), 6);
    // A position above 100 is cut to 100 first, so the value stops at the maximum and does not run
    // past it.
    bar.SetPosition(250);
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(bar.UserValue(), 11);

    TVeskProgress clamped(nullptr);
    clamped.SetMaxValue(50);
    clamped.SetUserValue(200);
    EXPECT_EQ(clamped.UserValue(), 50);
    EXPECT_EQ(clamped.Position(), 100);
    // MinValue was not set on this bar, and the value stops at 0, its default.
    clamped.SetUserValue(-5);
    EXPECT_EQ(clamped.UserValue(), 0);
}

TEST(Meter, PercentRoundsHalvesToEven) {
    TVeskProgress bar(nullptr);
    bar.SetMaxValue(200);
    const struct {
        int32_t value;
        // With a range of 200 each odd value lies on a half. 1 is 0.5 and goes to 0, 3 is 1.5 and
        // goes to 2, 5 is 2.5 and goes to 2, 7 is 3.5 and goes to 4. The last two rows lie outside
        // the range and are cut to 0 and 100.
        int percent;
    } cases[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}, {199, 100}, {-10, 0}, {400, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(bar.PercentOf(c.value), c.percent) << c.value;
}

TEST(Meter, RangeEndsSwapAndEqualEndsAreIgnored) {
    TVeskProgress bar(nullptr);
    bar.SetMinValue(10);
    bar.SetMaxValue(50);
    bar.SetUserValue(30);
    bar.SetMaxValue(5); // below MinValue: the ends swap, the value goes to the new maximum
    EXPECT_EQ(bar.MinValue(), 5);
    EXPECT_EQ(bar.MaxValue(), 10);
    EXPECT_EQ(bar.UserValue(), 10);
    EXPECT_EQ(bar.Position(), 100);
    // Equal ends would leave a range of width zero, for which no percentage exists, so the call
    // changes nothing.
    bar.SetMaxValue(5); // equal to MinValue
    EXPECT_EQ(bar.MinValue(), 5);
    EXPECT_EQ(bar.MaxValue(), 10);
    bar.SetMinValue(20); // above MaxValue: swap, the value goes to the new minimum
    EXPECT_EQ(bar.MinValue(), 10);
    EXPECT_EQ(bar.MaxValue(), 20);
    EXPECT_EQ(bar.UserValue(), 10);
    EXPECT_EQ(bar.Position(), 0);
}

TEST(Meter, DeltaStaysAtLeastOne) {
    TVeskProgress bar(nullptr);
    bar.SetDelta(0);
    EXPECT_EQ(bar.Delta(), 1);
    const struct {
        uint8_t count;
        uint8_t delta;
    } cases[] = {{20, 2}, {10, 5}, {0, 1}, {60, 1}};
    for (const auto& c : cases) {
        bar.SmallBar()->SetBarCount(c.count);
        bar.SetStyle(pgSmallBarColor);
        EXPECT_EQ(bar.Delta(), c.delta) << int(c.count);
    }
}

TEST(Meter, PublishedSettingsTravelThroughAStream) {
    TVeskProgress source(nullptr);
    source.SetMinValue(1);
    source.SetMaxValue(11);
    source.SetUserValue(6);
    source.SetStyle(pgSmallBarColor);
    source.SetDirection(mdVerticalReverse);
    source.SetOptionsText(toCaption);
    source.SmallBar()->SetBarCount(20);
    source.SmallBar()->SetHSpace(2);
    // Set last, because the segment style derives a Delta of its own, 2 for 20 segments. The 3
    // differs from that, so the copy also shows that a streamed Delta is not replaced while the
    // other settings are read.
    source.SetDelta(3);
    TVeskProgress copy(nullptr);
    CopyThroughStream(source, copy);
    EXPECT_EQ(copy.MinValue(), 1);
    EXPECT_EQ(copy.MaxValue(), 11);
    EXPECT_EQ(copy.UserValue(), 6);
    EXPECT_EQ(copy.Position(), 50);
    EXPECT_EQ(copy.Style(), pgSmallBarColor);
    EXPECT_EQ(copy.Direction(), mdVerticalReverse);
    EXPECT_EQ(copy.OptionsText(), toCaption);
    EXPECT_EQ(copy.SmallBar()->BarCount(), 20);
    EXPECT_EQ(copy.SmallBar()->HSpace(), 2);
    EXPECT_EQ(copy.Delta(), 3);
}

TEST(Meter, SegmentSize) {
    TVeskSmallBar bar;
    bar.SetBarCount(20);
    bar.SetHSpace(2);
    bar.SetVSpace(1);
    // Along a horizontal bar the width and HSpace count. 20 segments of 10 with 21 spaces of 2
    // fill the 242 pixels exactly, and segments of 11 would not fit.
    EXPECT_EQ(bar.SegmentSize(mdHorizontal, 242, 20), 10);
    // A vertical bar uses the height and VSpace. 20 segments of 11 with 21 spaces of 1 take 241 of
    // the 242 pixels.
    EXPECT_EQ(bar.SegmentSize(mdVerticalReverse, 20, 242), 11);
    bar.SetBarCount(0);
    // No segments gives the size 0 and no division by the count.
    EXPECT_EQ(bar.SegmentSize(mdHorizontal, 242, 20), 0);
}

class MeterPaintTest : public PaintHostTest {
protected:
    CountingProgress* MakeBar(vcl::TRect Bounds) {
        auto* bar = Place<CountingProgress>(Bounds);
        bar->SetColor(vcl::clYellow);
        // Both the segments and the solid bar become navy, so a test can switch the style and look
        // for the same colour against the yellow rest.
        bar->SmallBar()->SetBarColor(vcl::clNavy);
        bar->SetBarColor(vcl::clNavy);
        return bar;
    }
};

TEST_F(MeterPaintTest, RedrawsOnlyWhenThePercentMovedByDelta) {
    auto* bar = MakeBar({10, 10, 210, 30});
    // The distance counts from the percentage last drawn, not from the last value set. After 45 is
    // drawn, 47 and 49 are 2 and 4 away and draw nothing, although the value moves on.
    bar->SetDelta(5);
    bar->SetUserValue(40);
    // No messages are processed in this test, so the draws counted here come straight from setting
    // the value.
    EXPECT_EQ(bar->draws, 1);
    const struct {
        int32_t value;
        int draws;
    } steps[] = {{43, 1}, {45, 2}, {47, 2}, {49, 2}, {100, 3}, {98, 3}, {0, 4}, {1, 4}};
    for (const auto& s : steps) {
        bar->SetUserValue(s.value);
        EXPECT_EQ(bar->draws, s.draws) << s.value;
    }
    // The value is 1 by now, but the last drawing was made for 0.
    EXPECT_EQ(bar->LastDrawn(), 0);
}

TEST_F(MeterPaintTest, SegmentedBarFitsWholeSegments) {
    const struct {
        int32_t width;
        // The fitted width is the segments, the spaces around them and the bevel's 2 pixels. 250
        // holds segments of 10, which need 200 + 42 + 2 = 244; 225 holds segments of 9, which need
        // 180 + 42 + 2 = 224.
        int32_t fitted;
    } cases[] = {{244, 244}, {250, 244}, {225, 224}};
    for (const auto& c : cases) {
        auto* bar = MakeBar({10, 10, 10 + c.width, 32});
        bar->SmallBar()->SetBarCount(20);
        bar->SmallBar()->SetHSpace(2);
        bar->SmallBar()->SetVSpace(1);
        // The widths in the table count one pixel of bevel on each side, so another default would
        // make them meaningless.
        ASSERT_EQ(bar->GetBevelWidth(), 1);
        Shot();
        EXPECT_EQ(bar->Width(), c.fitted) << c.width;
        // Fitting changes only the length of the bar, not its thickness.
        EXPECT_EQ(bar->Height(), 22);
        delete bar;
    }
}

TEST_F(MeterPaintTest, SegmentsFillFromTheDirectionsStart) {
    // 200 x 200 without a bevel: ten segments of 17 with 3 between them.
    const struct {
        TVeskMeterDirection direction;
        // Segment and space together take 20 pixels, so the slot centres run from 12 to 12 + 9 *
        // 20 = 192.
        vcl::TPoint first, last; // centres of the first and the last segment slot
    } cases[] = {
        {mdHorizontal, {12, 100}, {192, 100}},
        {mdHorizontalReverse, {192, 100}, {12, 100}},
        {mdVertical, {100, 12}, {100, 192}},
        {mdVerticalReverse, {100, 192}, {100, 12}},
    };
    for (const auto& c : cases) {
        auto* bar = MakeBar({0, 0, 200, 200});
        bar->Bevel()->SetStyleOuter(bvNone);
        // Keeps the control at 200 x 200; a fitted size would move the slots away from the points
        // in the table.
        bar->SmallBar()->SetAutoSize(false);
        bar->SetDirection(c.direction);
        // 30 percent lights three of the ten segments, so the first slot is filled and the last is
        // not, whichever side the direction starts from.
        bar->SetUserValue(30);
        const QImage shot = Shot();
        EXPECT_EQ(PixelAt(shot, c.first.X, c.first.Y), vcl::clNavy) << int(c.direction);
        EXPECT_EQ(PixelAt(shot, c.last.X, c.last.Y), vcl::clYellow) << int(c.direction);
        delete bar;
    }
}

TEST_F(MeterPaintTest, WithoutSegmentsOneRectangleIsFilled) {
    auto* bar = MakeBar({0, 0, 200, 20});
    bar->Bevel()->SetStyleOuter(bvNone);
    bar->SmallBar()->SetBarCount(0);
    bar->SetStyle(pgSmallBar);
    // Half of 200 pixels is filled, so the edge is at 100 and the two points lie well to either
    // side of it.
    bar->SetUserValue(50);
    const QImage shot = Shot();
    EXPECT_EQ(PixelAt(shot, 50, 10), vcl::clNavy);
    EXPECT_EQ(PixelAt(shot, 150, 10), vcl::clYellow);
}

TEST_F(MeterPaintTest, PercentTextChangesColourWhereTheBarEnds) {
    auto* bar = MakeBar({0, 0, 200, 30});
    bar->Bevel()->SetStyleOuter(bvNone);
    bar->SetStyle(pgBar);
    bar->SetOptionsText(toPercent);
    bar->Font()->SetName("Arial");
    bar->Font()->SetHeight(-20);
    bar->Font()->SetColor(vcl::clRed);
    // Ink counts exact colours. Smoothed letters would have blended edges that match neither
    // colour.
    bar->Font()->SetQuality(vcl::TFontQuality::fqNonAntialiased);
    bar->SetUserValue(50);
    const QImage shot = Shot();
    // Yellow text on the navy bar, navy text on the yellow rest, nothing in the font's red.
    EXPECT_GT(Ink(shot, {0, 0, 100, 30}, vcl::clYellow), 0);
    EXPECT_GT(Ink(shot, {100, 0, 200, 30}, vcl::clNavy), 0);
    EXPECT_EQ(Ink(shot, {0, 0, 200, 30}, vcl::clRed), 0);
    // With UseFontColor once in the font's colour.
    bar->SetUseFontColor(true);
    EXPECT_GT(Ink(Shot(), {0, 0, 200, 30}, vcl::clRed), 0);
}

// The options panel's sliders on the 2D board: a disabled caption stays light enough to read
// over the black rest and the lit segments, only dimmed, never in the dark disabled grey.
TEST_F(MeterPaintTest, DisabledCaptionIsDimmedButReadable) {
    auto* bar = MakeBar({0, 0, 244, 30});
    bar->SetStyle(pgSmallBarColor);
    bar->SetColor(vcl::clBlack);
    bar->SmallBar()->SetBarColor(vcl::RGB(0, 160, 255));
    bar->SetOptionsText(toCaption);
    bar->SetCaption("Brightness");
    bar->Font()->SetName("Arial");
    bar->Font()->SetHeight(-20);
    bar->Font()->SetColor(vcl::clWhite);
    bar->Font()->SetQuality(vcl::TFontQuality::fqNonAntialiased);
    bar->Font3D()->SetStyle(tdOutline);
    // The outline is black like the rest, so white pixels inside the bevel can only come from the
    // caption itself.
    bar->Font3D()->SetColorByIndex(0, vcl::clBlack);
    bar->Font3D()->SetColorByIndex(1, vcl::clBlack);
    bar->SetUseFontColor(true);
    bar->SetUserValue(50);
    const vcl::TRect all{2, 2, 242, 28}; // inside the bevel, whose edges are white and grey
    EXPECT_GT(Ink(Shot(), all, vcl::clWhite), 0);
    bar->SetEnabled(false);
    const QImage disabled = Shot();
    EXPECT_EQ(Ink(disabled, all, vcl::clWhite), 0);
    // clGrayText is a system colour constant and has to be resolved to its RGB value before it can
    // be compared with a pixel.
    EXPECT_EQ(Ink(disabled, all, static_cast<vcl::TColor>(vcl::ColorToRGB(vcl::clGrayText))), 0);
    const vcl::TColor dimmed = vcl::RGB(192, 192, 192);
    // The bar is half full, so the left half has the caption over lit segments and the right half
    // has it over the black rest. Both must hold dimmed letters.
    EXPECT_GT(Ink(disabled, {2, 2, 122, 28}, dimmed), 0);
    EXPECT_GT(Ink(disabled, {122, 2, 242, 28}, dimmed), 0);
}

} // namespace
