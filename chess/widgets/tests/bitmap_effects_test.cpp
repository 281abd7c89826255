// Bitmap effects: the pixel routines on 24- and 32-bit scan lines, the alpha blend, the
// effect chain with its buffer, the alpha object's image-list picture, and streaming.
#include "library_fixture.h"
#include "pixels.h"
#include "property_stream.h"

#include "widgets/foundation/vesk_bitmap_effect_object.h"
#include "widgets/lists/vesk_bitmap_list.h"
#include "widgets/lists/vesk_cont.h"

#include "vcl/bitmap.h"
#include "vcl/filer.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace widgets;
using widgets::testing::At;

namespace {

using vcl::TPixelFormat;

// A W x H bitmap of Format whose bytes count up from Seed (the fourth byte of a 32-bit
// pixel included), so every byte of every pixel differs from its neighbours.
std::unique_ptr<vcl::TBitmap> Counted(TPixelFormat Format, int W, int H, int Seed = 1) {
    auto b = std::make_unique<vcl::TBitmap>(W, H);
    b->SetPixelFormat(Format);
    // Only the 24-bit and 32-bit formats are expected; anything else would be treated as three
    // bytes a pixel.
    const int bytes = Format == TPixelFormat::pf32bit ? 4 : 3;
    // Rows differ by 37 and bytes by 7: with Seed 1 row 0 starts 1, 8, 15 and row 1 starts with
    // 38. Sums above 255 wrap round.
    for (int y = 0; y < H; ++y) {
        uint8_t* row = b->ScanLine(y);
        for (int i = 0; i < W * bytes; ++i)
            row[i] = static_cast<uint8_t>(Seed + y * 37 + i * 7);
    }
    return b;
}

// Returns the bytes in memory order, blue, green and red, then the fourth byte if the format has
// one.
std::vector<uint8_t> Pixel(vcl::TBitmap& B, int X, int Y) {
    const int bytes = B.PixelFormat() == TPixelFormat::pf32bit ? 4 : 3;
    const uint8_t* p = B.ScanLine(Y) + X * bytes;
    return {p, p + bytes};
}

// Joins the rows without the padding a scan line may have at its end: a 24-bit row of 5 pixels
// counts 15 bytes. Padding bytes could differ between two bitmaps with equal pixels.
std::vector<uint8_t> AllBytes(vcl::TBitmap& B) {
    std::vector<uint8_t> all;
    const int bytes = B.PixelFormat() == TPixelFormat::pf32bit ? 4 : 3;
    for (int y = 0; y < B.Height(); ++y)
        all.insert(all.end(), B.ScanLine(y), B.ScanLine(y) + B.Width() * bytes);
    return all;
}

using Routine = void (*)(vcl::TBitmap*, const vcl::TRect&, vcl::TBitmap*, vcl::TPoint);

// Source and target are the same bitmap, the harder case for a flip: a pixel must be read before
// its mirror image is written over it.
void InPlace(Routine R, vcl::TBitmap& B) {
    R(&B, {0, 0, B.Width(), B.Height()}, &B, {0, 0});
}

class PixelRoutines : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(PixelRoutines, FlipsAndInversionUndoThemselvesAndBothFlipsTurnByHalf) {
    for (Routine r : {Routine(FlipBitmapVertical), Routine(FlipBitmapHorizontal), Routine(InvertBitmap)}) {
        auto b = Counted(GetParam(), 5, 4);
        const auto original = AllBytes(*b);
        InPlace(r, *b);
        // Without this check a routine that does nothing would pass, since it too gives the
        // original after two calls.
        EXPECT_NE(AllBytes(*b), original);
        InPlace(r, *b);
        EXPECT_EQ(AllBytes(*b), original);
    }
    // Flipping both ways is a turn by 180 degrees: pixel (0, 0) must come from (4, 2). The odd
    // width and height also cover the middle column and row, which stay in place in one of the
    // flips.
    auto original = Counted(GetParam(), 5, 3);
    auto turned = Counted(GetParam(), 5, 3);
    InPlace(FlipBitmapVertical, *turned);
    InPlace(FlipBitmapHorizontal, *turned);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel(*turned, x, y), Pixel(*original, 4 - x, 2 - y)) << x << "," << y;
}

