// Text bitmaps, screen texts and the screen-text factory. Line extents come from the test's
// painter; no glyph metric of an installed face decides a result.
#include "screen_fakes.h"

namespace engine {
namespace {

using TextTest = testing::ScreenTest;

// Fields not set here, such as the outline and the background, keep the defaults of TTextInfo, so
// a test sets just the ones it is about.
TTextInfo Info(const std::string& text, uint8_t alignment = 5) {
    TTextInfo info;
    info.Text = text;
    info.FontName = "Arial";
    info.FontSize = 12;
    info.Colour = 0x00FFFFFF;
    info.Alignment = alignment;
    return info;
}

// The top byte is masked off, so a result compares directly with a plain 24-bit colour. Red is in
// the low byte: 0x0000FF is red and 0xFF0000 blue.
vcl::TColor Pixel(vcl::TBitmap& bitmap, int x, int y) {
    return bitmap.Canvas()->Pixels(x, y) & 0xFFFFFF;
}

TEST_F(TextTest, OneLineIsSizedToPowersOfTwoAndPlacedByItsAlignment) {
    // 100 x 14 is not a power of two either way, so the bitmap must grow to 128 x 16, which leaves
    // 28 spare columns for the alignment to share out.
    painter.Extents["wide line"] = {100, 14};
    struct Row {
        uint8_t alignment;
        int32_t x;
    };
    // 4 puts the line at the left edge, 8 at the right with x = 128 - 100 = 28. With neither bit
    // set, or with both as in 12, it is centred: (128 - 100) / 2 = 14.
    for (const Row& row : {Row{4, 0}, Row{8, 28}, Row{1, 14}, Row{0, 14}, Row{12, 14}}) {
        SCOPED_TRACE(int(row.alignment));
        // The painter is shared by all rows; without clearing, the second row would find two
        // painted lines instead of one.
        painter.Painted.clear();
        TTextInfo info = Info("wide line", row.alignment);
        vcl::TBitmap bitmap;
        ASSERT_TRUE(engine->MakeTxtBmp(info, bitmap, -1, -1));
        EXPECT_EQ(bitmap.Width(), 128);
        EXPECT_EQ(bitmap.Height(), 16);
        ASSERT_EQ(painter.Painted.size(), 1u);
        EXPECT_EQ(painter.Painted[0].X, row.x);
        EXPECT_EQ(painter.Painted[0].Y, 0);
        EXPECT_EQ(info.TextRect.Left, row.x);
        EXPECT_EQ(info.TextRect.Top, 0);
        // The rectangle encloses the measured text, not the bitmap: for alignment 8 it runs from
        // 28 to 128, and its bottom is 14 although the bitmap is 16 high.
        EXPECT_EQ(info.TextRect.Right, row.x + 100);
        EXPECT_EQ(info.TextRect.Bottom, 14);
        EXPECT_TRUE(bitmap.Transparent());
        EXPECT_EQ(bitmap.TransparentColor(), vcl::clBlack);
    }
}

TEST_F(TextTest, LinesSplitAtCarriageReturnsLoseTheirBlanksAndStackFromTheTop) {
    painter.Extents["first"] = {50, 12};
    painter.Extents["second"] = {60, 13};
    TTextInfo info = Info("first\r\n  second ", 9); // bottom right moves lines sideways only
    vcl::TBitmap bitmap;
    ASSERT_TRUE(engine->MakeTxtBmp(info, bitmap, -1, -1));
    ASSERT_EQ(painter.Painted.size(), 2u);
    EXPECT_EQ(painter.Painted[0].Text, "first");
    EXPECT_EQ(painter.Painted[1].Text, "second");
    EXPECT_EQ(painter.Painted[0].Y, 0);
    EXPECT_EQ(painter.Painted[1].Y, 13); // the widest line's height
    // Aligned on its own, "first" would start at 64 - 50 = 14; it is held back to the start of the
    // 60 wide "second".
    EXPECT_EQ(painter.Painted[0].X, 4);  // 64 - 60: no line may start right of the widest
    EXPECT_EQ(painter.Painted[1].X, 4);
    EXPECT_EQ(bitmap.Width(), 64);
    // Two lines of 13 make 26, rounded up to 32.
    EXPECT_EQ(bitmap.Height(), 32);
}

TEST_F(TextTest, TheOutlineIsACopyShiftedRightAndDownUnderTheText) {
    painter.Extents["o"] = {8, 8};
    TTextInfo info = Info("o", 4);
    info.Colour = 0x0000FF; // red
    // A negative width counts by its size, and the positive value is written back into the
    // caller's info.
    info.OutlineWidth = -3;
    info.OutlineColour = 0xFF0000; // blue
    vcl::TBitmap bitmap;
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf16bit);
    ASSERT_TRUE(engine->MakeTxtBmp(info, bitmap, -1, -1));
    EXPECT_EQ(info.OutlineWidth, 3);
    // The outline adds its width to the text before rounding: 8 + 3 = 11 gives 16.
    EXPECT_EQ(bitmap.Width(), 16);
    // The text covers 0 to 7 both ways. The outline lies 3 to the right and 1 down, so it covers x
    // 3 to 10 and y 1 to 8; the probes sit on either side of those borders.
    EXPECT_EQ(Pixel(bitmap, 2, 2), 0x0000FF); // the text over the outline
    EXPECT_EQ(Pixel(bitmap, 9, 5), 0xFF0000); // the outline to the right of it
    EXPECT_EQ(Pixel(bitmap, 4, 8), 0xFF0000); // and one pixel below
    EXPECT_EQ(Pixel(bitmap, 1, 8), 0);        // left of the outline's start
    EXPECT_EQ(Pixel(bitmap, 11, 2), 0);       // right of the outline's end
}

TEST_F(TextTest, BlackTextIsPaintedNearBlackToStayVisible) {
    TTextInfo info = Info("dark");
    info.Colour = 0;
    vcl::TBitmap bitmap;
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf16bit);
    ASSERT_TRUE(engine->MakeTxtBmp(info, bitmap, -1, -1));
    // Black is the bitmap's transparent colour, so text painted in pure black would vanish. The
    // replacement colour is also stored in the info.
    EXPECT_EQ(info.Colour, 0x101010u);
    EXPECT_EQ(Pixel(bitmap, 1, 1), 0x101010);
    EXPECT_EQ(Pixel(bitmap, bitmap.Width() - 1, bitmap.Height() - 1), 0);
}

