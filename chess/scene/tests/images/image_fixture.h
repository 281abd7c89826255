// What the image tests share: the null engine with the scene classes registered, engine
// textures of chosen sizes, scripted random numbers and frame times.
#pragma once

#include "engine/scene_factories.h"
#include "engine/scene_random.h"
#include "scene/scene_registration.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include "../null_engine.h"

#include <deque>
#include <string>

namespace scene::testing {

// Hands out the numbers it is given, in order; 0 once they run out.
class ScriptedRandom : public engine::ISceneRandom {
public:
    float Uniform() override { return Next(); }
    int32_t Whole(int32_t) override { return int32_t(Next()); }
    std::deque<float> Numbers;

private:
    float Next() {
        if (Numbers.empty())
            return 0;
        const float n = Numbers.front();
        Numbers.pop_front();
        return n;
    }
};

class ImageTest : public NullEngineTest {
protected:
    ImageTest() {
        engine::SceneFactories() = {};
        RegisterSceneClasses();
        engine::SetSceneRandom(&random);
    }
    ~ImageTest() override {
        engine::SetSceneRandom(nullptr);
        engine::SceneFactories() = {};
    }

    // An engine texture of a W x H picture of one colour (0x00BBGGRR) under Name.
    int32_t Texture(int32_t W, int32_t H, const std::string& Name = "", bool Keyed = false,
                    vcl::TColor Colour = 0x808080) {
        vcl::TBitmap bitmap(W, H);
        bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        bitmap.Canvas()->Brush()->SetColor(Colour);
        bitmap.Canvas()->FillRect({0, 0, W, H});
        const std::string name = Name.empty() ? "picture" + std::to_string(++pictures) : Name;
        return engine.GetTextureFromBitmap(&bitmap, name, Keyed, 0, false, 0, -1);
    }
    // Sets the frame time the next updates see.
    void FrameTime(float Seconds) { engine.FrameTime = Seconds; }
    d3d::TNullDevice& Null() { return static_cast<d3d::TNullDevice&>(*device); }

    ScriptedRandom random;
    int pictures = 0;
};

// A terrain over x 0..Width whose ground lies at height x / 2; GetHeight fails at x Refused.
class SlopeTerrain : public engine::TD3DTerrain {
public:
    explicit SlopeTerrain(float Width = 10, float Refused = -1)
        : engine::TD3DTerrain(0, engine::KIND_TERRAIN), width(Width), refused(Refused) {}
    int32_t Render() override { return 0; }
    bool Generate(float, float, float, float, int32_t, float, float, float, float) override { return true; }
    bool BuildFromHeightMap(vcl::TBitmap*, int32_t, float, float, float, float, float, float, float, float,
                            float) override {
        return true;
    }
    bool IntersectRay(const engine::D3DXVECTOR3&, const engine::D3DXVECTOR3&, float&, float&, float&,
                      engine::D3DXVECTOR3&, int32_t&, int32_t&) override {
        return false;
    }
    bool GetHeight(float& Height, float X, float Z) override {
        if (!ContainsPoint(X, Z) || X == refused)
            return false;
        Height = X / 2;
        return true;
    }
    bool LowestGround(float&, float, float, float, float) const override { return false; }
    bool GroundRange(float&, float&, float, float, float, float) const override { return false; }
    bool ContainsPoint(float X, float) override { return X >= 0 && X <= width; }

private:
    float width, refused;
};

inline void ExpectVector(const engine::D3DXVECTOR3& Actual, const engine::D3DXVECTOR3& Expected,
                         float Tolerance = 1e-5f) {
    EXPECT_NEAR(Actual.x, Expected.x, Tolerance);
    EXPECT_NEAR(Actual.y, Expected.y, Tolerance);
    EXPECT_NEAR(Actual.z, Expected.z, Tolerance);
}

} // namespace scene::testing
