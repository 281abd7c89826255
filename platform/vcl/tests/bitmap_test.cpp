/*
 * Checks that bitmaps and JPEG pictures survive loading, saving, conversion, masking and copying.
 * In most tests a picture or a hand-built file goes into a memory stream, a fresh object loads it,
 * and its pixels are compared through the canvas. Two builders lay out small BMP files byte by
 * byte and a third has libjpeg write a JPEG, so the loaders also meet data that the classes under
 * test did not write. Each test makes its own bitmaps and streams.
 */
#include "graphics_fixtures.h"

#include "vcl/bitmap.h"
#include "vcl/jpeg.h"
#include "vcl/streams.h"

#include "os/resources.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdio>
#include <jpeglib.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// Four quadrants in colours every depth can hold (monochrome gets black and white).
void PaintQuadrants(TBitmap& b, bool mono) {
    TCanvas& c = *b.Canvas();
    // For monochrome the last two entries repeat the first two, which gives a black left half and
    // a white right half.
    const TColor colours[4] = {clBlack, clWhite, mono ? clBlack : clRed, mono ? clWhite : clBlue};
    for (int i = 0; i < 4; ++i) {
        c.Brush()->SetColor(colours[i]);
        // i % 2 picks the column and i / 2 the row: i = 3 gives the 5x4 block at (5, 4). The four
        // blocks cover exactly the 10x8 bitmap of the caller.
        c.FillRect(Bounds((i % 2) * 5, (i / 2) * 4, 5, 4));
    }
}

TEST(Bitmap, BmpRoundTripKeepsDepthAndPixelsAtEveryFormat) {
    const TPixelFormat formats[] = {TPixelFormat::pf1bit,  TPixelFormat::pf4bit,  TPixelFormat::pf8bit,
                                    TPixelFormat::pf15bit, TPixelFormat::pf16bit, TPixelFormat::pf24bit,
                                    TPixelFormat::pf32bit};
    for (TPixelFormat format : formats) {
        SCOPED_TRACE(static_cast<int>(format));
        TBitmap b;
        b.SetPixelFormat(format);
        // BMP rows are padded to a multiple of four bytes. Ten pixels take 2 bytes at 1 bit,
        // padded to 4, and 30 bytes at 24 bits, padded to 32, so a reader that ignored the padding
        // would shift the rows after the first.
        b.SetSize(10, 8); // odd widths exercise the row padding
        PaintQuadrants(b, format == TPixelFormat::pf1bit);
        TMemoryStream stream;
        b.SaveToStream(stream);
        // Saving leaves the position behind the data, so the stream has to be rewound before it is
        // read.
        stream.SetPosition(0);
        TBitmap back;
        back.LoadFromStream(stream);
        EXPECT_EQ(back.PixelFormat(), format);
        ASSERT_EQ(back.Width(), 10);
        ASSERT_EQ(back.Height(), 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(back.Canvas()->Pixels(x, y), b.Canvas()->Pixels(x, y)) << x << "," << y;
        // A fixed colour is checked too, since two equally blank bitmaps would pass the comparison
        // above.
        EXPECT_EQ(back.Canvas()->Pixels(7, 6), format == TPixelFormat::pf1bit ? clWhite : clBlue);
    }
}

// The file has 70 bytes: 14 of file header, 40 of info header, 8 of palette and 8 of rows. Numbers
// are little-endian. The height at offset 22 is -2, and its sign says that the top row comes
// first. Palette entries are stored as blue, green, red and a spare byte. Bits count from the
// highest down: 0xA0 starts 1, 0, 1, which is green, red, green, and 0x40 starts 0, 1, 0. The
// damage test changes bytes by these offsets.
std::vector<uint8_t> TopDownTwoColourBmp() {
    // 3x2 pixels, 1 bit, top-down, two palette entries: red and green.
    std::vector<uint8_t> b = {'B',
                              'M',
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              62,
                              0,
                              0,
                              0,
                              40,
                              0,
                              0,
                              0,
                              3,
                              0,
                              0,
                              0,
                              0xFE,
                              0xFF,
                              0xFF,
                              0xFF,
                              1,
                              0,
                              1,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              2,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              /* palette */ 0,
                              0,
                              255,
                              0,
                              0,
                              255,
                              0,
                              0,
                              /* rows */ 0xA0,
                              0,
                              0,
                              0,
                              0x40,
                              0,
                              0,
                              0};
    return b;
}

// Taken as bottom-up, row 0 would come from 0x40 and pixel (0, 0) would be red. With a black and
// white palette in place of the stored one, each colour check would fail.
TEST(Bitmap, ReadsTopDownPicturesWithTheirOwnPalette) {
    const std::vector<uint8_t> data = TopDownTwoColourBmp();
    TMemoryStream stream;
    Fill(stream, data);
    TBitmap b;
    b.LoadFromStream(stream);
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clLime);
    EXPECT_EQ(b.Canvas()->Pixels(1, 0), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clLime);
}

