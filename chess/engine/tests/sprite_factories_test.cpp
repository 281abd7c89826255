// The sprite, screen-fade, image and text factories.
#include "screen_fakes.h"

namespace engine {
namespace {

using FactoryTest = testing::ScreenTest;

// An image that keeps what the factory hands it.
struct FakeImage : TD3DImage {
    FakeImage(int32_t index, uint8_t kind) : TD3DImage(index, kind) {}
    int32_t Render() override { return 0; }
    void SetTextureRepeat(float U, float V) override { repeat = {U, V}; }
    int32_t AddAnimation(int32_t Texture, uint8_t, int32_t, int32_t, int32_t, int32_t) override {
        textures.push_back(Texture);
        // The result is the new animation's index. A texture of -1 is recorded too, so the list
        // keeps one entry per picture.
        return int32_t(textures.size()) - 1;
    }
    void SetAlpha(float Value) override { alpha = Value; }
    bool NeedsBlending() override { return false; }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&,
                      D3DXVECTOR3&, uint8_t&) override {
        return false;
    }
    D3DXVECTOR2 repeat{0, 0};
    std::vector<int32_t> textures;
    float alpha = -1;
};

struct FakeText : TD3DText {
    // TD3DImage is a virtual base of TD3DText, so the most derived class has to construct it here.
    FakeText(int32_t index, const TTextInfo& info) : TD3DImage(index, KIND_D3DTEXT), info(info) {}
    int32_t Render() override { return 0; }
    void SetTextureRepeat(float, float) override {}
    int32_t AddAnimation(int32_t, uint8_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void SetAlpha(float Value) override { alpha = Value; }
    bool NeedsBlending() override { return false; }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&,
                      D3DXVECTOR3&, uint8_t&) override {
        return false;
    }
    void SetText(const std::string&) override {}
    // A copy, because the factory's reference need not outlive the call, while the tests read the
    // text afterwards.
    TTextInfo info;
    // Starts outside the 0 to 1 range, so a factory that sets no alpha fails the comparison.
    float alpha = -1;
};

struct FakeTextureFont : TD3DTextureFont {
    // Set in the body because the flag is a member of the base class, which an initialiser list
    // here cannot name.
    explicit FakeTextureFont(bool built) { GlyphsBuilt = built; }
    void Update() override {}
    void Render() override {}
    void OnLostDevice() override {}
    HRESULT OnResetDevice() override { return 0; }
};

// A picture of one colour.
std::unique_ptr<vcl::TBitmap> Plain(vcl::TColor colour) {
    auto bitmap = std::make_unique<vcl::TBitmap>(8, 8);
    bitmap->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    bitmap->Canvas()->Brush()->SetColor(colour);
    // Painting the whole 8 x 8 area leaves no pixel of another colour in the picture.
    bitmap->Canvas()->FillRect({0, 0, 8, 8});
    return bitmap;
}

TEST_F(FactoryTest, EmptyPictureListsMakeNothing) {
    // A marker value: if a refused call stored its -1 or a new index here, the check below would
    // notice.
    LastObjectIndex = 7;
    EXPECT_EQ(engine->CreateSprite({0, 0}, {1, 1}, {}, 5, 0xFFFFFFFF), -1);
    EXPECT_EQ(engine->CreateImage({0, 0, 0}, {0, 0, 0}, {}, 1, 1, 0, 0, 0, 0, true, 0, 0, 1, 1, 0), -1);
    EXPECT_EQ(LastObjectIndex, 7);
    EXPECT_EQ(engine->Sprites.Count(), 0);
}

TEST_F(FactoryTest, ASpriteFromAGraphicHasOneStillFrameOfIt) {
    // A TColor holds red in its lowest byte, so 0x0000FF is red and not blue.
    auto red = Plain(0x0000FF);
    const int32_t index = engine->CreateSpriteFromGraphic(red.get(), {5, 6}, {1, 1}, 5, 0xFFFFFFFF);
    ASSERT_GE(index, 0);
    EXPECT_EQ(LastObjectIndex, index);
    TD3DSprite& sprite = *engine->Sprites[index];
    EXPECT_EQ(sprite.AnimationCount(), 1);
    // One column means that the frame is as wide as the whole bitmap, 8 pixels.
    EXPECT_EQ(sprite.FrameWidth, 8);
    EXPECT_EQ(engine->CountObjects(KIND_SPRITE), 1);
}

TEST_F(FactoryTest, TwoPicturesInOneClockTickKeepTheirOwnTextures) {
    auto red = Plain(0x0000FF), green = Plain(0x00FF00);
    TAnimInfo picture;
    picture.FrameCount = picture.Columns = picture.Rows = 1;
    picture.Bitmap = red.get();
    const int32_t a = engine->CreateSprite({0, 0}, {1, 1}, {picture}, 5, 0xFFFFFFFF);
    picture.Bitmap = green.get();
    // The clock has not moved since the first sprite, so a texture name made from the time alone
    // would be the same for both and green would show red's texture.
    const int32_t b = engine->CreateSprite({0, 0}, {1, 1}, {picture}, 5, 0xFFFFFFFF);
    const int32_t before = engine->Textures.Count();
    EXPECT_NE(a, b);
    EXPECT_EQ(before, 2);

    // Images in a reused slot do not get their predecessor's picture either.
    SceneFactories().D3DImage = [](int32_t index, float, float, const D3DXVECTOR3&, const D3DXVECTOR3&,
                                   uint8_t, uint8_t, uint8_t, uint8_t, int32_t, uint8_t, uint8_t,
                                   uint8_t kind) { return std::make_unique<FakeImage>(index, kind); };
    picture.Bitmap = red.get();
    const int32_t image =
        engine->CreateImageFromBitmap({0, 0, 0}, {0, 0, 0}, picture, 1, 1, 0, 0, 0, 0, true, 0, 0, 1, 1, 0);
    // Read before the removal, because the image is not to be used once its slot is freed.
    const int32_t first = static_cast<FakeImage*>(engine->Images[image])->textures[0];
    engine->RemoveObject(KIND_IMAGE, image);
    picture.Bitmap = green.get();
    // The index must be the same again, or the comparison below would say nothing about a reused
    // slot.
    ASSERT_EQ(
        engine->CreateImageFromBitmap({0, 0, 0}, {0, 0, 0}, picture, 1, 1, 0, 0, 0, 0, true, 0, 0, 1, 1, 0),
        image);
    EXPECT_NE(static_cast<FakeImage*>(engine->Images[image])->textures[0], first);
}

TEST_F(FactoryTest, AnImageGetsItsRepeatPickingAndOneTexturePerPicture) {
    SceneFactories().D3DImage = [](int32_t index, float, float, const D3DXVECTOR3&, const D3DXVECTOR3&,
                                   uint8_t, uint8_t, uint8_t, uint8_t, int32_t, uint8_t, uint8_t,
                                   uint8_t kind) { return std::make_unique<FakeImage>(index, kind); };
    Texture(8, 8, "a.bmp");
    TAnimInfo a, missing;
    a.TextureName = "a.bmp";
    missing.TextureName = "missing.bmp";
    // The false is the picking flag, and the 4 and 5 near the end are the texture repeats in U and
    // V that the fake records.
    const int32_t index =
        engine->CreateImage({0, 0, 0}, {0, 0, 0}, {a, missing}, 2, 3, 0, 0, 0, 0, false, 0, 0, 4, 5, 0);
    ASSERT_EQ(index, 0);
    auto* image = static_cast<FakeImage*>(engine->Images[index]);
    EXPECT_EQ(image->repeat.x, 4);
    EXPECT_EQ(image->repeat.y, 5);
    EXPECT_FALSE(image->Pickable);
    // The missing picture still gets an animation, with texture -1, so animation indices keep
    // matching the picture list.
    EXPECT_EQ(image->textures, (std::vector<int32_t>{0, -1}));
}

TEST_F(FactoryTest, TheScreenFadeStartsFromItsEndAndGoesWhenClear) {
    EXPECT_EQ(engine->GetScreenFade(), 1.0f);
    engine->StartScreenFade(0xFF000000, 0.5f);
    // The value runs against the colour's alpha: opaque black reads 0 and the clear colour below
    // reads 1, both at once, before a frame is drawn.
    EXPECT_EQ(engine->GetScreenFade(), 0.0f);
    EXPECT_EQ(engine->CountObjects(KIND_SPRITE), 1);

    engine->StartScreenFade(0x00000000, -2.0f);
    EXPECT_EQ(engine->GetScreenFade(), 1.0f);
    // Ten steps are the limit, so a fade that never ends fails the check below instead of hanging
    // the test.
    for (int i = 0; i < 10 && engine->FadeSprite; ++i) {
        // The clock counts milliseconds and FrameTime seconds, so 100 and 0.1 are the same step
        // and must change together.
        now += 100;
        engine->FrameTime = 0.1f;
        engine->RenderOverlay();
    }
    // The engine must clear its own pointer when the overlay removes the sprite, or it would point
    // at a deleted object.
    EXPECT_EQ(engine->FadeSprite, nullptr);
    EXPECT_EQ(engine->GetScreenFade(), 1.0f);
}

TEST_F(FactoryTest, A3DTextTakesItsAlphaAsTransparency) {
    SceneFactories().D3DText = [](int32_t index, const D3DXVECTOR3&, const D3DXVECTOR3&,
                                  const TTextInfo& info, uint8_t, uint8_t, D3DCOLOR,
                                  uint8_t) { return std::make_unique<FakeText>(index, info); };
    struct Row {
        uint8_t alpha;
        float setting;
    };
    // The setting is 1 - alpha / 255: 255 gives 0, 0 gives 1, and 51 gives 1 - 0.2 = 0.8.
    for (const Row& row : {Row{255, 0}, Row{0, 1}, Row{51, 0.8f}}) {
        const int32_t index =
            engine->CreateD3DText("Arial", "3D", 20, 0xFF, {0, 0, 0}, {0, 0, 0}, 2, 0, 0, 0, row.alpha, 0);
        ASSERT_GE(index, 0);
        auto* text = static_cast<FakeText*>(engine->D3DTexts[index]);
        EXPECT_NEAR(text->alpha, row.setting, 1e-6f);
        EXPECT_EQ(text->info.FontSize, 20);
        EXPECT_EQ(text->info.OutlineWidth, 2);
    }
    // No font name, or a font size of 0, is refused with -1.
    EXPECT_EQ(engine->CreateD3DText("", "3D", 20, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(engine->CreateD3DText("Arial", "3D", 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, 0, 0), -1);
}

TEST_F(FactoryTest, ATextureFontWithoutGlyphsIsNotKept) {
    bool built = false;
    // Captures built by reference, so changing the variable later changes what the same factory
    // makes.
    SceneFactories().D3DTextureFont = [&built](const std::string&, const std::string&, const D3DXVECTOR3&,
                                               float, float, float,
                                               float) { return std::make_unique<FakeTextureFont>(built); };
    EXPECT_EQ(engine->CreateTextureFont("font.bmp", "x", {0, 0, 0}, 1, 1, 1), -1);
    EXPECT_FALSE(engine->TextureFonts.IsUsed(0));
    built = true;
    // The refused font left slot 0 free, so the first one kept gets index 0.
    EXPECT_EQ(engine->CreateTextureFont("font.bmp", "x", {0, 0, 0}, 1, 1, 1), 0);
}

TEST_F(FactoryTest, TheOverlayDrawsSpritesAndRemovesTheFinished) {
    // A list with one blank picture entry still makes a sprite; only an empty list is refused.
    const int32_t kept = engine->CreateSprite({0, 0}, {1, 1}, {TAnimInfo{}}, 5, 0xFFFFFFFF);
    const int32_t ending = engine->CreateSprite({0, 0}, {1, 1}, {TAnimInfo{}}, 5, 0xFFFFFFFF);
    // This fade has to finish within the single 0.2 s frame below, because the overlay is drawn
    // only once.
    engine->Sprites[ending]->AddFade(true, -10.0f, 0.0f, 0);
    now += 200;
    engine->FrameTime = 0.2f;
    Device().ClearRecords();
    engine->RenderOverlay();
    EXPECT_NE(engine->Sprites[kept], nullptr);
    // A removed sprite leaves an empty slot that reads as null, and the index of the other sprite
    // does not move.
    EXPECT_EQ(engine->Sprites[ending], nullptr);
    EXPECT_EQ(engine->FrameStats.Primitives, 8);
}

TEST_F(FactoryTest, TheDebugTextOfARenderObjectIsA3DText) {
    SceneFactories().D3DText = [](int32_t index, const D3DXVECTOR3&, const D3DXVECTOR3&,
                                  const TTextInfo& info, uint8_t, uint8_t, D3DCOLOR,
                                  uint8_t) { return std::make_unique<FakeText>(index, info); };
    // The object lives on the stack and is not in the engine's lists; only its debug text is.
    FakeImage object(0, KIND_IMAGE);
    object.ShowDebugInfo(true);
    ASSERT_GE(object.DebugTextIndex, 0);
    auto* text = static_cast<FakeText*>(engine->D3DTexts[object.DebugTextIndex]);
    EXPECT_EQ(text->info.Text, "Test");
    EXPECT_EQ(text->info.FontName, "Arial");
    EXPECT_EQ(text->info.FontSize, 18);
    object.ShowDebugInfo(false);
    // Count includes freed slots: it stays 1 after the removal, while IsUsed tells that slot 0 is
    // empty.
    EXPECT_EQ(engine->D3DTexts.Count(), 1);
    EXPECT_FALSE(engine->D3DTexts.IsUsed(0));
}

} // namespace
} // namespace engine
