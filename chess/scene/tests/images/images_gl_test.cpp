// Image quads drawn on headless GL: a half-transparent and an additive quad over an opaque
// background, checked by pixel values, and sprites cut down to their pictures' visible part
// against the same sprites drawn whole. ENGINE_SCREENSHOT_DIR keeps the frames as pictures.
#include "scene/images/d2d_text.h"
#include "scene/images/d3d_image.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include "../gl_scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scene {
namespace {

using namespace d3d;

class ImagesGL : public testing::GLSceneTest {
protected:
    ImagesGL() : GLSceneTest(0xFF000000) {}

    int32_t Quad(const D3DXVECTOR3& At, float Size, D3DCOLOR Colour, uint8_t BlendMode) {
        engine::TAnimInfo picture;
        picture.TextureName = "white.bmp";
        picture.FrameCount = picture.Columns = picture.Rows = 1;
        picture.Speed = 5;
        return engine->CreateImage(At, {0, 0, 0}, {picture}, Size, Size, 0, BILLBOARD_NONE, 0, 0, true,
                                   ALIGN_CENTRE, BlendMode, 1, 1, int32_t(Colour));
    }
    // Draws the images once each, in this order, over the clear colour, and reads the frame
    // back. The engine's frame would draw a blended image twice: its opaque pass takes every
    // image and its transparent pass the blended ones again.
    void Frame(const std::vector<int32_t>& Images, const char* Name) {
        LookFrom({0, 0, 0}, {0, 0, 0});
        IDirect3DDevice9* device = engine->Device;
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        for (const int32_t index : Images)
            EXPECT_EQ(engine->Images[index]->Draw(), 4);
        ASSERT_EQ(device->EndScene(), S_OK);
        ReadBack(Name);
    }
    // Each channel within 3 of the expected one: the blend rounds, the software renderer too.
    static void ExpectColour(uint32_t Actual, uint32_t Expected) {
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(double(Actual >> shift & 0xFF), double(Expected >> shift & 0xFF), 3)
                << std::hex << Actual << " against " << Expected;
    }
};

TEST_F(ImagesGL, BlendedQuadsMixWithTheBackgroundBehindThem) {
    ASSERT_TRUE(engine->DeviceReady);
    WhitePicture();
    const int32_t background = Quad({0, 0, 10}, 30, 0xFF404040, BLEND_OPAQUE);
    ASSERT_GE(background, 0);
    const int32_t half = Quad({-0.45f, 0, 5}, 0.6f, 0x80FF0000, BLEND_ALPHA);
    const int32_t added = Quad({0.45f, 0, 5}, 0.6f, 0xFF0000FF, BLEND_ADDITIVE);
    ASSERT_GE(half, 0);
    ASSERT_GE(added, 0);
    EXPECT_TRUE(engine->Images[half]->NeedsBlending());
    Frame({background, half, added}, "images_blend.png");
    ExpectColour(At({0, 0.8f, 10}), 0x404040);
    // Half of red over grey 0x40: 0x80 x 1 + 0x7F x 0x40 / 0xFF.
    ExpectColour(At({-0.45f, 0, 5}), 0x9F2020);
    ExpectColour(At({0.45f, 0, 5}), 0x4040FF);
    ExpectColour(At({0, 0, 5}), 0x404040); // between the quads
}

// A board label: the picture's black half is keyed out, its white half shows.
TEST_F(ImagesGL, LetterPicturesShowWhereTheyAreNotBlack) {
    ASSERT_TRUE(engine->DeviceReady);
    vcl::TBitmap bitmap(16, 16);
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    bitmap.Canvas()->Brush()->SetColor(0);
    bitmap.Canvas()->FillRect({0, 0, 16, 16});
    bitmap.Canvas()->Brush()->SetColor(0xFFFFFF);
    bitmap.Canvas()->FillRect({0, 0, 8, 16});
    ASSERT_GE(engine->GetTextureFromBitmap(&bitmap, "FA.jpg", true, 0, false, 0, -1), 0);
    TD2DText label("A,B|FA,FB", {0, 0, 5}, 0.5f, 0.5f, false, false, WORD_CENTRED, 255);
    label.SetText("A");
    ASSERT_EQ(label.Letters.size(), 1u);
    LookFrom({0, 0, 0}, {0, 0, 0});
    IDirect3DDevice9* device = engine->Device;
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000040, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    label.Update();
    label.Render();
    ASSERT_EQ(device->EndScene(), S_OK);
    ReadBack("images_letter.png");
    ExpectColour(At({-0.25f, 0, 5}), 0xFFFFFF);
    ExpectColour(At({0.25f, 0, 5}), 0x000040);     // keyed out
    ExpectColour(At({-0.25f, 0.6f, 5}), 0x000040); // above the letter's cell
}

// A sprite in a batch draws only the part of its quad where its picture can show; the
// frame must not tell it from the whole quad, near, far (read from the smaller mip levels),
// turned away, or faint, where the alpha test hides the picture's weaker texels as well.
TEST_F(ImagesGL, SpritesCutToTheirPicturesDrawTheSamePixels) {
    ASSERT_TRUE(engine->DeviceReady);
    // Black is keyed out: a lopsided shape in the lower left, so that a picture turned or
    // flipped against the quad shows.
    vcl::TBitmap bitmap(32, 32);
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    bitmap.Canvas()->Brush()->SetColor(0);
    bitmap.Canvas()->FillRect({0, 0, 32, 32});
    bitmap.Canvas()->Brush()->SetColor(0x20C0FF);
    bitmap.Canvas()->FillRect({4, 14, 10, 29});
    bitmap.Canvas()->Brush()->SetColor(0xFF4010);
    bitmap.Canvas()->FillRect({10, 23, 19, 29});
    ASSERT_GE(engine->GetTextureFromBitmap(&bitmap, "shape.bmp", true, 0, false, 0, -1), 0);
    // A white glow whose alpha falls evenly from the left edge to nothing at the right.
    auto glow = std::make_unique<engine::TTexture>("glow.tga");
    ASSERT_EQ(engine->Device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &glow->Texture,
                                            nullptr),
              S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(glow->Texture->LockRect(0, &locked, nullptr, 0), S_OK);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                uint32_t(255 * (31 - x) / 31) << 24 | 0xFFFFFF;
    glow->Texture->UnlockRect(0);
    engine->Textures.Put(engine->Textures.TakeSlot(), std::move(glow));
    struct TCase {
        const char* Name;
        const char* Picture;
        D3DXVECTOR3 At;
        float Size, Turn;
        uint8_t Blend;
        D3DCOLOR Colour;
    };
    const TCase cases[] = {
        {"near", "shape.bmp", {0.3f, -0.2f, 4}, 3, 0, BLEND_ADDITIVE, 0xFFFFFFFF},
        {"far", "shape.bmp", {1, 0.5f, 60}, 2, 0, BLEND_ADDITIVE, 0xFFFFFFFF},          // about its size
        {"small", "shape.bmp", {0.5f, 0.2f, 40}, 0.25f, 0, BLEND_ADDITIVE, 0xFFFFFFFF}, // texels a pixel
        {"smaller", "shape.bmp", {-0.5f, 0.2f, 60}, 0.2f, 0, BLEND_ADDITIVE, 0xFFFFFFFF},
        {"turned", "shape.bmp", {-0.5f, 0, 6}, 3, 1.1f, BLEND_ADDITIVE, 0xFFFFFFFF},
        {"faint and added", "glow.tga", {0, 0, 8}, 2, 0, BLEND_ADDITIVE, 0x30FFFFFF},
        {"faint and blended", "glow.tga", {0, 0, 8}, 2, 0, BLEND_ALPHA, 0x40FFFFFF},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        engine::TAnimInfo picture;
        picture.TextureName = c.Picture;
        picture.ColourKeyed = std::string(c.Picture) == "shape.bmp";
        picture.FrameCount = picture.Columns = picture.Rows = 1;
        const int32_t index =
            engine->CreateImage(c.At, {0, c.Turn, 0}, {picture}, c.Size, c.Size, 0, BILLBOARD_NONE, 0, 0,
                                true, ALIGN_CENTRE, c.Blend, 1, 1, int32_t(c.Colour));
        ASSERT_GE(index, 0);
        engine::TD3DImage& sprite = *engine->Images[index];
        Frame({index}, "images_sprite_whole.png");
        const std::vector<uint32_t> whole = pixels;
        LookFrom({0, 0, 0}, {0, 0, 0});
        IDirect3DDevice9* device = engine->Device;
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        sprite.SetOwnerDrawsStates(true);
        sprite.BeginRender();
        EXPECT_EQ(sprite.Draw(), 4);
        sprite.EndRender();
        ASSERT_EQ(device->EndScene(), S_OK);
        ReadBack("images_sprite_cut.png");
        size_t shown = 0, differing = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            shown += (whole[i] & 0xFFFFFF) != 0;
            for (const int shift : {16, 8, 0})
                if (std::abs(int(whole[i] >> shift & 0xFF) - int(pixels[i] >> shift & 0xFF)) > 2) {
                    ++differing;
                    break;
                }
        }
        EXPECT_GT(shown, 10u);
        EXPECT_EQ(differing, 0u);
        engine->RemoveObject(engine::KIND_IMAGE, index);
    }
}

} // namespace
} // namespace scene