// A bottom-up run-length BMP: header, a palette of three colours, then the runs.
std::vector<uint8_t> RleBmp(int bits, int width, int height, std::vector<uint8_t> runs) {
    // These 34 bytes end with the compression field, 1 for 8-bit runs and 2 for 4-bit ones. Width
    // and height get one byte each and must stay below 256. The data offset 66 is 54 bytes of
    // headers plus three palette entries of four.
    std::vector<uint8_t> b = {'B',
                              'M',
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              66,
                              0,
                              0,
                              0,
                              40,
                              0,
                              0,
                              0,
                              static_cast<uint8_t>(width),
                              0,
                              0,
                              0,
                              static_cast<uint8_t>(height),
                              0,
                              0,
                              0,
                              1,
                              0,
                              static_cast<uint8_t>(bits),
                              0,
                              static_cast<uint8_t>(bits == 8 ? 1 : 2),
                              0,
                              0,
                              0};
    b.resize(46, 0);
    // The count must be given, because zero would mean a full palette of 256 or 16 entries and the
    // runs would be read as colours.
    b.insert(b.end(), {3, 0, 0, 0, 0, 0, 0, 0});         // three colours used
    b.insert(b.end(), {255, 255, 255, 0, 0, 0, 255, 0}); // white, red
    b.insert(b.end(), {255, 0, 0, 0});                   // blue
    b.insert(b.end(), runs.begin(), runs.end());
    return b;
}

