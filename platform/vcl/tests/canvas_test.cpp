/*
 * Checks colours, fonts, canvas drawing and icons by painting on small bitmaps and reading the
 * pixels back. Most drawing tests start from a white bitmap, set pen, brush or font, draw, and
 * then look at single pixels, at the number of pixels of a colour, or at the rectangle that
 * encloses the ink. Pen, brush and font keep their state between calls, so the order of the
 * setters matters and later steps in a test build on earlier ones.
 */
#include "graphics_fixtures.h"

#include "vcl/bitmap.h"
#include "vcl/canvas.h"
#include "vcl/filer.h"
#include "vcl/gdi.h"
#include "vcl/icon.h"
#include "vcl/streams.h"

#include <QBuffer>

#include <algorithm>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

TEST(Colors, SystemColoursResolveAndNamesRoundTrip) {
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
    // A resolved colour has red in the lowest byte, so pure red is 0x0000FF.
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
    EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFFu);
    for (TColor c : {clRed, clBtnFace, clNone, static_cast<TColor>(0x00123456)}) {
        SCOPED_TRACE(ColorToString(c));
        EXPECT_EQ(StringToColor(ColorToString(c)), c);
    }
    // A colour without a name is written as a dollar sign and eight hex digits, which
    // StringToColor reads back.
    EXPECT_EQ(ColorToString(0x00123456), "$00123456");
    EXPECT_THROW(StringToColor("clPink"), EConvertError);
}

TEST(Fonts, SizeAndHeightAgreeAndFacesMapToInstalledOnes) {
    TFont f;
    f.SetSize(12);
    // Size is in points and height in pixels: 12 * 96 / 72 = 16 at 96 pixels an inch. The minus
    // sign marks the height of the characters without the extra space of the line.
    EXPECT_EQ(f.Height(), -16);
    EXPECT_EQ(f.Size(), 12);
    EXPECT_EQ(f.QtFont().pixelSize(), 16);
    f.SetName("Arial");
    EXPECT_EQ(f.QtFont().family(), "Liberation Sans");
    // A face installed nowhere falls back to the installed sans face.
    f.SetName("Nowhere Grotesque");
    EXPECT_EQ(f.QtFont().family(), kFallbackFace);
    EXPECT_FALSE(IsTrueTypeFace("MS Sans Serif"));
    EXPECT_TRUE(IsTrueTypeFace("Arial"));
}

TEST(Fonts, TextWithoutAntialiasingLooksTheSameAtSixteenBits) {
    // Pixels of "Check!" in bold 40-pixel yellow without anti-aliasing, by pixel format.
    const auto paint = [](TPixelFormat format) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.Canvas()->Brush()->SetColor(clBlack);
        bitmap.SetSize(160, 50);
        bitmap.Canvas()->FillRect({0, 0, 160, 50});
        TFont* font = bitmap.Canvas()->Font();
        font->SetName("Arial");
        font->SetHeight(-40);
        font->SetStyle({TFontStyle::fsBold});
        font->SetQuality(TFontQuality::fqNonAntialiased);
        // Yellow and black have only channels of 0 or 255, which 16 bits can hold, so the two
        // pictures can be compared exactly.
        font->SetColor(clYellow);
        bitmap.Canvas()->TextOut(2, 2, "Check!");
        std::vector<TColor> pixels;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 160; ++x)
                pixels.push_back(bitmap.Canvas()->Pixels(x, y));
        return pixels;
    };
    const std::vector<TColor> deep = paint(TPixelFormat::pf32bit);
    // Makes sure that text was drawn at all, since two empty pictures would also be equal.
    EXPECT_GT(std::count(deep.begin(), deep.end(), clYellow), 300);
    EXPECT_EQ(paint(TPixelFormat::pf16bit), deep);
}