TEST_F(TextTest, AForcedWidthCutsTheBitmapAndWideLinesStartAtTheLeft) {
    painter.Extents["long"] = {100, 14};
    TTextInfo info = Info("long", 8);
    vcl::TBitmap bitmap;
    // -1 leaves a dimension to the text. Right alignment would give 64 - 100 = -36 here, but the
    // start is held at 0 and the rectangle is cut at the bitmap's edge.
    ASSERT_TRUE(engine->MakeTxtBmp(info, bitmap, 64, -1));
    EXPECT_EQ(bitmap.Width(), 64);
    EXPECT_EQ(painter.Painted[0].X, 0);
    EXPECT_EQ(info.TextRect.Right, 64);
    ASSERT_TRUE(engine->MakeTxtBmp(info, bitmap, -1, 100));
    // A forced size is taken as it is, not rounded up to 128.
    EXPECT_EQ(bitmap.Height(), 100);
}

TEST_F(TextTest, AnEmptyTextGivesATransparentPixel) {
    painter.Extents[""] = {0, 0};
    TTextInfo info = Info("");
    vcl::TBitmap bitmap;
    ASSERT_TRUE(engine->MakeTxtBmp(info, bitmap, -1, -1));
    // Zero extents still succeed and yield a 1 x 1 bitmap rather than an empty one.
    EXPECT_EQ(bitmap.Width(), 1);
    EXPECT_EQ(bitmap.Height(), 1);
    EXPECT_EQ(Pixel(bitmap, 0, 0), 0);
}

TEST_F(TextTest, TheBackgroundPictureFillsOnlyTheLetters) {
    painter.Extents["x"] = {4, 4};
    vcl::TBitmap green(2, 2);
    green.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    green.Canvas()->Brush()->SetColor(0x00FF00);
    green.Canvas()->FillRect({0, 0, 2, 2});
    TTextInfo info = Info("x", 4);
    info.Background = &green;
    vcl::TBitmap bitmap;
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf16bit);
    // The forced width of 16 leaves columns beside the 4 wide letter, so that x = 6 is a
    // background pixel inside the bitmap.
    ASSERT_TRUE(engine->MakeTxtBmp(info, bitmap, 16, -1));
    // The text colour is white, so green here shows that the picture replaces it.
    EXPECT_EQ(Pixel(bitmap, 1, 1), 0x00FF00);
    EXPECT_EQ(Pixel(bitmap, 6, 1), 0);
    EXPECT_EQ(bitmap.TransparentColor(), vcl::clBlack);
}

// ---- screen texts

TScreenText* ScreenText(TEngine& engine, int32_t index) {
    // Gives null for an empty slot and for a sprite that is not a text. The pointer must not be
    // used once the object has left the list.
    return dynamic_cast<TScreenText*>(engine.Sprites[index]);
}

