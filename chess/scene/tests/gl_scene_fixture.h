// An engine on the headless GL device with the scene classes registered, its frame read back,
// and where a world point shows in it. ENGINE_SCREENSHOT_DIR keeps each frame as a picture.
#pragma once

#include "scene_testing/headless_gl_engine.h"

#include "engine/engine.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include "d3d/gl_device.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <vector>

namespace scene::testing {

class GLSceneTest : public ::testing::Test, protected HeadlessGLEngine {
protected:
    explicit GLSceneTest(d3d::D3DCOLOR ClearColour) : HeadlessGLEngine(ClearColour) {}

    // A white picture in the engine's textures under Name.
    void WhitePicture(const char* Name = "white.bmp") {
        vcl::TBitmap bitmap(8, 8);
        bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        bitmap.Canvas()->Brush()->SetColor(0xFFFFFF);
        bitmap.Canvas()->FillRect({0, 0, 8, 8});
        ASSERT_GE(engine->GetTextureFromBitmap(&bitmap, Name, false, 0, false, 0, -1), 0);
    }
    // The current camera at Eye with the given angles, its view made.
    void LookFrom(const d3d::D3DXVECTOR3& Eye, const d3d::D3DXVECTOR3& Angles) {
        engine::TKamera* camera = engine->Cameras[engine->CurrentCamera];
        ASSERT_NE(camera, nullptr);
        camera->Position = Eye;
        camera->Angles = Angles;
        engine->UpdateView();
    }
    // The back buffer into pixels, saved under Name in ENGINE_SCREENSHOT_DIR when that is set.
    void ReadBack(const char* Name) {
        d3d::IDirect3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(engine->Device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &backBuffer), d3d::S_OK);
        ASSERT_EQ(static_cast<d3d::TGLDevice*>(engine->Device)->ReadPixels(backBuffer, pixels, width, height),
                  d3d::S_OK);
        backBuffer->Release();
        if (const char* folder = std::getenv("ENGINE_SCREENSHOT_DIR"))
            QImage(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height),
                   QImage::Format_ARGB32)
                .save(QString(folder) + "/" + Name);
    }
    // One frame from Eye with the given angles, read back.
    void Frame(const d3d::D3DXVECTOR3& Eye, const d3d::D3DXVECTOR3& Angles, const char* Name) {
        LookFrom(Eye, Angles);
        ASSERT_EQ(engine->Render(), d3d::S_OK);
        ReadBack(Name);
    }
    // The colour (0xRRGGBB) where the world point P shows on screen.
    uint32_t At(const d3d::D3DXVECTOR3& P) {
        d3d::D3DXMATRIX viewProjection;
        d3d::D3DXMatrixMultiply(&viewProjection, &engine->ViewMatrix, &engine->ProjectionMatrix);
        d3d::D3DXVECTOR3 s;
        d3d::D3DXVec3TransformCoord(&s, &P, &viewProjection);
        const auto x = d3d::UINT((s.x + 1) / 2 * float(width)), y = d3d::UINT((1 - s.y) / 2 * float(height));
        EXPECT_LT(x, width);
        EXPECT_LT(y, height);
        return x < width && y < height ? pixels[y * width + x] & 0xFFFFFF : 0;
    }

    std::vector<uint32_t> pixels;
    d3d::UINT width = 0, height = 0;
};

} // namespace scene::testing