TEST(Fonts, TextMetricsDescribeTheCanvasFont) {
    TImageCanvas canvas;
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetHeight(-20);
    TTextMetric small;
    ASSERT_TRUE(GetTextMetrics(&canvas, small));
    // The cell height is made up of the parts above and below the base line. It may exceed the 20
    // pixels asked for, because a negative height leaves the extra line space out.
    EXPECT_EQ(small.tmAscent + small.tmDescent, small.tmHeight);
    EXPECT_GE(small.tmHeight, 20);
    EXPECT_GT(small.tmAveCharWidth, 0);
    canvas.Font()->SetStyle({TFontStyle::fsBold});
    canvas.Font()->SetHeight(-40);
    TTextMetric large;
    GetTextMetrics(&canvas, large);
    EXPECT_GT(large.tmHeight, small.tmHeight);
    EXPECT_EQ(large.tmWeight, 700);
}

TEST(Fonts, StreamAsPropertiesAndSignalChanges) {
    TFont f;
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetName("Arial");
    f.SetColor(clBtnText);
    f.SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
    f.SetColor(clBtnText);
    // Name, colour and style each signal once. The second SetColor sets the value already there
    // and must stay silent.
    EXPECT_EQ(changes, 3);

    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteProperties(&f);
    // The caller writes the end mark itself, after the properties and before the stream is rewound
    // for the reader.
    writer.WriteListEnd();
    stream.SetPosition(0);
    TFont back;
    TReader reader(stream);
    reader.ReadProperties(&back);
    EXPECT_EQ(back.Name(), "Arial");
    EXPECT_EQ(back.Color(), clBtnText);
    EXPECT_EQ(back.Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
    EXPECT_EQ(back.Height(), f.Height());
}

TEST(Canvas, FillRectExcludesRightAndBottomAndHonoursClipAndClearBrush) {
    TBitmap b;
    WhiteBitmap(b, 10, 10);
    TCanvas& c = *b.Canvas();
    c.Brush()->SetColor(clRed);
    c.FillRect({2, 2, 5, 4});
    EXPECT_EQ(InkBounds(b), (TRect{2, 2, 5, 4}));
    // Columns 2 to 4 and rows 2 to 3 are filled, 3 * 2 = 6 pixels.
    EXPECT_EQ(CountPixels(b, clRed), 6);

    HRGN clip = CreateRectRgn(0, 0, 3, 10);
    SelectClipRgn(&c, clip);
    // The region can be deleted at once because selecting it takes a copy. The fill below still
    // stops at column 3 and colours 3 of its 10 pixels.
    DeleteObject(clip);
    c.Brush()->SetColor(clBlue);
    c.FillRect({0, 6, 10, 7});
    SelectClipRgn(&c, nullptr);
    EXPECT_EQ(CountPixels(b, clBlue), 3);

    c.Brush()->SetStyle(TBrushStyle::bsClear);
    c.FillRect({0, 0, 10, 10});
    EXPECT_EQ(CountPixels(b, clRed), 6);
}

TEST(Canvas, LinesLeaveOutTheirEndPointAndXorTwiceRestores) {
    TBitmap b;
    WhiteBitmap(b, 10, 10);
    TCanvas& c = *b.Canvas();
    c.Pen()->SetColor(clBlack);
    c.MoveTo(1, 1);
    c.LineTo(6, 1);
    // The line covers x = 1 to 5 and leaves out 6. InkBounds gives right and bottom edges that lie
    // one past the last inked pixel.
    EXPECT_EQ(InkBounds(b), (TRect{1, 1, 6, 2}));
    // White is 0xFFFFFF, so an XOR with it inverts the white ground to black, and drawing the same
    // line again brings the white back.
    c.Pen()->SetMode(TPenMode::pmXor);
    c.Pen()->SetColor(clWhite);
    c.MoveTo(0, 5);
    c.LineTo(9, 5);
    EXPECT_EQ(c.Pixels(3, 5), clBlack);
    c.MoveTo(0, 5);
    c.LineTo(9, 5);
    EXPECT_EQ(c.Pixels(3, 5), clWhite);
}

TEST(Canvas, RectangleDrawsOutlineWithPenAndInsideWithBrush) {
    TBitmap b;
    WhiteBitmap(b, 12, 12);
    TCanvas& c = *b.Canvas();
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clLime);
    c.Rectangle(2, 2, 8, 8);
    EXPECT_EQ(InkBounds(b), (TRect{2, 2, 8, 8}));
    EXPECT_EQ(c.Pixels(2, 2), clBlack);
    // The outline, too, stays inside the excluded right and bottom edges, so its last corner is
    // (7, 7).
    EXPECT_EQ(c.Pixels(7, 7), clBlack);
    EXPECT_EQ(c.Pixels(4, 4), clLime);
}