// A non-zero count repeats the value after it. A zero count is an escape: 0 ends the row, 1 ends
// the picture, 2 skips by the dx and dy that follow, and 3 or more announces that many literal
// pixels, padded to an even number of bytes.
TEST(Bitmap, ReadsRunLengthEncodedPictures) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<std::vector<TColor>> rows; // top row first
    };
    // In the first case {4, 1} makes the bottom row red and {0, 0} moves up. {0, 3, 0, 1, 0, 0}
    // gives white, red, white and a padding byte, and {1, 1} adds the last red. In the last case
    // {0, 2, 2, 0} moves two columns right, and the skipped pixels show index 0, white.
    const Case cases[] = {
        {"8 bits: a run, a line end, literal pixels with padding, a run",
         RleBmp(8, 4, 2, {4, 1, 0, 0, 0, 3, 0, 1, 0, 0, 1, 1, 0, 1}),
         {{clWhite, clRed, clWhite, clRed}, {clRed, clRed, clRed, clRed}}},
        {"4 bits: alternating nibbles", RleBmp(4, 4, 1, {4, 0x12, 0, 1}), {{clRed, clBlue, clRed, clBlue}}},
        {"a skip leaves the first colour",
         RleBmp(8, 4, 1, {0, 2, 2, 0, 2, 2, 0, 1}),
         {{clWhite, clWhite, clBlue, clBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        Fill(stream, c.file);
        TBitmap b;
        b.LoadFromStream(stream);
        for (size_t y = 0; y < c.rows.size(); ++y)
            for (size_t x = 0; x < c.rows[y].size(); ++x)
                EXPECT_EQ(b.Canvas()->Pixels(static_cast<int>(x), static_cast<int>(y)), c.rows[y][x])
                    << x << "," << y;
    }
    // In a picture of 2x1 these are a run of five, four literal pixels with only two bytes behind
    // them, and a full row without an end mark.
    for (const auto& broken :
         {RleBmp(8, 2, 1, {5, 1, 0, 1}), RleBmp(8, 2, 1, {0, 4, 1, 1}), RleBmp(8, 2, 1, {2, 1})}) {
        TMemoryStream stream;
        Fill(stream, broken);
        TBitmap b;
        EXPECT_THROW(b.LoadFromStream(stream), EInvalidGraphic) << "runs past the row, the data or the end";
    }
}

TEST(Bitmap, DamagedPicturesRaiseInvalidGraphic) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each case spoils one thing in a file that loads in the top-down test. Offset 18 is the
    // width, 30 the compression and 46 the number of colours, where 9 is more than the two that
    // one bit can tell apart. Cutting 5 of the 70 bytes ends the data inside the first row.
    const Case cases[] = {
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"truncated rows", [](std::vector<uint8_t>& b) { b.resize(b.size() - 5); }},
        {"zero width", [](std::vector<uint8_t>& b) { b[18] = 0; }},
        {"run-length compression", [](std::vector<uint8_t>& b) { b[30] = 1; }},
        {"palette larger than the depth", [](std::vector<uint8_t>& b) { b[46] = 9; }},
        {"header only", [](std::vector<uint8_t>& b) { b.resize(20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data = TopDownTwoColourBmp();
        c.damage(data);
        TMemoryStream stream;
        Fill(stream, data);
        TBitmap b;
        EXPECT_THROW(b.LoadFromStream(stream), EInvalidGraphic);
    }
}

// Pixel 1 starts at byte 3 with three bytes a pixel and at byte 4 with four. The row is fetched
// again after the format change, as the old pointer belongs to the earlier layout.
TEST(Bitmap, ScanLinesHoldTheOriginalByteOrder) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf24bit);
    b.SetSize(2, 2);
    b.Canvas()->SetPixel(1, 1, static_cast<TColor>(RGB(10, 20, 30)));
    const uint8_t* row = b.ScanLine(1);
    EXPECT_EQ(row[3], 30); // blue first
    EXPECT_EQ(row[4], 20);
    EXPECT_EQ(row[5], 10);
    b.SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(b.ScanLine(1)[4], 30);
    EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);
}

TEST(Bitmap, MonochromeAndMaskFollowTheBackgroundRule) {
    TBitmap b;
    WhiteBitmap(b, 4, 1);
    b.Canvas()->SetPixel(0, 0, clBlack);
    b.Canvas()->SetPixel(1, 0, clRed);
    TBitmap mono;
    mono.Assign(&b);
    // Conversion turns pixels of the brush colour white and the others black, whatever their
    // brightness, so the brush must be set first. With a black brush even the white pixels come
    // out black.
    mono.Canvas()->Brush()->SetColor(clBlack);
    mono.SetMonochrome(true);
    EXPECT_EQ(mono.Canvas()->Pixels(0, 0), clWhite) << "the brush colour becomes white";
    EXPECT_EQ(mono.Canvas()->Pixels(1, 0), clBlack);
    EXPECT_EQ(mono.Canvas()->Pixels(2, 0), clBlack);

    // Mask takes the background colour as its argument and converts b itself, which still has its
    // colours because the steps above worked on a copy.
    b.Mask(clRed);
    EXPECT_TRUE(b.Monochrome());
    EXPECT_EQ(b.Canvas()->Pixels(1, 0), clWhite);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(b.Canvas()->Pixels(3, 0), clBlack);
}

