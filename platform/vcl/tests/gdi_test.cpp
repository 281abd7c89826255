/*
 * Draws with the GDI-style calls into small in-memory bitmaps and compares the pixels, rectangles
 * and return values with known results. Typically WhiteBitmap sizes and whitens a bitmap, the test
 * sets colours on its canvas, makes the call, then reads back through Pixels, CountPixels or
 * InkBounds. Brush, font, text and background colours are canvas state that later calls pick up,
 * so the order of setting and drawing matters. InkBounds counts whatever is not white as ink, so
 * its callers need a white bitmap first. Rectangles exclude their right and bottom edges.
 */
#include "graphics_fixtures.h"

#include "vcl/gdi.h"
#include "vcl/raster.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cstring>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// The three values mix set and clear bits differently, so the operations in the table give
// distinct results: S & D is 0x304422, S | D is 0xF3DDBB and S ^ D is 0xC39999. The top byte is
// zero, which is why the inverted expectations are masked with 0xFFFFFF.
constexpr COLORREF S = 0x00F0CC33; // source
constexpr COLORREF D = 0x003355AA; // destination
constexpr COLORREF P = 0x000F0FF0; // brush

TEST(BitBlt, EachRasterCodeCombinesSourceDestinationAndBrush) {
    struct Case {
        const char* name;
        uint32_t rop;
        COLORREF expected;
    };
    // Bits 16 to 23 of a raster code are a truth table indexed by brush, source and destination
    // bit. 0xE2 takes the brush where the source bit is 1 and the destination where it is 0,
    // giving 0x031DB8 here.
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCAND / 0x8800C6", 0x008800C6, S & D},
        {"SRCPAINT / 0xEE0086", 0x00EE0086, S | D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S & 0xFFFFFF},
        {"PATCOPY", PATCOPY, P},
        {"DSTINVERT", DSTINVERT, ~D & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, 0},
        {"0xE20746: brush where the source is set", 0x00E20746, (S & P) | (~S & D)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both bitmaps are made anew for each case because the blit overwrites the destination
        // pixels that the next case would combine.
        TBitmap source;
        TBitmap dest;
        source.SetSize(2, 2);
        dest.SetSize(2, 2);
        source.Canvas()->Brush()->SetColor(static_cast<TColor>(S));
        source.Canvas()->FillRect({0, 0, 2, 2});
        dest.Canvas()->Brush()->SetColor(static_cast<TColor>(D));
        dest.Canvas()->FillRect({0, 0, 2, 2});
        // The brush changes only after the fill: the pixels must hold D while the blit finds P as
        // its pattern.
        dest.Canvas()->Brush()->SetColor(static_cast<TColor>(P));
        BitBlt(dest.Canvas(), 0, 0, 2, 2, source.Canvas(), 0, 0, c.rop);
        EXPECT_EQ(static_cast<COLORREF>(dest.Canvas()->Pixels(1, 1)), c.expected);
        // The same expectation is put to the bare raster function, so a failure in only one of the
        // two checks tells the formula from the drawing around it.
        EXPECT_EQ(raster::Rop3(c.rop, P, S, D), c.expected);
    }
}