TEST(Canvas, TextGoesBelowAndRightOfItsOriginWithTheBackgroundByMode) {
    TBitmap b;
    WhiteBitmap(b, 120, 40);
    TCanvas& c = *b.Canvas();
    c.Font()->SetName("Arial");
    c.Font()->SetSize(12);
    c.Font()->SetColor(clBlack);
    c.Font()->SetQuality(TFontQuality::fqNonAntialiased);
    c.Brush()->SetStyle(TBrushStyle::bsClear);
    c.TextOut(10, 5, "Hello");
    const TRect ink = InkBounds(b);
    const TSize extent = c.TextExtent("Hello");
    EXPECT_GE(ink.Left, 10);
    EXPECT_GE(ink.Top, 5);
    EXPECT_LE(ink.Right, 10 + extent.cx + 1);
    EXPECT_LE(ink.Bottom, 5 + extent.cy);
    // TextOut moves the pen to the right end of the text and keeps the y of the origin.
    EXPECT_EQ(c.PenPos(), (TPoint{10 + extent.cx, 5}));
    EXPECT_GT(c.TextWidth("WW"), c.TextWidth("W"));

    // Setting a colour is enough to turn the clear brush solid again. The checked pixel is the
    // corner of the text cell, which the letters leave free.
    c.Brush()->SetColor(clYellow); // solid brush: opaque cell
    c.TextOut(10, 5, "Hello");
    EXPECT_EQ(c.Pixels(10, 5), clYellow);
}

TEST(Canvas, RotatedTextRisesFromItsOriginButNotForBitmapFaces) {
    for (const char* face : {"Arial", "MS Sans Serif"}) {
        SCOPED_TRACE(face);
        TBitmap b;
        WhiteBitmap(b, 60, 120);
        TCanvas& c = *b.Canvas();
        c.Font()->SetName(face);
        c.Font()->SetSize(14);
        c.Font()->SetColor(clBlack);
        // Orientation counts in tenths of a degree. With the origin at y = 100 in a bitmap 120
        // high, turned text has room to rise and level text still fits below.
        c.Font()->SetOrientation(900);
        c.Brush()->SetStyle(TBrushStyle::bsClear);
        c.TextOut(20, 100, "Rotate");
        const TRect ink = InkBounds(b);
        if (IsTrueTypeFace(face))
            EXPECT_LT(ink.Bottom, 102) << "text at 90 degrees lies above its origin";
        else
            EXPECT_GE(ink.Top, 100) << "bitmap faces do not rotate";
    }
}

TEST(Canvas, OutlineTextIsCollectedInAPathAndStrokedWithThePen) {
    TBitmap b;
    WhiteBitmap(b, 100, 40);
    TCanvas& c = *b.Canvas();
    c.Font()->SetName("Arial");
    c.Font()->SetSize(20);
    // Between BeginPath and EndPath the text only adds its outline to the path. StrokePath uses
    // the pen as it is when called, so colour and width may be set after recording.
    BeginPath(&c);
    c.TextOut(5, 5, "O");
    EndPath(&c);
    EXPECT_EQ(InkBounds(b), TRect{}) << "nothing drawn while recording";
    c.Pen()->SetColor(clRed);
    c.Pen()->SetWidth(2);
    StrokePath(&c);
    EXPECT_GT(CountPixels(b, clRed), 10);
    const TRect ink = InkBounds(b);
    EXPECT_EQ(c.Pixels((ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2), clWhite)
        << "the O stays hollow";
}

TEST(Canvas, DrawingOnAMonochromeBitmapTakesTheNearestOfBlackAndWhite) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf1bit);
    b.SetSize(8, 8);
    TCanvas& c = *b.Canvas();
    // Silver has channels of 192 and turns white, while 0x404040 has 64 and turns black.
    c.Brush()->SetColor(clSilver);
    c.FillRect({0, 0, 8, 8});
    c.Brush()->SetColor(0x404040);
    c.FillRect({0, 0, 4, 8});
    EXPECT_EQ(c.Pixels(6, 0), clWhite);
    EXPECT_EQ(c.Pixels(1, 0), clBlack);
    EXPECT_TRUE(b.Monochrome());
}

} // namespace

