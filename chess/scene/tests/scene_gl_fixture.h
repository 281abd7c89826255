// Scene objects drawn by the engine on headless GL, read back pixel by pixel.
// ENGINE_SCREENSHOT_DIR keeps each frame as a picture.
#pragma once

#include "scene/scene_registration.h"

#include "engine/engine.h"
#include "engine/scene_factories.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>
#include <vector>

namespace scene::testing {

using namespace d3d;
using engine::TEngine;

// An engine on the headless GL device with every scene class registered.
class SceneGLTest : public ::testing::Test {
protected:
    SceneGLTest() {
        InstallHeadlessGLBackend();
        engine = std::make_unique<TEngine>();
        engine::Engine = engine.get();
        engine->ClearColour = 0xFF000040;
        engine->InitDevice(nullptr);
        engine::SceneFactories() = {};
        RegisterSceneClasses();
    }
    ~SceneGLTest() override {
        engine.reset();
        engine::Engine = nullptr;
        engine::SceneFactories() = {};
        InstallDirect3DBackend({});
    }

    // One frame from Eye with the given angles, read back.
    void Frame(const D3DXVECTOR3& Eye, const D3DXVECTOR3& Angles, const char* Name) {
        engine::TKamera* camera = engine->Cameras[engine->CurrentCamera];
        ASSERT_NE(camera, nullptr);
        camera->Position = Eye;
        camera->Angles = Angles;
        engine->UpdateView();
        ASSERT_EQ(engine->Render(), S_OK);
        IDirect3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(engine->Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
        ASSERT_EQ(static_cast<TGLDevice*>(engine->Device)->ReadPixels(backBuffer, pixels, width, height),
                  S_OK);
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

    std::unique_ptr<TEngine> engine;
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
};

} // namespace scene::testing
