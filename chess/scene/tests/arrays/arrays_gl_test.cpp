// Image arrays and the water on headless GL, checked by pixel values: two blended grass
// billboards one behind the other, and a red cube reflected in a water surface.
// ENGINE_SCREENSHOT_DIR keeps the frames.
#include "scene/images/image_array.h"
#include "scene/meshes/water.h"

#include "engine/scene_random.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include "../gl_scene_fixture.h"

namespace scene {
namespace {

using namespace d3d;

// Every billboard half turned and at its middle size.
class HalfRandom : public engine::ISceneRandom {
public:
    float Uniform() override { return 0.5f; }
    int32_t Whole(int32_t) override { return 0; }
};

class ArraysGL : public testing::GLSceneTest {
protected:
    ArraysGL() : GLSceneTest(0xFF000000) { engine::SetSceneRandom(&half); }
    ~ArraysGL() override { engine::SetSceneRandom(nullptr); }

    static void ExpectColour(uint32_t Actual, uint32_t Expected, int Tolerance = 4) {
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(double(Actual >> shift & 0xFF), double(Expected >> shift & 0xFF), Tolerance)
                << std::hex << Actual << " against " << Expected;
    }

    HalfRandom half;
};

TEST_F(ArraysGL, GrassBladesBlendOverEachOther) {
    ASSERT_TRUE(engine->DeviceReady);
    WhitePicture();
    const int32_t index = engine->CreateImageArray({0, 0, 0}, {0, 0, 2}, {0, 0, 0}, 1, 2, D3DXVECTOR2(1, 1),
                                                   ARRAY_ON_TERRAIN | ARRAY_UNLIT, "white.bmp",
                                                   int32_t(0x8000FF00), 0.15f, 0.15f, 0);
    ASSERT_GE(index, 0);
    Frame({0, 0.5f, -5}, {0, 0, 0}, "grass.png");
    ExpectColour(At({0, 0.5f, 0}), 0x00BF00);     // both blades
    ExpectColour(At({0.45f, 0.5f, 0}), 0x008000); // the front blade's edge only
    ExpectColour(At({0.7f, 0.5f, 0}), 0x000000);  // beside them
}

TEST_F(ArraysGL, WaterReflectsACubeAboveIt) {
    ASSERT_TRUE(engine->DeviceReady);
    const int32_t cube = engine->CreateCube({0, 1, 5}, {0, 0, 0}, {1, 1, 1}, 0xFFFF0000, true);
    ASSERT_GE(cube, 0);
    engine->SimpleObjects[cube]->SetLighting(false);
    const int32_t index = TD3DWater::AddToEngine(*engine, {0, 0, 5}, 20, 20, "");
    static_cast<TD3DWater&>(*engine->Waters[index]).SetReflective(true);
    Frame({0, 3, -4}, {0.35f, 0, 0}, "water.png");
    EXPECT_GT(At({0, 1, 5}) >> 16 & 0xFF, 0xC0u);  // the cube
    EXPECT_GT(At({0, -1, 5}) >> 16 & 0xFF, 0x80u); // its reflection
    EXPECT_LT(At({0, -1, 5}) >> 8 & 0xFF, 0x30u);
    EXPECT_LT(At({1.2f, 0, 3}) >> 16 & 0xFF, 0x30u); // open water
}

} // namespace
} // namespace scene