TEST(Bitmap, TransparentDrawingSkipsTheTransparentColour) {
    TBitmap sprite;
    WhiteBitmap(sprite, 4, 4);
    sprite.Canvas()->Brush()->SetColor(clFuchsia);
    sprite.Canvas()->FillRect({0, 0, 4, 4});
    sprite.Canvas()->SetPixel(1, 1, clBlue);
    EXPECT_EQ(sprite.TransparentMode(), TTransparentMode::tmAuto);
    EXPECT_EQ(sprite.TransparentColor(), clFuchsia) << "bottom-left pixel";
    sprite.SetTransparent(true);

    TBitmap target;
    WhiteBitmap(target, 8, 8);
    target.Canvas()->Draw(2, 2, &sprite);
    EXPECT_EQ(CountPixels(target, clBlue), 1);
    EXPECT_EQ(target.Canvas()->Pixels(3, 3), clBlue);
    EXPECT_EQ(CountPixels(target, clFuchsia), 0);

    // Naming a colour switches to the fixed mode, so blue is now skipped and fuchsia drawn. The
    // stretched sprite covers 8 * 8 = 64 pixels, and its one blue pixel accounts for 4 of them.
    sprite.SetTransparentColor(clBlue);
    EXPECT_EQ(sprite.TransparentMode(), TTransparentMode::tmFixed);
    target.Canvas()->StretchDraw({0, 0, 8, 8}, &sprite);
    EXPECT_EQ(CountPixels(target, clFuchsia), 60) << "a 2x stretch leaves out the 2x2 blue pixels";
}

// Plain copies, stretched or not, give the pixels the painter's nearest-pixel drawing gives:
// every pixel of the source a colour of its own, enlarged, reduced and copied one to one,
// without a clip, and clipped to two rectangles, one reaching past the surface; within a
// format and between formats.
TEST(Bitmap, PlainCopiesTakeThePaintersNearestPixels) {
    const std::pair<TPixelFormat, TPixelFormat> formats[] = {
        {TPixelFormat::pf16bit, TPixelFormat::pf16bit}, {TPixelFormat::pf24bit, TPixelFormat::pf24bit},
        {TPixelFormat::pf32bit, TPixelFormat::pf32bit}, {TPixelFormat::pf24bit, TPixelFormat::pf32bit},
        {TPixelFormat::pf32bit, TPixelFormat::pf24bit}, {TPixelFormat::pf16bit, TPixelFormat::pf32bit}};
    // From the 13x9 source these make a one-to-one copy, an enlargement to 27x19, a reduction to
    // 5x5, a stretch in width with a squeeze in height, and 39x21, exactly three times the width.
    const TRect targets[] = {{1, 2, 14, 11}, {0, 0, 27, 19}, {3, 1, 8, 6}, {0, 0, 40, 7}, {2, 3, 41, 24}};
    for (const auto& [from, to] : formats) {
        TBitmap source;
        source.SetPixelFormat(from);
        source.SetSize(13, 9);
        // Red grows by 19 a column and green by 27 a row. Both exceed 8, the step of a five-bit
        // channel, so neighbours stay distinct at 16 bits and a wrongly picked pixel shows.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x)
                source.Canvas()->SetPixel(x, y,
                                          TColor(x * 19 | (y * 27) << 8 | ((x * 9 + y * 5) & 0xFF) << 16));
        const std::optional<QRegion> clips[] = {std::nullopt,
                                                QRegion(4, 0, 9, 30).united(QRegion(20, 5, 40, 6))};
        for (const TRect& target : targets)
            for (const std::optional<QRegion>& clip : clips) {
                SCOPED_TRACE(std::to_string(static_cast<int>(from)) + " to " +
                             std::to_string(static_cast<int>(to)) + ": " + std::to_string(target.Width()) +
                             "x" + std::to_string(target.Height()) + (clip ? " clipped" : ""));
                TBitmap copied;
                copied.SetPixelFormat(to);
                copied.SetSize(44, 24);
                copied.Canvas()->SetClipRegion(clip);
                // A deep copy taken before CopyRect, so pixels outside the target or the clip
                // start out equal on both sides.
                QImage expected = copied.Canvas()->Surface()->copy();
                {
                    // The block ends the painter before the images are compared. Source
                    // composition replaces pixels instead of blending them, as a plain copy does.
                    QPainter painter(&expected);
                    if (clip)
                        painter.setClipRegion(*clip);
                    painter.setCompositionMode(QPainter::CompositionMode_Source);
                    painter.drawImage(QRect(target.Left, target.Top, target.Width(), target.Height()),
                                      *source.Canvas()->Surface());
                }
                copied.Canvas()->CopyRect(target, source.Canvas(), TRect{0, 0, 13, 9});
                EXPECT_TRUE(*copied.Canvas()->Surface() == expected);
            }
    }
}