TEST_F(TextTest, TheSameTextChangesNothingAndANewOneKeepsTheTextureSlot) {
    TScreenText text(0, {10, 10}, 5, 0xFFFFFFFF);
    text.TextInfo = Info("one");
    // TextInfo already holds "one", yet this first call must still build the texture: equal text
    // alone is no reason to skip the work.
    text.SetText("one", nullptr, nullptr);
    const int32_t slot = text.TextInfo.TextureIndex;
    ASSERT_GE(slot, 0);
    ASSERT_EQ(text.AnimationCount(), 1);
    d3d::IDirect3DTexture9* first = engine->Textures[slot]->Texture;
    painter.Painted.clear();
    text.SetText("one", nullptr, nullptr);
    EXPECT_TRUE(painter.Painted.empty());
    EXPECT_EQ(engine->Textures[slot]->Texture, first);

    text.SetText("another one", nullptr, nullptr);
    EXPECT_EQ(text.TextInfo.TextureIndex, slot);
    EXPECT_EQ(engine->Textures[slot]->Name, "another oneTxtIdx:0");
    EXPECT_EQ(text.TextWidth, 128);
    // The new texture takes the place of the old one in the same animation instead of adding a
    // second.
    EXPECT_EQ(text.AnimationCount(), 1);
}

TEST_F(TextTest, APictureBesideTheTextGrowsTheBitmapOnItsSide) {
    painter.Extents["t"] = {32, 8};
    vcl::TBitmap picture(16, 32);
    struct Row {
        uint8_t placement;
        int32_t width, height;
    };
    // At the side the widths add up, 32 + 16 = 48, and the texture becomes 64 wide. With neither
    // or both side bits set, as in 0 and 13, the heights add up instead and the texture becomes 64
    // high.
    for (const Row& row : {Row{4, 48, 32}, Row{8, 48, 32}, Row{13, 32, 48}, Row{0, 32, 48}}) {
        SCOPED_TRACE(int(row.placement));
        TScreenText text(0, {0, 0}, 5, 0xFFFFFFFF);
        text.TextInfo = Info("t");
        const TTextPicture beside{&picture, row.placement};
        text.SetText("t", &beside, nullptr);
        // The texture is the next power of two of the composed picture.
        const TTexture* texture = engine->Textures[text.TextInfo.TextureIndex];
        EXPECT_EQ(int32_t(texture->ImageInfo.Width), row.width <= 32 ? 32 : 64);
        EXPECT_EQ(int32_t(texture->ImageInfo.Height), row.height <= 32 ? 32 : 64);
    }
}

TEST_F(TextTest, ATextAtAlphaZeroEndsAfterItsFirstDraw) {
    // The 0 after the 5 is the alpha the text starts with, the next one its fade speed.
    const int32_t index =
        engine->CreateScreenText("Arial", "gone", 12, 0xFFFFFF, {10, 10}, 0, -1, 5, 0, 0, nullptr, 0, false);
    ASSERT_GE(index, 0);
    TScreenText* text = ScreenText(*engine, index);
    // Copied now because the text is destroyed below, after which its fields can't be read.
    const int32_t texture = text->TextInfo.TextureIndex;
    ASSERT_TRUE(engine->Textures.IsUsed(texture));
    text->ClearFades(-1);
    EXPECT_FALSE(text->Finished);
    text->Render(-1, nullptr);
    EXPECT_TRUE(text->Finished);
    // Render only marks the text as finished; this pass removes it and empties its slot.
    engine->RenderOverlay();
    EXPECT_EQ(engine->Sprites[index], nullptr);
    EXPECT_FALSE(engine->Textures.IsUsed(texture)) << "the text's texture goes with it";
}

TEST_F(TextTest, HidingFadesAScreenTextOutButRefusesAPlainSprite) {
    const int32_t index =
        engine->CreateScreenText("Arial", "shown", 12, 0xFFFFFF, {10, 10}, 0, -1, 5, 1, 0, nullptr, 0, false);
    TScreenText* text = ScreenText(*engine, index);
    text->ClearFades(-1);
    EXPECT_TRUE(engine->HideScreenText(index));
    // Hiding only starts a fade, which gets ten steps of 0.1, one second in all, to end. The slot
    // is tested before each step because the pointer dangles after the removal.
    for (int i = 0; i < 10 && engine->Sprites[index]; ++i) {
        Step(*text, 0.1);
        text->Render(-1, nullptr);
        if (text->Finished)
            engine->RemoveObject(KIND_SPRITE, index);
    }
    EXPECT_EQ(engine->Sprites[index], nullptr);

    const int32_t sprite = engine->CreateSprite({0, 0}, {1, 1}, {TAnimInfo{}}, 5, 0xFFFFFFFF);
    EXPECT_FALSE(engine->HideScreenText(sprite));
    EXPECT_FALSE(engine->HideScreenText(99));
}

