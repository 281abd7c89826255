// Scene objects drawn by the engine on headless GL: the sky behind everything and the board
// mirror showing an object reflected. ENGINE_SCREENSHOT_DIR keeps the frame as a picture.
#include "scene/meshes/env_mirror.h"
#include "scene/terrain/sky_dome.h"

#include "gl_scene_fixture.h"

namespace scene {
namespace {

using namespace d3d;

constexpr uint32_t kRed = 0xFF0000;

class SceneGL : public testing::GLSceneTest {
protected:
    SceneGL() : GLSceneTest(0xFF000040) {}

    bool IsRed(uint32_t C) { return (C >> 16 & 0xFF) > 0xC0 && (C >> 8 & 0xFF) < 0x40 && (C & 0xFF) < 0x40; }

    int32_t RedCube(const D3DXVECTOR3& Centre) {
        const int32_t index = engine->CreateCube(Centre, {0, 0, 0}, {0.6f, 0.6f, 0.6f}, 0xFFFF0000, true);
        engine->SimpleObjects[index]->SetLighting(false);
        return index;
    }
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

    // Seen from farther back along the same line, the quad covers fewer pixels than the
    // target has: the reflection is drawn into part of it and sampled from there.
    Frame({10.6f, 17.65f, -28.2f}, {0.53f, -0.36f, 0}, "scene_mirror_far.png");
    EXPECT_LT(mirror->ViewportHeight, mirror->TargetHeight);
    EXPECT_TRUE(IsRed(At({0.8f, 1.2f, 0.5f}))) << "the cube itself";
    EXPECT_TRUE(IsRed(At({0.8f, -1.2f, 0.5f}))) << "its reflection";
    EXPECT_FALSE(IsRed(At({-1.5f, 0, 2}))) << "the mirror elsewhere";
}

} // namespace
} // namespace scene
