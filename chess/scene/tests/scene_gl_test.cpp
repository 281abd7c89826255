// Scene objects drawn by the engine on headless GL: the sky behind everything and the board
// mirror showing an object reflected. ENGINE_SCREENSHOT_DIR keeps the frame as a picture.
#include "scene/meshes/env_mirror.h"
#include "scene/scene_registration.h"
#include "scene/terrain/sky_dome.h"

#include "engine/engine.h"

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

constexpr uint32_t kRed = 0xFF0000;

class SceneGL : public ::testing::Test {
protected:
    SceneGL() {
        InstallHeadlessGLBackend();
        engine = std::make_unique<TEngine>();
        engine::Engine = engine.get();
        engine->ClearColour = 0xFF000040;
        engine->InitDevice(nullptr);
        engine::SceneFactories() = {};
        RegisterSceneClasses();
    }
    ~SceneGL() override {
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
    bool IsRed(uint32_t C) { return (C >> 16 & 0xFF) > 0xC0 && (C >> 8 & 0xFF) < 0x40 && (C & 0xFF) < 0x40; }

    int32_t RedCube(const D3DXVECTOR3& Centre) {
        const int32_t index = engine->CreateCube(Centre, {0, 0, 0}, {0.6f, 0.6f, 0.6f}, 0xFFFF0000, true);
        engine->SimpleObjects[index]->SetLighting(false);
        return index;
    }

    std::unique_ptr<TEngine> engine;
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
};

TEST_F(SceneGL, BoxDrawnAfterTheSkyStaysInFrontOfIt) {
    ASSERT_TRUE(engine->DeviceReady);
    ASSERT_TRUE(engine->CreateSkyDome("no sky picture.jpg"));
    RedCube({0, 1, 4});
    Frame({0, 1, 0}, {0, 0, 0}, "scene_sky_box.png");
    EXPECT_TRUE(IsRed(At({0, 1, 3.7f})));
    EXPECT_EQ(At({0, 1.45f, 4}), 0xFFFFFFu) << "the untextured sky around it, not the clear colour";
}

// The camera stands off the mirror's axis: the reflection must lie on the line from the
// eye to the cube's mirror image, under the cube.
TEST_F(SceneGL, MirrorShowsTheCubeReflectedBelowItself) {
    ASSERT_TRUE(engine->DeviceReady);
    ASSERT_TRUE(engine->CreateMirror({-3, 0, 3}, {3, 0, 3}, {-3, 0, -3}, {3, 0, -3}, ""));
    auto* mirror = static_cast<TD3DEnvMirror*>(engine->Mirror.get());
    mirror->SetSrcBlend(D3DBLEND_ONE);
    mirror->SetDestBlend(D3DBLEND_ZERO);
    RedCube({0.8f, 1.2f, 0.5f});
    Frame({3, 5, -8}, {0.53f, -0.36f, 0}, "scene_mirror.png");
    EXPECT_TRUE(IsRed(At({0.8f, 1.2f, 0.5f}))) << "the cube itself";
    EXPECT_TRUE(IsRed(At({0.8f, -1.2f, 0.5f}))) << "its reflection";
    EXPECT_FALSE(IsRed(At({-1.5f, 0, 2}))) << "the mirror elsewhere";
}

} // namespace
} // namespace scene