TEST_P(PixelRoutines, BrightnessStopsAtTheEnds) {
    // The sum is held within 0 to 255 and does not wrap: 200 + 100 stops at 255, and 50 - 100 at
    // 0. The last two rows stay inside the range and show the plain addition.
    const struct {
        int16_t amount;
        uint8_t before, after;
    } cases[] = {{255, 0, 255}, {-255, 255, 0}, {100, 200, 255},
                 {-100, 50, 0}, {30, 100, 130}, {-30, 100, 70}};
    for (const auto& c : cases) {
        // The counted bytes are all overwritten with the starting value, the fourth byte included,
        // so each colour byte of every pixel starts the same.
        auto b = Counted(GetParam(), 2, 2);
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 2 * (GetParam() == TPixelFormat::pf32bit ? 4 : 3); ++i)
                b->ScanLine(y)[i] = c.before;
        BrightenBitmap(b.get(), {0, 0, 2, 2}, b.get(), {0, 0}, c.amount);
        const auto p = Pixel(*b, 1, 1);
        EXPECT_EQ(p[0], c.after) << c.amount;
        EXPECT_EQ(p[2], c.after) << c.amount;
    }
}

TEST_P(PixelRoutines, GrayWeighsRedGreenAndBlue) {
    auto b = Counted(GetParam(), 1, 1);
    uint8_t* p = b->ScanLine(0);
    p[0] = 255; // blue
    p[1] = 0;
    p[2] = 0;
    InPlace(GrayscaleBitmap, *b);
    // The result is cut and not rounded, and it goes into all three colour bytes.
    EXPECT_EQ(p[0], 28); // 255 × 0.11 = 28.05
    EXPECT_EQ(p[1], 28);
    p[0] = p[1] = p[2] = 255;
    // The three shares are cut one by one before they are added. White therefore gives 254,
    // although the weights add up to 1.
    InPlace(GrayscaleBitmap, *b);
    EXPECT_EQ(p[2], 254); // 76 + 150 + 28: never above 255
}

INSTANTIATE_TEST_SUITE_P(Formats, PixelRoutines,
                         ::testing::Values(TPixelFormat::pf24bit, TPixelFormat::pf32bit));

// A flip moves the fourth byte along with the colours, while the colour routines leave it as it
// is. In the counted picture the one at (0, 0) is 22. After the horizontal flip it must be the 78
// from (2, 0), after the vertical one the 96 from (0, 2).
TEST(PixelRoutineFrame, FourthByteStaysWithItsPixel) {
    for (Routine r : {Routine(GrayscaleBitmap), Routine(InvertBitmap), Routine(FlipBitmapHorizontal),
                      Routine(FlipBitmapVertical)}) {
        auto b = Counted(TPixelFormat::pf32bit, 3, 3);
        auto original = Counted(TPixelFormat::pf32bit, 3, 3);
        InPlace(r, *b);
        const bool flipsRows = r == Routine(FlipBitmapVertical);
        const bool flipsColumns = r == Routine(FlipBitmapHorizontal);
        EXPECT_EQ(Pixel(*b, 0, 0)[3], Pixel(*original, flipsColumns ? 2 : 0, flipsRows ? 2 : 0)[3]);
    }
    // BrightenBitmap takes an amount as well and so does not fit the Routine type of the loop. The
    // fourth byte at (1, 0) is 50, and brightening it along with the colours would make it 90.
    auto b = Counted(TPixelFormat::pf32bit, 2, 2);
    const uint8_t fourth = Pixel(*b, 1, 0)[3];
    BrightenBitmap(b.get(), {0, 0, 2, 2}, b.get(), {0, 0}, 40);
    EXPECT_EQ(Pixel(*b, 1, 0)[3], fourth);
}

