// Texts and the screen background on headless GL, checked by pixel values.
// ENGINE_SCREENSHOT_DIR keeps the frames as pictures.
#include "scene/images/screen_background.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include "../gl_scene_fixture.h"

namespace scene {
namespace {

using namespace d3d;

class TextsGL : public testing::GLSceneTest {
protected:
    TextsGL() : GLSceneTest(0xFF000000) {}

    // Rows lie one after another, width pixels each. The mask drops the top byte, so colours
    // compare without alpha. X and Y must lie inside the frame, and a frame must have been drawn
    // before.
    uint32_t Pixel(UINT X, UINT Y) const { return pixels[Y * width + X] & 0xFFFFFF; }
    // How many pixels of the frame have Colour.
    size_t Count(uint32_t Colour) const {
        size_t n = 0;
        for (const uint32_t p : pixels)
            n += (p & 0xFFFFFF) == Colour;
        return n;
    }
};

TEST_F(TextsGL, TheBackgroundFillsTheScreenInItsColour) {
    ASSERT_TRUE(engine->DeviceReady);
    ASSERT_TRUE(CreateScreenBackground(-1, 0xFF3060A0, false, true));
    Frame({0, 0, 0}, {0, 0, 0}, "texts_background.png");
    // Two opposite corners and the centre: a quad that misses the first or last row or column
    // leaves a corner in the ground colour.
    EXPECT_EQ(Pixel(0, 0), 0x3060A0u);
    EXPECT_EQ(Pixel(width / 2, height / 2), 0x3060A0u);
    EXPECT_EQ(Pixel(width - 1, height - 1), 0x3060A0u);
}

TEST_F(TextsGL, ATextureFontLineShowsItsGlyphsWhereLaidOut) {
    ASSERT_TRUE(engine->DeviceReady);
    // Every glyph cell a white block on a black ground, which is keyed out.
    vcl::TBitmap bitmap(256, 256);
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    bitmap.Canvas()->Brush()->SetColor(0);
    bitmap.Canvas()->FillRect({0, 0, 256, 256});
    bitmap.Canvas()->Brush()->SetColor(0xFFFFFF);
    // Cells are 256 / 16 = 16 pixels wide, with a block over columns 2 to 5 and rows 2 to 11 of
    // each. For the text at (100, 100) the A's block covers x 102 to 105. The pen moves 8, so the
    // B's covers 110 to 113, and x 109 falls in the gap.
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            bitmap.Canvas()->FillRect({column * 16 + 2, row * 16 + 2, column * 16 + 6, row * 16 + 12});
    // The bitmap must be registered under this name first, because the font below finds its
    // picture by it.
    ASSERT_GE(engine->GetTextureFromBitmap(&bitmap, "font.bmp", true, 0, false, 0, -1), 0);
    ASSERT_GE(engine->CreateTextureFont("font.bmp", "AB", {100, 100, 0}, 0, 0, 0), 0);
    Frame({0, 0, 0}, {0, 0, 0}, "texts_font.png");
    EXPECT_EQ(Pixel(104, 106), 0xFFFFFFu) << "inside the A's block";
    EXPECT_EQ(Pixel(112, 106), 0xFFFFFFu) << "inside the B's block, 8 pixels on";
    EXPECT_EQ(Pixel(109, 106), 0u) << "between the blocks";
    EXPECT_EQ(Pixel(104, 90), 0u) << "above the line";
}

TEST_F(TextsGL, A3DTextShowsInItsColourInTheScene) {
    ASSERT_TRUE(engine->DeviceReady);
    const int32_t index =
        engine->CreateD3DText("Arial", "HHH", 48, 0x00FFFFFF, {0, 0, 3}, {0, 0, 0}, 0, 0, 0, 0, 0, 0);
    // Stops the test before a negative index reaches D3DTexts.
    ASSERT_GE(index, 0);
    engine->D3DTexts[index]->SetScale({1, 1, 1});
    Frame({0, 0, 0}, {0, 0, 0}, "texts_3d.png");
    // A lower limit instead of an exact count, as the number of pixels depends on how the font's
    // outlines are rasterised.
    EXPECT_GT(Count(0xFFFFFF), 100u) << "the letters show white";
    EXPECT_EQ(Pixel(2, 2), 0u) << "the keyed ground adds nothing";
}

} // namespace
} // namespace scene
