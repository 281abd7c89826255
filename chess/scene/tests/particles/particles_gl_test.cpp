// A fire drawn on headless GL over a dark background, checked by pixel values.
// ENGINE_SCREENSHOT_DIR keeps the frame as a picture.
#include "../gl_scene_fixture.h"
#include "scene/particles/particle_fire.h"

#include "engine/scene_random.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include <cmath>

namespace scene::testing {
namespace {

using namespace d3d;

// Draws a fire through the real rendering path and compares single pixels with a dark background.
// A fixed number sequence replaces the engine's random source, so the flames are the same in each
// run. The test makes a spot texture, puts the fire into the engine, lets it burn for a second,
// draws one frame and reads it back before looking at pixels.
constexpr D3DCOLOR kBackground = 0xFF101018;

// Evenly spread numbers, the same in every run.
class SpreadNumbers : public engine::ISceneRandom {
public:
    // Adds the fractional part of the golden ratio and drops whole units, which spreads successive
    // values evenly: 0.618, 0.236, 0.854.
    float Uniform() override {
        next_ = std::fmod(next_ + 0.6180339887, 1.0);
        return float(next_);
    }
    // A range below 2 leaves 0 as the one answer and uses up no number. Otherwise 0.618 with a
    // range of 10 gives 6.
    int32_t Whole(int32_t Range) override { return Range < 2 ? 0 : int32_t(Uniform() * float(Range)); }

private:
    double next_ = 0;
};

class ParticlesGL : public GLSceneTest {
protected:
    ParticlesGL() : GLSceneTest(kBackground) { engine::SetSceneRandom(&numbers); }
    // The engine holds a pointer to a member of this fixture, so it is taken back before that
    // member is destroyed.
    ~ParticlesGL() override { engine::SetSceneRandom(nullptr); }

    // A soft white spot on black, as flame pictures are.
    int32_t Spot() {
        vcl::TBitmap bitmap(16, 16);
        bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        bitmap.Canvas()->Brush()->SetColor(0x000000);
        bitmap.Canvas()->FillRect({0, 0, 16, 16});
        bitmap.Canvas()->Brush()->SetColor(0xFFFFFF);
        // The circle leaves a black border of two pixels, so the picture's edges add no light.
        bitmap.Canvas()->Ellipse(2, 2, 14, 14);
        return engine->GetTextureFromBitmap(&bitmap, "spot.bmp", false, 0, false, 0, -1);
    }
    // Draws the system over the background straight through its own Draw and reads the frame.
    void Frame(engine::TParticlesystem& System, const char* Name) {
        LookFrom({0, 0, 0}, {0, 0, 0});
        IDirect3DDevice9* device = engine->Device;
        // A failed ASSERT leaves just this helper and not the calling test, which goes on to its
        // pixel checks.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        EXPECT_GT(System.Draw(), 0);
        ASSERT_EQ(device->EndScene(), S_OK);
        ReadBack(Name);
    }

    SpreadNumbers numbers;
};

TEST_F(ParticlesGL, AFireLightsWhereItsFlameStandsAndNotBesideIt) {
    ASSERT_TRUE(engine->DeviceReady);
    const int32_t spot = Spot();
    ASSERT_GE(spot, 0);
    const int32_t slot = engine->ParticleSystems.TakeSlot();
    engine->ParticleSystems.Put(slot, std::make_unique<TParticleFire>(slot, D3DXVECTOR3(0, -0.5f, 8), 40,
                                                                      0.2f, 0.8f, D3DXVECTOR2(1, 1),
                                                                      0xA0FFA020, spot, -1));
    engine::TParticlesystem& fire = *engine->ParticleSystems[slot];
    engine->FrameTime = 0.05f;
    // Twenty updates of 0.05 s give the flames one second to rise and spread.
    for (int i = 0; i < 20; ++i)
        fire.Update();
    ASSERT_FALSE(fire.Expired);
    Frame(fire, "particles_fire.png");

    const uint32_t flame = At({0, -0.3f, 8});
    // The shift binds tighter than the mask, so this is the red channel. The background has 0x10
    // in red and green, well below both limits.
    EXPECT_GT(flame >> 16 & 0xFF, 0x80u) << std::hex << flame;
    EXPECT_GT(flame >> 8 & 0xFF, 0x40u) << std::hex << flame;
    // Points left, right, above and below the flame must match the background exactly. Its alpha
    // is masked off, as At gives colour channels alone.
    for (const D3DXVECTOR3& beside : {D3DXVECTOR3(-1.1f, -0.3f, 8), D3DXVECTOR3(1.1f, -0.3f, 8),
                                      D3DXVECTOR3(0, 0.9f, 8), D3DXVECTOR3(0, -0.95f, 8)})
        EXPECT_EQ(At(beside), kBackground & 0xFFFFFF) << beside.x << " " << beside.y;
}

} // namespace
} // namespace scene::testing