namespace {

TEST(Canvas, PatternBrushesTileFromTheSurfaceOrigin) {
    TBitmap pattern;
    pattern.SetSize(2, 2);
    pattern.Canvas()->SetPixel(0, 0, clRed);
    pattern.Canvas()->SetPixel(1, 0, clWhite);
    pattern.Canvas()->SetPixel(0, 1, clWhite);
    pattern.Canvas()->SetPixel(1, 1, clRed);
    TBitmap b;
    WhiteBitmap(b, 6, 6);
    b.Canvas()->Brush()->SetBitmap(&pattern);
    // Pattern coordinates are the surface coordinates modulo 2: pixel (2, 2) takes (0, 0), which
    // is red, and (3, 2) takes (1, 0), which is white.
    b.Canvas()->FillRect({1, 1, 5, 5});
    EXPECT_EQ(b.Canvas()->Pixels(2, 2), clRed) << "even sum of coordinates";
    EXPECT_EQ(b.Canvas()->Pixels(3, 2), clWhite);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clWhite) << "outside the rectangle";
}

TEST(Canvas, CopyRectUsesTheCopyModeAndBrushCopyReplacesAColour) {
    TBitmap source;
    WhiteBitmap(source, 2, 1);
    source.Canvas()->SetPixel(0, 0, clLime);
    TBitmap dest;
    WhiteBitmap(dest, 2, 1);
    dest.Canvas()->Brush()->SetColor(clBlue);
    dest.Canvas()->FillRect({0, 0, 2, 1});
    // This mode combines source and target by XOR: lime over blue gives 0xFFFF00 and white over
    // blue 0x00FFFF.
    dest.Canvas()->CopyMode = cmSrcInvert;
    dest.Canvas()->CopyRect({0, 0, 2, 1}, source.Canvas(), {0, 0, 2, 1});
    EXPECT_EQ(static_cast<COLORREF>(dest.Canvas()->Pixels(0, 0)), (0x00FF00u ^ 0xFF0000u));
    EXPECT_EQ(static_cast<COLORREF>(dest.Canvas()->Pixels(1, 0)), (0xFFFFFFu ^ 0xFF0000u));

    dest.Canvas()->Brush()->SetColor(clRed);
    // Pixels of the key colour are replaced by the brush and the others copied as they are. The
    // copy mode set above plays no part: an XOR would turn 0x00FFFF under white into 0xFF0000.
    dest.Canvas()->BrushCopy({0, 0, 2, 1}, &source, {0, 0, 2, 1}, clLime);
    EXPECT_EQ(dest.Canvas()->Pixels(0, 0), clRed) << "the key colour shows the brush";
    EXPECT_EQ(dest.Canvas()->Pixels(1, 0), clWhite);
}

TEST(Icon, LoadsIcoDataAndDrawsBlended) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0, 255));
    picture.setPixelColor(0, 0, QColor(0, 0, 0, 0)); // transparent corner
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "ICO"));
    TMemoryStream stream;
    stream.WriteBuffer(data.constData(), static_cast<int32_t>(data.size()));
    stream.SetPosition(0);
    TIcon icon;
    icon.LoadFromStream(stream);
    EXPECT_EQ(icon.Width(), 4);
    TBitmap b;
    WhiteBitmap(b, 6, 6);
    // Drawn at (1, 1), the transparent icon corner falls on pixel (1, 1) and the red icon pixel
    // (1, 1) on (2, 2).
    b.Canvas()->Draw(1, 1, &icon);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clWhite) << "transparent pixels keep the ground";
    EXPECT_EQ(b.Canvas()->Pixels(2, 2), clRed);
    TMemoryStream junk;
    // The length 11 leaves out the terminating zero of the literal.
    junk.WriteBuffer("not an icon", 11);
    junk.SetPosition(0);
    EXPECT_THROW(icon.LoadFromStream(junk), EInvalidGraphic);
}

} // namespace