TEST(Bitmap, ResizingKeepsPixelsAndFillsNewOnesWithTheBrush) {
    TBitmap b;
    WhiteBitmap(b, 2, 2);
    b.Canvas()->SetPixel(1, 1, clRed);
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    // The brush must have its colour before SetSize, which uses it for the five pixels that 3x3
    // has more than 2x2.
    b.Canvas()->Brush()->SetColor(clGreen);
    b.SetSize(3, 3);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(2, 2), clGreen);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clWhite);
    EXPECT_GE(changes, 1);
}

TEST(Bitmap, ResourcesLoadByNameAndMissingOnesAreReported) {
    TBitmap source;
    WhiteBitmap(source, 3, 3);
    TMemoryStream data;
    source.SaveToStream(data);
    // Registered in capitals and loaded in mixed case, so the lookup has to ignore case.
    os::RegisterResource("TESTGLYPH", data.Bytes());
    TBitmap b;
    b.LoadFromResourceName("TestGlyph");
    EXPECT_EQ(b.Width(), 3);
    EXPECT_THROW(b.LoadFromResourceName("NOPE"), EResNotFound);
}

// Writes a 16x8 JPEG (left half red, right half blue) with libjpeg itself.
std::vector<uint8_t> EncodeTestJpeg() {
    // libjpeg needs this order: the error manager before the object is created, the colour space
    // before jpeg_set_defaults, which works from it, and the quality afterwards, because the
    // defaults would overwrite it.
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself. Pointer and size are final only after
    // jpeg_finish_compress, and the caller must free the memory.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(16 * 3);
    for (int x = 0; x < 16; ++x) {
        row[3 * x] = x < 8 ? 255 : 0;
        row[3 * x + 2] = x < 8 ? 0 : 255;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

TEST(Jpeg, DecodesAFileWrittenByLibjpegAndRejectsGarbage) {
    const std::vector<uint8_t> data = EncodeTestJpeg();
    TMemoryStream stream;
    Fill(stream, data);
    TJPEGImage jpeg;
    jpeg.LoadFromStream(stream);
    ASSERT_EQ(jpeg.Width(), 16);
    ASSERT_EQ(jpeg.Height(), 8);
    // Columns 2 and 13 lie well away from the edge at column 8, where lossy coding may mix the two
    // colours.
    const COLORREF left = static_cast<COLORREF>(jpeg.Bitmap().Canvas()->Pixels(2, 4));
    const COLORREF right = static_cast<COLORREF>(jpeg.Bitmap().Canvas()->Pixels(13, 4));
    // Lossy: allow a small error per channel.
    EXPECT_GT(GetRValue(left), 230);
    EXPECT_LT(GetBValue(left), 25);
    EXPECT_GT(GetBValue(right), 230);
    EXPECT_LT(GetRValue(right), 25);

    TBitmap asBitmap;
    asBitmap.Assign(&jpeg);
    EXPECT_EQ(asBitmap.Width(), 16);

    // Forty bytes keep a genuine JPEG opening but stop before the picture data. The failure must
    // arrive as an exception, whereas libjpeg's standard error handler would end the process.
    std::vector<uint8_t> broken(data.begin(), data.begin() + 40);
    TMemoryStream bad;
    Fill(bad, broken);
    TJPEGImage garbage;
    EXPECT_THROW(garbage.LoadFromStream(bad), EInvalidGraphic);
}

TEST(Jpeg, EncodesWhatItDecodes) {
    TJPEGImage jpeg;
    WhiteBitmap(jpeg.Bitmap(), 8, 8);
    TMemoryStream stream;
    jpeg.SaveToStream(stream);
    stream.SetPosition(0);
    TJPEGImage back;
    back.LoadFromStream(stream);
    EXPECT_EQ(back.Width(), 8);
    EXPECT_GT(GetRValue(static_cast<COLORREF>(back.Bitmap().Canvas()->Pixels(4, 4))), 245);
}

} // namespace