TEST(PixelRoutineFrame, OtherFormatsAreCopiedUnchanged) {
    vcl::TBitmap source(4, 4);
    source.SetPixelFormat(TPixelFormat::pf8bit);
    source.Canvas()->Brush()->SetColor(vcl::clRed);
    source.Canvas()->FillRect({0, 0, 4, 4});
    // The target differs from the source in format and in size. Both must follow the source, or
    // pixel (3, 3) could not be read below.
    auto target = Counted(TPixelFormat::pf24bit, 2, 2);
    InvertBitmap(&source, {0, 0, 4, 4}, target.get(), {0, 0});
    EXPECT_EQ(target->PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(At(*target, 3, 3), vcl::clRed);
}

TEST(PixelRoutineFrame, RectanglesAreClippedToSourceAndTarget) {
    // A source rectangle past the source and a position past the target's edges: only the
    // overlap is written (ASan catches a stray row or column).
    auto source = Counted(TPixelFormat::pf24bit, 6, 6);
    auto target = Counted(TPixelFormat::pf32bit, 4, 3, 100);
    for (Routine r : {Routine(GrayscaleBitmap), Routine(InvertBitmap), Routine(FlipBitmapVertical),
                      Routine(FlipBitmapHorizontal)}) {
        // Both ways of leaving a bitmap are tried: a rectangle that starts before the source and
        // ends beyond it, then a negative target position, which cuts off the first three rows and
        // columns.
        r(source.get(), {-2, -1, 10, 9}, target.get(), {1, 1});
        r(source.get(), {0, 0, 6, 6}, target.get(), {-3, -3});
    }
    BrightenBitmap(source.get(), {2, 2, 9, 9}, target.get(), {2, 2}, 50);
    EXPECT_EQ(target->PixelFormat(), TPixelFormat::pf24bit); // took the source's format
    // Inverting the source's top-left 2 x 2 into (2, 1): the target's own pixels elsewhere stay.
    auto small = Counted(TPixelFormat::pf24bit, 3, 3, 9);
    // Noted before the call, because (0, 0) lies outside the part written and must keep this
    // value.
    const auto smallPixel = Pixel(*small, 0, 0);
    // In a 3 x 3 target only column 2 of rows 1 and 2 can be reached from (2, 1). The source's
    // first byte is 1, so its inverse there is 254, where the target had 88 before.
    InvertBitmap(source.get(), {0, 0, 6, 6}, small.get(), {2, 1});
    EXPECT_EQ(Pixel(*small, 0, 0), smallPixel);
    EXPECT_EQ(Pixel(*small, 2, 1)[0], 255 - Pixel(*source, 0, 0)[0]);
}

TEST(AlphaBlend, MixesBytesAndChecksFormats) {
    // Strength 0.5: 0 under 255 gives 255 + round(−127.5) = 127.
    vcl::TBitmap black(3, 2), white(3, 2);
    black.SetPixelFormat(TPixelFormat::pf24bit);
    white.SetPixelFormat(TPixelFormat::pf32bit); // another format: read through a 24-bit copy
    black.Canvas()->Brush()->SetColor(vcl::clBlack);
    black.Canvas()->FillRect({0, 0, 3, 2});
    white.Canvas()->Brush()->SetColor(vcl::clWhite);
    white.Canvas()->FillRect({0, 0, 3, 2});
    vcl::TBitmap target(2, 1); // smaller than the rectangle: clipped
    target.SetPixelFormat(TPixelFormat::pf24bit);
    AlphaBlendBitmaps(&black, &white, {0, 0, 3, 2}, {0, 0}, &target, 0.5f, {0, 0});
    EXPECT_EQ(Pixel(target, 1, 0), (std::vector<uint8_t>{127, 127, 127}));
    // The conversion happens in a copy: a source passed in another format must keep its own.
    EXPECT_EQ(white.PixelFormat(), TPixelFormat::pf32bit);

    vcl::TBitmap wrong(3, 2);
    wrong.SetPixelFormat(TPixelFormat::pf16bit);
    // Kept to show that a refused call writes nothing: the formats are checked before the first
    // pixel of the target changes.
    const auto untouched = AllBytes(target);
    try {
        AlphaBlendBitmaps(&black, &wrong, {0, 0, 3, 2}, {0, 0}, &target, 0.5f, {0, 0});
        FAIL();
    } catch (const EVeskWrongPixelFormat& e) {
        // The message names the bitmap at fault, so it differs with the argument that has the
        // wrong format. The same bitmap passed as the target must be refused too.
        EXPECT_STREQ(e.what(), "Wrong PixelFormat in Source 2 bitmap!");
    }
    EXPECT_THROW(AlphaBlendBitmaps(&black, &white, {0, 0, 3, 2}, {0, 0}, &wrong, 0.5f, {0, 0}),
                 EVeskWrongPixelFormat);
    EXPECT_EQ(AllBytes(target), untouched);
}

TEST(AlphaObject, BlendFillWithHalfStrengthAndWhiteBrush) {
    TVeskAlphaObject alpha;
    // The object is active only with a fill style set and a strength below 1. At full strength the
    // picture would hide the fill completely, so there is nothing to blend.
    EXPECT_FALSE(alpha.IsActive());
    alpha.FillObject()->SetStyle(sfBrush);
    alpha.FillObject()->Brush()->SetColor(vcl::clWhite);
    EXPECT_TRUE(alpha.IsActive());
    alpha.SetStrength(1.0f);
    EXPECT_FALSE(alpha.IsActive());
    alpha.SetStrength(0.5f);
    auto b = Counted(TPixelFormat::pf32bit, 4, 4);
    // The counted pixels are painted black, so that the expected value is the same everywhere:
    // half black and half white, 127 after rounding.
    b->Canvas()->Brush()->SetColor(vcl::clBlack);
    b->Canvas()->FillRect({0, 0, 4, 4});
    alpha.BlendFill(b.get());
    // BlendFill works in 24 bits and leaves the bitmap in that format, so a 32-bit bitmap loses
    // its fourth byte here.
    EXPECT_EQ(b->PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Pixel(*b, 3, 3), (std::vector<uint8_t>{127, 127, 127}));
    EXPECT_EQ(alpha.GetSummaryText(), "{Enabled (brush), strength: 0.500}");
}

TEST(AlphaObject, StrengthIsWrittenOnlyWhenNotTheDefault) {
    for (float strength : {0.6f, 0.61f}) {
        TVeskAlphaObject alpha;
        alpha.SetStrength(strength);
        vcl::TMemoryStream stream;
        vcl::TWriter writer(stream);
        writer.WriteProperties(&alpha);
        const auto& bytes = stream.Bytes();
        // Looks for the property's name among the raw bytes. The end is moved back by one to leave
        // out the literal's terminator, which need not follow the name in the stream.
        const bool written = std::search(bytes.begin(), bytes.end(), std::begin("Strength"),
                                         std::end("Strength") - 1) != bytes.end();
        EXPECT_EQ(written, strength != 0.6f);
        TVeskAlphaObject back;
        // A start value other than the default tells the two cases apart. With 0.6 nothing is
        // written, so reading leaves the 0.2 alone; with 0.61 the written value replaces it.
        back.SetStrength(0.2f);
        widgets::testing::CopyThroughStream(alpha, back);
        EXPECT_FLOAT_EQ(back.Strength(), strength == 0.6f ? 0.2f : strength);
    }
}

// Rests on LibraryTest because one of the tests needs the global container and its bitmap list.
class AlphaObjectList : public widgets::testing::LibraryTest {
protected:
    // A list of one 6 x 4 red picture.
    void AddPicture(TVeskBitmapList& List) {
        vcl::TBitmap red(6, 4);
        red.Canvas()->Brush()->SetColor(vcl::clRed);
        red.Canvas()->FillRect({0, 0, 6, 4});
        List.GetItem(List.Add(nullptr))->SetBitmap(&red);
    }
};

TEST_F(AlphaObjectList, PictureFollowsTheIndexesAndTheList) {
    // Held by a plain pointer because the test frees the list itself, halfway through, to see what
    // its users do.
    auto* list = new TVeskBitmapList(nullptr);
    AddPicture(*list);
    TVeskAlphaObject alpha;
    alpha.FillObject()->SetStyle(sfBitmapList);
    alpha.SetImageList(list);
    EXPECT_EQ(alpha.FillObject()->ListBitmap()->Width(), 6);
    // An index without an entry is not an error: the picture becomes empty, and the fill then
    // reports that it painted nothing.
    alpha.SetImageByIndex(1, 1); // no such entry
    EXPECT_TRUE(alpha.FillObject()->ListBitmap()->Empty());
    vcl::TBitmap sheet(8, 8);
    alpha.FillObject()->SetOptions(0);
    EXPECT_FALSE(alpha.FillObject()->PaintFill(sheet.Canvas(), {0, 0, 8, 8}, vcl::clWhite));

    // A copy hears the list as the original does, and both let go when it is freed.
    alpha.SetImageByIndex(1, 0);
    TVeskAlphaObject copy;
    copy.Assign(&alpha);
    EXPECT_EQ(copy.ImageList(), list);
    int changes = 0;
    // Attached after Assign, so the changes made by the copying itself are not counted.
    copy.OnChange = [&](vcl::TObject*) { ++changes; };
    list->Change();
    EXPECT_EQ(changes, 1);
    // Freeing the list must clear the pointer in both objects, or they would go on using a deleted
    // list. The copy also drops its picture and reports the loss once, which brings the count from
    // 1 to 2.
    delete list;
    EXPECT_EQ(copy.ImageList(), nullptr);
    EXPECT_EQ(alpha.ImageList(), nullptr);
    EXPECT_TRUE(copy.FillObject()->ListBitmap()->Empty());
    EXPECT_EQ(changes, 2);
}

TEST_F(AlphaObjectList, GlobalListTravelsAsItsTag) {
    TVeskAlphaObject alpha;
    alpha.SetImageList(GlobalContainer()->BitmapList());
    alpha.SetImageByIndex(0, 3);
    TVeskAlphaObject back;
    widgets::testing::CopyThroughStream(alpha, back);
    // The very same list must come back, not a copy of its contents, so the pointers are compared.
    EXPECT_EQ(back.ImageList(), GlobalContainer()->BitmapList());
    EXPECT_EQ(back.ImageIndex(), 3);
}

TEST(BitmapEffectObject, NewObjectChangesNothing) {
    TVeskBitmapEffectObject fx;
    EXPECT_FALSE(fx.IsActive());
    EXPECT_EQ(fx.GetSummaryText(), "{Disabled}");
    auto b = Counted(TPixelFormat::pf24bit, 4, 4);
    const auto before = AllBytes(*b);
    fx.Apply(b.get());
    EXPECT_EQ(AllBytes(*b), before);
}

TEST(BitmapEffectObject, SummaryListsTheActiveSettingsInOrder) {
    TVeskBitmapEffectObject fx;
    // The horizontal flip is set before the vertical one, yet FV comes first in the second
    // summary: the order is fixed and does not follow the calls.
    fx.SetByIndex(TVeskBitmapEffectObject::fxFlipHorizontal, true);
    fx.SetByIndex(TVeskBitmapEffectObject::fxInvert, true);
    fx.SetBrightness(10);
    EXPECT_EQ(fx.GetSummaryText(), "{FH,INV,B}");
    // A fill style is enough to bring alpha into the list, since the default strength of 0.6 is
    // below 1.
    fx.AlphaBlend()->FillObject()->SetStyle(sfGradient);
    fx.SetByIndex(TVeskBitmapEffectObject::fxFlipVertical, true);
    EXPECT_EQ(fx.GetSummaryText(), "{alpha,FV,FH,INV,B}");
}

TEST(BitmapEffectObject, BufferedResultIsReusedUntilSomethingChanges) {
    TVeskBitmapEffectObject fx;
    fx.SetByIndex(TVeskBitmapEffectObject::fxBuffered, true);
    ASSERT_NE(fx.Buffer(), nullptr);
    // Switching the buffer on creates it, but it holds no result until the first Apply.
    EXPECT_FALSE(fx.BufferValid());
    fx.SetByIndex(TVeskBitmapEffectObject::fxInvert, true);

    auto first = Counted(TPixelFormat::pf24bit, 4, 3, 1);
    fx.Apply(first.get());
    EXPECT_TRUE(fx.BufferValid());
    const auto firstResult = AllBytes(*first);

    // Another picture now only receives the buffer.
    auto second = Counted(TPixelFormat::pf24bit, 4, 3, 50);
    // The picture passed in is not compared with the earlier one, so its own pixels are simply
    // replaced by the stored result. A caller that has a new picture must call InvalidateBuffer
    // first.
    fx.Apply(second.get());
    EXPECT_EQ(AllBytes(*second), firstResult);

    // A change, deep in the alpha object too, makes the next call process again.
    fx.AlphaBlend()->SetStrength(0.3f);
    // The strength belongs to an alpha object without a fill, which is not even active, but its
    // change still reaches the owner and makes the buffer invalid.
    EXPECT_FALSE(fx.BufferValid());
    fx.SetByIndex(TVeskBitmapEffectObject::fxGrayScale, true);
    auto third = Counted(TPixelFormat::pf24bit, 4, 3, 50);
    fx.Apply(third.get());
    EXPECT_NE(AllBytes(*third), firstResult);
    // Equal blue and green bytes show that the new gray setting was really applied; inverting a
    // gray pixel keeps it gray.
    EXPECT_EQ(Pixel(*third, 0, 0)[0], Pixel(*third, 0, 0)[1]);

    fx.InvalidateBuffer();
    EXPECT_FALSE(fx.BufferValid());
    // Switching buffering off also gives up the buffer itself.
    fx.SetByIndex(TVeskBitmapEffectObject::fxBuffered, false);
    EXPECT_EQ(fx.Buffer(), nullptr);
}

TEST(BitmapEffectObject, ApplyRectWorksOnTheCopiedPart) {
    TVeskBitmapEffectObject fx;
    fx.SetByIndex(TVeskBitmapEffectObject::fxFlipHorizontal, true);
    fx.AlphaBlend()->FillObject()->SetStyle(sfBrush);
    fx.AlphaBlend()->FillObject()->Brush()->SetColor(vcl::clWhite);
    fx.AlphaBlend()->SetStrength(1.0f); // the blend runs but keeps the picture
    auto source = Counted(TPixelFormat::pf24bit, 8, 8);
    vcl::TBitmap target(3, 2);
    target.SetPixelFormat(TPixelFormat::pf24bit);
    fx.ApplyRect(source.get(), {2, 4, 5, 6}, &target, {0, 0, 3, 2});
    // The part copied spans columns 2 to 4 and rows 4 and 5, and the flip turns round inside it.
    // Target column 0 thus shows source column 4, and column 2 shows column 2. A flip of the whole
    // source would bring in other columns.
    EXPECT_EQ(Pixel(target, 0, 1), Pixel(*source, 4, 5));
    EXPECT_EQ(Pixel(target, 2, 0), Pixel(*source, 2, 4));
}

TEST(BitmapEffectObject, AssignAndStreamKeepTheSettings) {
    TVeskBitmapEffectObject source;
    source.SetByIndex(TVeskBitmapEffectObject::fxFlipVertical, true);
    source.SetByIndex(TVeskBitmapEffectObject::fxGrayScale, true);
    source.SetByIndex(TVeskBitmapEffectObject::fxBuffered, true);
    source.SetByIndex(TVeskBitmapEffectObject::fxMonochrome, true);
    source.SetBrightness(-40);
    source.AlphaBlend()->SetStrength(0.25f);
    source.AlphaBlend()->FillObject()->SetStyle(sfBrush);

    // Run on both copies, so that Assign and the stream are held to the same list. The buffer must
    // exist in the copy as well, because Buffered alone would not show that it was created.
    auto check = [](TVeskBitmapEffectObject& copy, bool monochrome) {
        EXPECT_TRUE(copy.FlipVertical());
        EXPECT_FALSE(copy.FlipHorizontal());
        EXPECT_TRUE(copy.GrayScale());
        EXPECT_TRUE(copy.Buffered());
        EXPECT_NE(copy.Buffer(), nullptr);
        EXPECT_EQ(copy.Monochrome(), monochrome);
        EXPECT_EQ(copy.Brightness(), -40);
        EXPECT_FLOAT_EQ(copy.AlphaBlend()->Strength(), 0.25f);
        EXPECT_EQ(copy.AlphaBlend()->FillObject()->Style(), sfBrush);
    };
    TVeskBitmapEffectObject assigned;
    assigned.Assign(&source);
    // Monochrome is on in the source but expected off in both copies: neither Assign nor the
    // stream carries it, unlike the other settings made here.
    check(assigned, false);
    TVeskBitmapEffectObject streamed;
    widgets::testing::CopyThroughStream(source, streamed);
    check(streamed, false);
}

} // namespace
