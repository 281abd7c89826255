// Image quads drawn on headless GL: a half-transparent and an additive
// quad over an opaque background, checked by pixel values. ENGINE_SCREENSHOT_DIR keeps the
// frame as a picture.
#include "scene/images/d3d_image.h"
#include "scene/scene_registration.h"

#include "engine/engine.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <vector>

namespace scene {
namespace {

using namespace d3d;
using engine::TEngine;

class ImagesGL : public ::testing::Test {
protected:
    ImagesGL() {
        InstallHeadlessGLBackend();
        engine = std::make_unique<TEngine>();
        engine::Engine = engine.get();
        engine->ClearColour = 0xFF000000;
        engine->InitDevice(nullptr);
        engine::SceneFactories() = {};
        RegisterSceneClasses();
    }
    ~ImagesGL() override {
        engine.reset();
        engine::Engine = nullptr;
        engine::SceneFactories() = {};
        InstallDirect3DBackend({});
    }

    // A white picture every quad takes its colour from.
    void WhitePicture() {
        vcl::TBitmap bitmap(8, 8);
        bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        bitmap.Canvas()->Brush()->SetColor(0xFFFFFF);
        bitmap.Canvas()->FillRect({0, 0, 8, 8});
        ASSERT_GE(engine->GetTextureFromBitmap(&bitmap, "white.bmp", false, 0, false, 0, -1), 0);
    }
    int32_t Quad(const D3DXVECTOR3& At, float Size, D3DCOLOR Colour, uint8_t BlendMode) {
        engine::TAnimInfo picture;
        picture.TextureName = "white.bmp";
        picture.FrameCount = picture.Columns = picture.Rows = 1;
        picture.Speed = 5;
        return engine->CreateImage(At, {0, 0, 0}, {picture}, Size, Size, 0, BILLBOARD_NONE, 0, 0, true,
                                   ALIGN_CENTRE, BlendMode, 1, 1, int32_t(Colour));
    }
    // Draws the images in this order over the clear colour, straight through their own Draw
    // (the engine's frame would also run its passes), and reads the frame back.
    void Frame(const std::vector<int32_t>& Images, const char* Name) {
        engine::TKamera* camera = engine->Cameras[engine->CurrentCamera];
        ASSERT_NE(camera, nullptr);
        camera->Position = {0, 0, 0};
        camera->Angles = {0, 0, 0};
        engine->UpdateView();
        IDirect3DDevice9* device = engine->Device;
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        for (const int32_t index : Images)
            EXPECT_EQ(engine->Images[index]->Draw(), 4);
        ASSERT_EQ(device->EndScene(), S_OK);
        IDirect3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
        ASSERT_EQ(static_cast<TGLDevice*>(device)->ReadPixels(backBuffer, pixels, width, height), S_OK);
        backBuffer->Release();
        if (const char* folder = std::getenv("ENGINE_SCREENSHOT_DIR"))
            QImage(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height),
                   QImage::Format_ARGB32)
                .save(QString(folder) + "/" + Name);
    }
    // The colour where the world point P shows on screen.
    uint32_t At(const D3DXVECTOR3& P) {
        D3DXMATRIX viewProjection;
        D3DXMatrixMultiply(&viewProjection, &engine->ViewMatrix, &engine->ProjectionMatrix);
        D3DXVECTOR3 s;
        D3DXVec3TransformCoord(&s, &P, &viewProjection);
        const auto x = UINT((s.x + 1) / 2 * float(width)), y = UINT((1 - s.y) / 2 * float(height));
        EXPECT_LT(x, width);
        EXPECT_LT(y, height);
        return x < width && y < height ? pixels[y * width + x] & 0xFFFFFF : 0;
    }
    // Each channel within 3 of the expected one: the blend rounds, the software renderer too.
    static void ExpectColour(uint32_t Actual, uint32_t Expected) {
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(double(Actual >> shift & 0xFF), double(Expected >> shift & 0xFF), 3)
                << std::hex << Actual << " against " << Expected;
    }

    std::unique_ptr<TEngine> engine;
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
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

} // namespace
} // namespace scene