TEST_F(TextTest, ReplacingAtTheSamePositionReusesTheText) {
    const int32_t first = engine->CreateScreenText("Arial", "e2-e4", 12, 0xFFFFFF, {20, 30}, 0, 2, 6, 1,
                                                   -0.2f, nullptr, 0, true);
    ASSERT_GE(first, 0);
    EXPECT_EQ(LastObjectIndex, first);
    const int32_t again = engine->CreateScreenText("Arial", "e7-e5", 12, 0xFFFFFF, {20, 30}, 0, 2, 6, 1,
                                                   -0.2f, nullptr, 0, true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(ScreenText(*engine, first)->TextInfo.Text, "e7-e5");
    // Reuse must leave one fade, the new one, not add it to that of the earlier text.
    ASSERT_EQ(ScreenText(*engine, first)->GetFades().size(), 1u);
    EXPECT_LT(ScreenText(*engine, first)->GetFades()[0].Speed, 0);
    // Without Replace a text of its own.
    EXPECT_NE(engine->CreateScreenText("Arial", "e7-e5", 12, 0xFFFFFF, {20, 30}, 0, 2, 6, 1, -0.2f, nullptr,
                                       0, false),
              first);
}

TEST_F(TextTest, ANewTextMovesDownInStepsUntilItCoversNoOtherText) {
    painter.Extents["top"] = {100, 14};
    painter.Extents["next"] = {100, 14};
    const int32_t top =
        engine->CreateScreenText("Arial", "top", 12, 0xFFFFFF, {0, 0}, 0, -1, 5, 1, 0, nullptr, 0, true);
    const int32_t next =
        engine->CreateScreenText("Arial", "next", 12, 0xFFFFFF, {0, 5}, 0, -1, 5, 1, 0, nullptr, 0, true);
    // Replace reuses a text only at the same position; y 5 is not y 0, so a second text is made
    // and has to move.
    ASSERT_NE(top, next);
    // 16 pixels high: from y 5 the first clear place is 5 + 2 x 10.
    EXPECT_EQ(ScreenText(*engine, next)->Position.y, 25);

    // A faint text is no obstacle.
    ScreenText(*engine, top)->SetAlpha(0.5f);
    const int32_t faint =
        engine->CreateScreenText("Arial", "faint", 12, 0xFFFFFF, {0, 1}, 0, -1, 5, 1, 0, nullptr, 0, true);
    EXPECT_EQ(ScreenText(*engine, faint)->Position.y, 1);
}

TEST_F(TextTest, ATextThatFindsNoRoomStaysWhereItWasAsked) {
    painter.Extents["tall"] = {100, 600};
    d3d::D3DVIEWPORT9 viewport{};
    engine->GetViewport(viewport);
    // With an empty view the asked position below would be negative and the test would prove
    // nothing.
    ASSERT_GT(viewport.Height, 0u);
    engine->CreateScreenText("Arial", "tall", 12, 0xFFFFFF, {0, 0}, 0, -1, 5, 1, 0, nullptr, 0, true);
    const D3DXVECTOR2 asked(0, float(viewport.Height) - 20);
    painter.Extents["low"] = {100, 14};
    // The tall text reaches down to 1024: every step lower still meets it until the view ends.
    const int32_t low =
        engine->CreateScreenText("Arial", "low", 12, 0xFFFFFF, asked, 0, -1, 5, 1, 0, nullptr, 0, true);
    // The fallback is the asked position, not the last one tried, even though the two texts
    // overlap there.
    EXPECT_EQ(ScreenText(*engine, low)->Position.y, asked.y);
}

TEST_F(TextTest, TheFactoryLimitsTheOutlineAndRefusesAMissingFont) {
    const int32_t index =
        engine->CreateScreenText("Arial", "thick", 12, 0xFFFFFF, {0, 0}, 9, -1, 5, 1, 0, nullptr, 0, false);
    EXPECT_EQ(ScreenText(*engine, index)->TextInfo.OutlineWidth, 5);
    // A marker value: a refused call must return -1 and leave the index of the last created object
    // alone.
    LastObjectIndex = 42;
    EXPECT_EQ(engine->CreateScreenText("", "x", 12, 0, {0, 0}, 0, -1, 5, 1, 0, nullptr, 0, false), -1);
    EXPECT_EQ(engine->CreateScreenText("Arial", "x", 0, 0, {0, 0}, 0, -1, 5, 1, 0, nullptr, 0, false), -1);
    EXPECT_EQ(LastObjectIndex, 42);
}

} // namespace
} // namespace engine
