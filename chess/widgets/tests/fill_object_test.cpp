// Fill objects: painting in each style and tile mode, when a change is signalled, copying
// and streaming.
#include "pixels.h"
#include "property_stream.h"

#include "widgets/foundation/vesk_fill_object.h"

#include "vcl/bitmap.h"

#include <gtest/gtest.h>

using namespace widgets;
using widgets::testing::At;

namespace {

// A canvas of W x H in white.
std::unique_ptr<vcl::TBitmap> BlankSheet(int W, int H) {
    // White marks pixels that no fill has touched. The tests pass another colour as the
    // background, so untouched and background pixels can be told apart.
    auto b = std::make_unique<vcl::TBitmap>(W, H);
    b->Canvas()->Brush()->SetColor(vcl::clWhite);
    b->Canvas()->FillRect({0, 0, W, H});
    return b;
}

// A W x H picture whose pixel (x, y) has the colour RGB(x * 10, y * 10, 77).
std::unique_ptr<vcl::TBitmap> Gradient(int W, int H) {
    // Each pixel's colour tells its position in the picture, so one probe shows which source pixel
    // landed there. The factor 10 limits the sides to 26 pixels, since 25 * 10 = 250 still fits a
    // byte; the largest picture used here is 20 wide.
    auto b = std::make_unique<vcl::TBitmap>(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            b->Canvas()->SetPixel(x, y, vcl::RGB(x * 10, y * 10, 77));
    return b;
}

// Counts change signals. The handler keeps a pointer to the counter, which therefore must not move
// while the fill can signal, and it replaces any handler set before.
struct Counter {
    int changes = 0;
    void Hook(TVeskObject& Object) {
        Object.OnChange = [this](vcl::TObject*) { ++changes; };
    }
};

// PaintFill reports whether the fill itself was drawn. With no bitmap it returns false in both
// rounds, although with foFillInner it has still painted the background.
TEST(FillObject, EmptyBitmapPaintsOnlyTheBackground) {
    for (bool fillInner : {true, false}) {
        TVeskFillObject fill;
        fill.SetStyle(sfBitmap);
        fill.SetTileMode(tmNone);
        fill.SetOptions(fillInner ? FillOption(foFillInner) : 0);
        EXPECT_TRUE(fill.IsEmptyFill());
        auto sheet = BlankSheet(20, 20);
        EXPECT_FALSE(fill.PaintFill(sheet->Canvas(), {2, 2, 18, 18}, vcl::clRed));
        EXPECT_EQ(At(*sheet, 10, 10), fillInner ? vcl::clRed : vcl::clWhite);
        EXPECT_EQ(At(*sheet, 1, 1), vcl::clWhite);
    }
}

// Alignment and offsets move the picture in untiled bitmap styles alone. Elsewhere a change is
// stored silently, which saves a repaint that would look the same.
TEST(FillObject, PlacementSignalsOnlyWhileItShows) {
    const struct {
        TVeskFillStyle style;
        TVeskTileMode mode;
        bool notifies;
    } cases[] = {{sfBitmap, tmNone, true},    {sfBitmapList, tmNone, true}, {sfBitmap, tmTile, false},
                 {sfBitmap, tmCenter, false}, {sfBrush, tmNone, false},     {sfGradient, tmNone, false}};
    for (const auto& c : cases) {
        TVeskFillObject fill;
        fill.SetStyle(c.style);
        fill.SetTileMode(c.mode);
        Counter counter;
        // Hooked after the style and tile mode are set, so the count covers the three placement
        // calls below: one alignment and two offsets give 3 or 0.
        counter.Hook(fill);
        fill.SetAlignment(agCenter);
        fill.SetOffset(0, 4);
        fill.SetOffset(1, 5);
        EXPECT_EQ(counter.changes, c.notifies ? 3 : 0) << int(c.style) << "/" << int(c.mode);
        // The values are kept either way.
        EXPECT_EQ(fill.Alignment(), agCenter);
        EXPECT_EQ(fill.OffsetY(), 5);
    }
}

// The brush and gradient belong to the fill, and their own changes must reach the fill's OnChange,
// because an owner listens there and not to the parts.
TEST(FillObject, OwnedPartsSignalThroughTheFill) {
    TVeskFillObject fill;
    Counter counter;
    counter.Hook(fill);
    auto picture = Gradient(4, 4);
    fill.SetBitmap(picture.get());
    // Taking over a bitmap counts as one change, however many steps the copying needs.
    EXPECT_EQ(counter.changes, 1);
    fill.Brush()->SetColor(vcl::clRed);
    fill.Gradient()->SetColor(vcl::clLime);
    EXPECT_EQ(counter.changes, 3);
    EXPECT_EQ(fill.Bitmap()->Width(), 4);
}

// The overhang is split evenly: (20 - 10) / 2 = 5 columns and (16 - 10) / 2 = 3 rows are cut at
// the left and top.
TEST(FillObject, CenteredBitmapLargerThanTheAreaIsCutOnAllSides) {
    TVeskFillObject fill;
    fill.SetStyle(sfBitmap);
    fill.SetTileMode(tmCenter);
    auto picture = Gradient(20, 16);
    fill.SetBitmap(picture.get());
    auto sheet = BlankSheet(30, 30);
    ASSERT_TRUE(fill.PaintFill(sheet->Canvas(), {5, 5, 15, 15}, vcl::clRed));
    // The 10 x 10 area shows the picture's middle: columns 5..14, rows 3..12.
    EXPECT_EQ(At(*sheet, 5, 5), vcl::RGB(50, 30, 77));
    EXPECT_EQ(At(*sheet, 14, 14), vcl::RGB(140, 120, 77));
    // Nothing outside the area.
    EXPECT_EQ(At(*sheet, 4, 10), vcl::clWhite);
    // Right and bottom are exclusive in a TRect, so 14 is the last column inside and 15 the first
    // one outside.
    EXPECT_EQ(At(*sheet, 15, 10), vcl::clWhite);
    EXPECT_EQ(At(*sheet, 10, 4), vcl::clWhite);
    EXPECT_EQ(At(*sheet, 10, 15), vcl::clWhite);
}

TEST(FillObject, TileModesPlaceTheBitmapInsideTheArea) {
    auto picture = Gradient(4, 4);
    // The area is 10 x 8 and the picture 4 x 4. Tiles start at x = 2, 6 and 10, so the third would
    // reach column 13 and has to be cut after column 11; this is what the probe at (12, 5) checks.
    const vcl::TRect area{2, 2, 12, 10};
    const struct {
        TVeskTileMode mode;
        vcl::TPoint probe;
        vcl::TColor expected;
    } cases[] = {
        {tmNone, {2, 2}, vcl::RGB(0, 0, 77)},       // top-left at its own size
        {tmNone, {8, 8}, vcl::clRed},               // the background beside it
        {tmCenter, {5, 4}, vcl::RGB(0, 0, 77)},     // centred: (2 + 3, 2 + 2)
        {tmStretch, {11, 9}, vcl::RGB(30, 30, 77)}, // the last pixel reaches the corner
        {tmTile, {6, 6}, vcl::RGB(0, 0, 77)},       // the second tile starts at (6, 6)
    };
    for (const auto& c : cases) {
        TVeskFillObject fill;
        fill.SetStyle(sfBitmap);
        fill.SetTileMode(c.mode);
        fill.SetBitmap(picture.get());
        auto sheet = BlankSheet(16, 16);
        EXPECT_TRUE(fill.PaintFill(sheet->Canvas(), area, vcl::clRed));
        EXPECT_EQ(At(*sheet, c.probe.X, c.probe.Y), c.expected) << int(c.mode);
        // Tiles and stretched pictures stop at the area's edge.
        EXPECT_EQ(At(*sheet, 12, 5), vcl::clWhite) << int(c.mode);
        EXPECT_EQ(At(*sheet, 5, 10), vcl::clWhite) << int(c.mode);
    }
}

TEST(FillObject, AlignmentAndOffsetsPlaceAnUntiledBitmap) {
    TVeskFillObject fill;
    fill.SetStyle(sfBitmap);
    fill.SetTileMode(tmNone);
    auto picture = Gradient(4, 4);
    fill.SetBitmap(picture.get());
    fill.SetAlignment(agBottomRight);
    // Index 0 is the horizontal offset and index 1 the vertical one. Negative values move the
    // picture left and up.
    fill.SetOffset(0, -1);
    fill.SetOffset(1, -2);
    auto sheet = BlankSheet(20, 20);
    fill.PaintFill(sheet->Canvas(), {0, 0, 20, 20}, vcl::clRed);
    // Bottom-right would put the top-left at (16, 16); the offsets move it to (15, 14).
    EXPECT_EQ(At(*sheet, 15, 14), vcl::RGB(0, 0, 77));
    // The moved picture covers columns 15 to 18 and rows 14 to 17, so the corner shows the
    // background again.
    EXPECT_EQ(At(*sheet, 19, 19), vcl::clRed);
}

// A hatch brush draws lines only. The gaps must take the colour passed to PaintFill and not keep
// what was on the canvas.
TEST(FillObject, HatchGapsShowTheOwnersColour) {
    TVeskFillObject fill;
    fill.SetStyle(sfBrush);
    fill.Brush()->SetColor(vcl::clNavy);
    fill.Brush()->SetStyle(vcl::TBrushStyle::bsHorizontal);
    auto sheet = BlankSheet(16, 16);
    EXPECT_TRUE(fill.PaintFill(sheet->Canvas(), {0, 0, 16, 16}, vcl::clYellow));
    int navy = 0, yellow = 0;
    // Horizontal lines are crossed by walking down one column; a walk along a row could meet a
    // single colour.
    for (int y = 0; y < 16; ++y) {
        const vcl::TColor c = At(*sheet, 3, y);
        navy += c == vcl::clNavy;
        yellow += c == vcl::clYellow;
    }
    EXPECT_GT(navy, 0);
    EXPECT_GT(yellow, 0);
    // The sum proves that no third colour, such as the sheet's white, shows through, without
    // fixing where the hatch lines lie.
    EXPECT_EQ(navy + yellow, 16);
}

// The pattern is 12 x 12, so a brush limited to 8 x 8 would fail the first probe. The second lies
// one repeat further: 22 - 12 = 10 and 13 - 12 = 1 give RGB(100, 10, 77).
TEST(FillObject, PatternBrushUsesTheWholeBitmap) {
    TVeskFillObject fill;
    fill.SetStyle(sfBrushBitmap);
    auto pattern = Gradient(12, 12);
    fill.SetBitmap(pattern.get());
    auto sheet = BlankSheet(30, 30);
    EXPECT_TRUE(fill.PaintFill(sheet->Canvas(), {0, 0, 30, 30}, vcl::clRed));
    EXPECT_EQ(At(*sheet, 10, 11), vcl::RGB(100, 110, 77)); // beyond the first 8 x 8
    EXPECT_EQ(At(*sheet, 22, 13), vcl::RGB(100, 10, 77));  // repeated every 12 pixels
    // The canvas brush must not keep the pattern, or later drawing on this canvas would still use
    // it.
    EXPECT_EQ(sheet->Canvas()->Brush()->Bitmap(), nullptr);
}

// Size dependent means that a new size changes pixels already painted. Tiles and brushes just
// continue at the edge, while centred or stretched pictures and gradients move or scale.
TEST(FillObject, EmptinessAndSizeDependence) {
    const struct {
        TVeskFillStyle style;
        TVeskTileMode mode;
        bool sizeDependent;
    } cases[] = {{sfNone, tmTile, true},    {sfBrushBitmap, tmNone, false}, {sfBrush, tmStretch, false},
                 {sfBitmap, tmTile, false}, {sfBitmap, tmStretch, true},    {sfBitmapList, tmCenter, true},
                 {sfGradient, tmTile, true}};
    for (const auto& c : cases) {
        TVeskFillObject fill;
        fill.SetStyle(c.style);
        fill.SetTileMode(c.mode);
        EXPECT_EQ(fill.IsSizeDependent(), c.sizeDependent) << int(c.style);
        // No bitmap is ever set here, so both bitmap styles count as empty. The pattern brush
        // style does not, even without its bitmap.
        EXPECT_EQ(fill.IsEmptyFill(), c.style == sfNone || c.style == sfBitmap || c.style == sfBitmapList);
    }
}

TEST(FillObject, AssignAndStreamKeepEverySetting) {
    TVeskFillObject source;
    source.SetStyle(sfBitmap);
    source.SetTileMode(tmNone);
    source.SetAlignment(agCenterRight);
    source.SetOffset(0, -3);
    source.SetOffset(1, 7);
    source.SetOptions(FillOption(foQuickDraw));
    source.Brush()->SetColor(vcl::clMaroon);
    source.Brush()->SetStyle(vcl::TBrushStyle::bsCross);
    source.Gradient()->SetColorCount(40);
    auto picture = Gradient(5, 3);
    source.SetBitmap(picture.get());

    // Shared by both ways of copying. The ASSERT on the width leaves only this lambda when it
    // fails, which is enough to keep the pixel probe from reading outside a missing bitmap.
    auto check = [&](TVeskFillObject& copy) {
        EXPECT_EQ(copy.Style(), sfBitmap);
        EXPECT_EQ(copy.TileMode(), tmNone);
        EXPECT_EQ(copy.Alignment(), agCenterRight);
        EXPECT_EQ(copy.OffsetX(), -3);
        EXPECT_EQ(copy.OffsetY(), 7);
        EXPECT_EQ(copy.Options(), FillOption(foQuickDraw));
        EXPECT_EQ(copy.Brush()->Color(), vcl::clMaroon);
        EXPECT_EQ(copy.Brush()->Style(), vcl::TBrushStyle::bsCross);
        EXPECT_EQ(copy.Gradient()->ColorCount(), 40);
        ASSERT_EQ(copy.Bitmap()->Width(), 5);
        // The far corner of the 5 x 3 picture, (4, 2), shows that the pixels were copied and not
        // just the size.
        EXPECT_EQ(At(*copy.Bitmap(), 4, 2), vcl::RGB(40, 20, 77));
    };
    TVeskFillObject assigned;
    Counter counter;
    counter.Hook(assigned);
    assigned.Assign(&source);
    // Assign changes many settings but signals once, so the owner does not repaint in the middle
    // of a half-copied fill.
    EXPECT_EQ(counter.changes, 1);
    check(assigned);

    TVeskFillObject streamed;
    widgets::testing::CopyThroughStream(source, streamed);
    check(streamed);

    // A plain shape fill takes only its own part.
    TVeskShapeFill shape;
    // The source has more settings than a shape fill can hold. Assign takes the shared ones, such
    // as style and bitmap, and must accept the richer class without failing.
    shape.Assign(&source);
    EXPECT_EQ(shape.Style(), sfBitmap);
    EXPECT_EQ(shape.Bitmap()->Width(), 5);
    EXPECT_EQ(source.GetSummaryText(), "{Bitmap}");
}

} // namespace