TEST(BitBlt, MonochromeSourceTakesTextAndBackgroundColoursOfTheDestination) {
    TBitmap mask;
    mask.SetPixelFormat(TPixelFormat::pf1bit);
    mask.SetSize(2, 1);
    mask.Canvas()->SetPixel(0, 0, clBlack);
    mask.Canvas()->SetPixel(1, 0, clWhite);
    TBitmap dest;
    WhiteBitmap(dest, 2, 1);
    // Black mask pixels take the text colour and white ones the background colour, so pixel 0
    // turns red and pixel 1 blue.
    SetTextColor(dest.Canvas(), clRed);
    SetBkColor(dest.Canvas(), clBlue);
    BitBlt(dest.Canvas(), 0, 0, 2, 1, mask.Canvas(), 0, 0, SRCCOPY);
    EXPECT_EQ(dest.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(dest.Canvas()->Pixels(1, 0), clBlue);
}

TEST(BitBlt, ColourIntoMonochromeIsWhiteWhereTheSourceHasItsBackgroundColour) {
    TBitmap colour;
    WhiteBitmap(colour, 2, 1);
    colour.Canvas()->SetPixel(0, 0, clRed);
    // WhiteBitmap left this brush white; without the change the white pixel would be the one
    // matching the background, and the result would be reversed.
    colour.Canvas()->Brush()->SetColor(clRed); // background colour of the source
    TBitmap mono;
    mono.SetPixelFormat(TPixelFormat::pf1bit);
    mono.SetSize(2, 1);
    BitBlt(mono.Canvas(), 0, 0, 2, 1, colour.Canvas(), 0, 0, SRCCOPY);
    EXPECT_EQ(mono.Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(mono.Canvas()->Pixels(1, 0), clBlack);
}

TEST(BitBlt, MaskAndImageShowTheImageWithoutItsKeyColour) {
    // The colour-key draw of the widget library: mask ANDed, then the blacked-out image ORed.
    TBitmap image;
    WhiteBitmap(image, 2, 1);
    image.Canvas()->SetPixel(0, 0, clLime); // key colour
    image.Canvas()->SetPixel(1, 0, clRed);
    TBitmap mask;
    // The mask is taken while the key pixel is still lime, since the blit below blackens it. It
    // comes out white at the key and black elsewhere.
    mask.Assign(&image);
    mask.Mask(clLime);
    image.Canvas()->Brush()->SetColor(clBlack);
    // White text on a black background inverts the mask as it is expanded: the key pixel is ANDed
    // with black and the red one with white, which keeps it.
    SetTextColor(image.Canvas(), clWhite);
    BitBlt(image.Canvas(), 0, 0, 2, 1, mask.Canvas(), 0, 0, SRCAND); // key pixels to black

    TBitmap dest;
    WhiteBitmap(dest, 2, 1);
    dest.Canvas()->Brush()->SetColor(clBlue);
    dest.Canvas()->FillRect({0, 0, 2, 1});
    // Now the mask must expand unchanged, so the background goes back to white after the blue
    // fill. The AND leaves blue at the key and black beside it; the OR then adds black to the blue
    // and red to the black.
    SetBkColor(dest.Canvas(), clWhite);
    SetTextColor(dest.Canvas(), clBlack);
    BitBlt(dest.Canvas(), 0, 0, 2, 1, mask.Canvas(), 0, 0, 0x008800C6);
    BitBlt(dest.Canvas(), 0, 0, 2, 1, image.Canvas(), 0, 0, 0x00EE0086);
    EXPECT_EQ(dest.Canvas()->Pixels(0, 0), clBlue) << "key colour shows the destination";
    EXPECT_EQ(dest.Canvas()->Pixels(1, 0), clRed);
}

TEST(StretchBlt, ScalesByNearestPixelAndMirrorsOnNegativeSizes) {
    TBitmap source;
    WhiteBitmap(source, 2, 1);
    source.Canvas()->SetPixel(0, 0, clRed);
    TBitmap dest;
    WhiteBitmap(dest, 4, 2);
    // Each source pixel becomes a 2 by 2 block, so red fills columns 0 and 1 in both rows, four
    // pixels in all.
    StretchBlt(dest.Canvas(), 0, 0, 4, 2, source.Canvas(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(CountPixels(dest, clRed), 4);
    EXPECT_EQ(dest.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(dest.Canvas()->Pixels(2, 0), clWhite);
    // A width of -4 from x = 3 runs leftwards over columns 3 to 0, so the red source pixel lands
    // on the right.
    StretchBlt(dest.Canvas(), 3, 0, -4, 2, source.Canvas(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dest.Canvas()->Pixels(3, 0), clRed);
    EXPECT_EQ(dest.Canvas()->Pixels(0, 0), clWhite);
}

TEST(DrawEdge, RaisedEdgeHasLightTopLeftDarkBottomRightAndAdjustNarrows) {
    TBitmap b;
    WhiteBitmap(b, 10, 10);
    TRect r{0, 0, 10, 10};
    // A raised edge is an outer and an inner line, one pixel each, so BF_ADJUST moves each side in
    // by 2. BF_MIDDLE fills what remains with the button face colour.
    DrawEdge(b.Canvas(), r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
    EXPECT_EQ(r, (TRect{2, 2, 8, 8}));
    TCanvas& c = *b.Canvas();
    EXPECT_EQ(static_cast<COLORREF>(c.Pixels(0, 5)), ColorToRGB(cl3DLight));
    EXPECT_EQ(static_cast<COLORREF>(c.Pixels(5, 9)), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(static_cast<COLORREF>(c.Pixels(9, 0)), ColorToRGB(cl3DDkShadow))
        << "corner belongs to the right";
    EXPECT_EQ(static_cast<COLORREF>(c.Pixels(1, 5)), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(static_cast<COLORREF>(c.Pixels(8, 5)), ColorToRGB(clBtnShadow));
    EXPECT_EQ(static_cast<COLORREF>(c.Pixels(5, 5)), ColorToRGB(clBtnFace));

    TRect onlyBottom{0, 0, 10, 10};
    TBitmap b2;
    WhiteBitmap(b2, 10, 10);
    // One side with only the outer line costs one pixel: the bottom moves from 10 to 9 and row 9
    // alone is inked.
    DrawEdge(b2.Canvas(), onlyBottom, BDR_RAISEDOUTER, BF_BOTTOM | BF_ADJUST);
    EXPECT_EQ(onlyBottom, (TRect{0, 0, 10, 9}));
    EXPECT_EQ(InkBounds(b2), (TRect{0, 9, 10, 10}));
}

// Gives each text test a white 200 by 80 bitmap and a fixed font. Smoothing is off so that no
// faint edge pixels widen the bounds InkBounds finds, and the transparent mode keeps the text
// background unpainted.
class DrawTextTest : public testing::Test {
protected:
    void SetUp() override {
        WhiteBitmap(b, 200, 80);
        c().Font()->SetName("Arial");
        c().Font()->SetSize(10);
        c().Font()->SetColor(clBlack);
        c().Font()->SetQuality(TFontQuality::fqNonAntialiased);
        SetBkMode(&c(), TRANSPARENT);
    }
    TCanvas& c() { return *b.Canvas(); }
    TBitmap b;
};

TEST_F(DrawTextTest, AlignsHorizontallyAndVerticallyInsideTheRectangle) {
    struct Case {
        uint32_t format;
        bool right;
        bool centred;
    };
    const int w = c().TextWidth("Mid");
    for (const Case& k :
         {Case{DT_LEFT, false, false}, Case{DT_CENTER, false, true}, Case{DT_RIGHT, true, false}}) {
        SCOPED_TRACE(k.format);
        // Wipes the previous case's text, which InkBounds would otherwise include.
        WhiteBitmap(b, 200, 80);
        TRect r{0, 0, 200, 80};
        // DT_VCENTER takes effect only together with DT_SINGLELINE.
        DrawText(&c(), "Mid", -1, r, k.format | DT_SINGLELINE | DT_VCENTER);
        const TRect ink = InkBounds(b);
        if (k.right)
            EXPECT_GE(ink.Left, 200 - w - 1);
        else if (k.centred)
            EXPECT_NEAR((ink.Left + ink.Right) / 2, 100, w / 2 + 1);
        else
            EXPECT_LE(ink.Left, 2);
        // The middle of the 80 pixel height is 40; ink within 15 pixels of it cannot come from
        // text set at the top or bottom.
        EXPECT_GT(ink.Top, 25) << "vertically centred";
        EXPECT_LT(ink.Bottom, 55);
    }
}

TEST_F(DrawTextTest, CalcRectMeasuresAndWordBreakWraps) {
    TRect one{0, 0, 500, 0};
    const int h = DrawText(&c(), "one line", -1, one, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(one.Width(), c().TextWidth("one line"));
    EXPECT_EQ(h, c().TextHeight("X"));
    EXPECT_EQ(InkBounds(b), TRect{}) << "measuring draws nothing";

    // One pixel too narrow for the first two words together, so each of the three words needs its
    // own line and the height is 3 * h.
    const int narrow = c().TextWidth("alpha beta") - 1;
    TRect wrapped{0, 0, narrow, 0};
    const int h2 = DrawText(&c(), "alpha beta gamma", -1, wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h2, 3 * h);
    EXPECT_LE(wrapped.Width(), narrow);

    TRect lines{0, 0, 500, 0};
    // The pair \r\n counts as one break, so the text has three lines, not four.
    EXPECT_EQ(DrawText(&c(), "a\r\nb\nc", -1, lines, DT_CALCRECT), 3 * h);

    TRect tabbed{0, 0, 500, 0};
    DrawText(&c(), "a\tb", -1, tabbed, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    // Tab stops lie eight average character widths apart; "a" ends before the first stop, so "b"
    // starts there and the total is at least that wide.
    EXPECT_GE(tabbed.Width(), 8 * QFontMetrics(c().CurrentQFont()).averageCharWidth());
}

TEST_F(DrawTextTest, PrefixUnderlinesAndIsRemovedUnlessNoPrefix) {
    TRect r{0, 0, 500, 0};
    DrawText(&c(), "&File", -1, r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), c().TextWidth("File"));
    TRect amp{0, 0, 500, 0};
    // A doubled ampersand stands for one literal ampersand and underlines nothing.
    DrawText(&c(), "A&&B", -1, amp, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(amp.Width(), c().TextWidth("A&B"));
    TRect raw{0, 0, 500, 0};
    DrawText(&c(), "&File", -1, raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(raw.Width(), c().TextWidth("&File"));

    TRect draw{0, 0, 200, 40};
    DrawText(&c(), "&File", -1, draw, DT_SINGLELINE);
    const TRect withUnderline = InkBounds(b);
    WhiteBitmap(b, 200, 80);
    // DT_HIDEPREFIX still removes the ampersand but leaves out the underline, so the two drawings
    // differ only by that line. "File" has no descenders that could reach as low.
    DrawText(&c(), "&File", -1, draw, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_GT(withUnderline.Bottom, InkBounds(b).Bottom) << "the underline lies below the letters";
}

TEST_F(DrawTextTest, EllipsisAndClippingKeepTextInsideTheRectangle) {
    TRect r{10, 10, 60, 30};
    DrawText(&c(), "a rather long caption that cannot fit", -1, r, DT_SINGLELINE | DT_END_ELLIPSIS);
    const TRect ink = InkBounds(b);
    EXPECT_GE(ink.Left, 10);
    EXPECT_LE(ink.Right, 60);
}

TEST_F(DrawTextTest, ModifyStringWritesTheCutTextBackIntoTheBuffer) {
    struct Case {
        const char* name;
        uint32_t format;
        int right;
        bool changed;
    };
    const char* const caption = "a rather long caption";
    // The buffer may change only when both flags are given and the text is really cut; each of the
    // other cases lacks one of these conditions.
    for (const Case& k : {Case{"cut and asked to modify", DT_MODIFYSTRING | DT_END_ELLIPSIS, 60, true},
                          Case{"cut, not asked", DT_END_ELLIPSIS, 60, false},
                          Case{"asked, but no ellipsis", DT_MODIFYSTRING, 60, false},
                          Case{"asked, but it fits", DT_MODIFYSTRING | DT_END_ELLIPSIS, 500, false}}) {
        SCOPED_TRACE(k.name);
        char buffer[64] = {};
        std::strcpy(buffer, caption);
        // The caller must leave room for four characters beyond the text. The caption has 21, so
        // bytes 21 to 24 stay zero, 25 to 62 become guards, and byte 63 remains the terminator.
        std::memset(buffer + std::strlen(caption) + 4, 'z', sizeof buffer - std::strlen(caption) - 5);
        TRect r{0, 0, k.right, 20};
        DrawText(&c(), buffer, -1, r, k.format | DT_SINGLELINE);
        if (!k.changed) {
            EXPECT_STREQ(buffer, caption);
            continue;
        }
        const std::string shown = buffer;
        EXPECT_LT(shown.size(), std::strlen(caption) + 4);
        EXPECT_EQ(shown.substr(0, 2), "a ");
        // The ellipsis is one character but three bytes in UTF-8, hence the last three bytes.
        EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
        EXPECT_LE(c().TextWidth(shown), 60);
        EXPECT_EQ(buffer[std::strlen(caption) + 4], 'z') << "nothing written past the allowance";
    }
    TRect r{0, 0, 60, 20};
    EXPECT_EQ(DrawText(&c(), static_cast<char*>(nullptr), -1, r, DT_MODIFYSTRING), 0);
}

TEST(DrawFocusRect, DrawingTwiceRestoresThePixels) {
    TBitmap b;
    WhiteBitmap(b, 10, 10);
    DrawFocusRect(b.Canvas(), {1, 1, 9, 9});
    // The rectangle's border is 28 pixels long and drawn dotted, so only part of it turns black.
    // Drawing inverts the pixels, which is why a second call erases the first.
    EXPECT_GT(CountPixels(b, clBlack), 8);
    EXPECT_EQ(b.Canvas()->Pixels(5, 5), clWhite);
    DrawFocusRect(b.Canvas(), {1, 1, 9, 9});
    EXPECT_EQ(CountPixels(b, clBlack), 0);
}

TEST(DrawFrameControl, CheckBoxShowsItsMarkOnlyWhenChecked) {
    for (bool checked : {false, true}) {
        TBitmap b;
        WhiteBitmap(b, 13, 13);
        TRect r{0, 0, 13, 13};
        DrawFrameControl(b.Canvas(), r, DFC_BUTTON,
                         DFCS_BUTTONCHECK | (checked ? uint32_t{DFCS_CHECKED} : 0u));
        // The mark is counted by its colour, so this also requires that the box itself uses no
        // window text colour.
        const int marks = CountPixels(b, static_cast<TColor>(ColorToRGB(clWindowText)));
        if (checked)
            EXPECT_GT(marks, 10);
        else
            EXPECT_EQ(marks, 0);
    }
    TBitmap b;
    WhiteBitmap(b, 20, 20);
    TRect push{0, 0, 20, 20};
    DrawFrameControl(b.Canvas(), push, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    EXPECT_EQ(push, (TRect{2, 2, 18, 18}));
}

TEST(Regions, CombineAndClip) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so an empty one is created first and reused for
    // each result.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION);
    TRect box;
    GetRgnBox(out, box);
    EXPECT_EQ(box, (TRect{5, 5, 10, 10}));
    // The two overlapping squares join to a stepped outline that no single rectangle can describe,
    // hence the complex result.
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(out, 14, 14));
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);

    TBitmap bmp;
    WhiteBitmap(bmp, 20, 20);
    SelectClipRgn(bmp.Canvas(), b);
    ExcludeClipRect(bmp.Canvas(), 5, 5, 10, 10);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect({0, 0, 20, 20});
    // The clip is a 10 by 10 square less its 5 by 5 corner, so the larger fill reaches 75 pixels.
    EXPECT_EQ(CountPixels(bmp, clRed), 100 - 25);
    // ClipRect is the bounding box; the remaining L shape still touches all four sides, so the cut
    // corner does not shrink it.
    EXPECT_EQ(bmp.Canvas()->ClipRect(), (TRect{5, 5, 15, 15}));
    for (HRGN r : {a, b, out})
        DeleteObject(r);
}

} // namespace
