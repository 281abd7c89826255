// A fire drawn on headless GL over a dark background, checked by pixel values.
// ENGINE_SCREENSHOT_DIR keeps the frame as a picture.
#include "scene/particles/particle_fire.h"
#include "scene/scene_registration.h"

#include "engine/engine.h"
#include "engine/scene_random.h"
#include "engine_gl_readback.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_direct3d.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace scene {
namespace {

using namespace d3d;
using engine::TEngine;

constexpr D3DCOLOR kBackground = 0xFF101018;

// Evenly spread numbers, the same in every run.
class SpreadNumbers : public engine::ISceneRandom {
public:
    float Uniform() override {
        next_ = std::fmod(next_ + 0.6180339887, 1.0);
        return float(next_);
    }
    int32_t Whole(int32_t Range) override { return Range < 2 ? 0 : int32_t(Uniform() * float(Range)); }

private:
    double next_ = 0;
};

class ParticlesGL : public ::testing::Test {
protected:
    ParticlesGL() {
        InstallHeadlessGLBackend();
        engine = std::make_unique<TEngine>();
        engine::Engine = engine.get();
        engine->InitDevice(nullptr);
        engine::SceneFactories() = {};
        RegisterSceneClasses();
        engine::SetSceneRandom(&numbers);
    }
    ~ParticlesGL() override {
        engine::SetSceneRandom(nullptr);
        engine.reset();
        engine::Engine = nullptr;
        engine::SceneFactories() = {};
        InstallDirect3DBackend({});
    }

    // A soft white spot, brightest in its middle, as flame pictures are.
    int32_t Spot() {
        vcl::TBitmap bitmap(16, 16);
        bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        bitmap.Canvas()->Brush()->SetColor(0x000000);
        bitmap.Canvas()->FillRect({0, 0, 16, 16});
        bitmap.Canvas()->Brush()->SetColor(0xFFFFFF);
        bitmap.Canvas()->Ellipse(2, 2, 14, 14);
        return engine->GetTextureFromBitmap(&bitmap, "spot.bmp", false, 0, false, 0, -1);
    }
    // Draws the systems over the background straight through their own Draw and reads the
    // frame back.
    void Frame(const std::vector<engine::TParticlesystem*>& Systems, const char* Name) {
        engine::TKamera* camera = engine->Cameras[engine->CurrentCamera];
        ASSERT_NE(camera, nullptr);
        camera->Position = {0, 0, 0};
        camera->Angles = {0, 0, 0};
        engine->UpdateView();
        IDirect3DDevice9* device = engine->Device;
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        for (engine::TParticlesystem* system : Systems)
            EXPECT_GT(system->Draw(), 0);
        ASSERT_EQ(device->EndScene(), S_OK);
        ASSERT_TRUE(engine::testing::ReadBackBuffer(*engine, pixels, width, height));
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

    SpreadNumbers numbers;
    std::unique_ptr<TEngine> engine;
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
};

TEST_F(ParticlesGL, AFireLightsWhereItsFlameStandsAndNotBesideIt) {
    ASSERT_TRUE(engine->DeviceReady);
    const int32_t spot = Spot();
    ASSERT_GE(spot, 0);
    const int32_t slot = engine->ParticleSystems.TakeSlot();
    engine->ParticleSystems.Put(slot, std::make_unique<TParticleFire>(slot, D3DXVECTOR3(0, -0.5f, 8), 40,
                                                                      0.2f, 0.8f, D3DXVECTOR2(1, 1),
                                                                      0xA0FFA020, spot, -1));
    engine::TParticlesystem* fire = engine->ParticleSystems[slot];
    engine->FrameTime = 0.05f;
    for (int i = 0; i < 20; ++i)
        fire->Update();
    ASSERT_FALSE(fire->Expired);
    Frame({fire}, "particles_fire.png");

    const uint32_t flame = At({0, -0.3f, 8});
    EXPECT_GT(flame >> 16 & 0xFF, 0x80u) << std::hex << flame;
    EXPECT_GT(flame >> 8 & 0xFF, 0x40u) << std::hex << flame;
    for (const D3DXVECTOR3& beside : {D3DXVECTOR3(-1.1f, -0.3f, 8), D3DXVECTOR3(1.1f, -0.3f, 8),
                                      D3DXVECTOR3(0, 0.9f, 8), D3DXVECTOR3(0, -0.95f, 8)})
        EXPECT_EQ(At(beside), kBackground & 0xFFFFFF) << beside.x << " " << beside.y;
}

} // namespace
} // namespace scene
