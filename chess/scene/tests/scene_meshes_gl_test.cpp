// A mesh object drawn for real on the headless GL device.
#include "scene/meshes/d3d_object.h"
#include "scene/scene_registration.h"
#include "scene_testing/x_mesh_text.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"
#include "engine/engine.h"
#include "engine/scene_factories.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QImage>

namespace scene {
namespace {

using namespace d3d;
using namespace scene::testing;

// Two quads of one mesh stand side by side before a blue background, and the colours read back
// left and right of the centre tell whether lighting, texture and alpha reached the picture.
TEST(SceneMeshesGL, ALitTexturedMeshShowsItsOpaqueSubsetAndBlendsItsHalfTransparentOne) {
    os::testing::TempFolder folder;
    os::SetProgramFolder(folder.Path());
    folder.Add("Textures/green.bmp", SolidBmp(0x00FF00));
    // Left: a white material under a green texture; right: red at half alpha.
    folder.Add("Data/pair.x", XText(QuadMesh("Pair", {{1, 1, 1, 1, "green.bmp"}, {1, 0, 0, 0.5f, ""}})));
    // The backend has to be in place before InitDevice. It is taken away after the inner scope has
    // destroyed the engine that draws through it.
    InstallHeadlessGLBackend();
    {
        engine::TEngine engine;
        engine::Engine = &engine;
        // Opaque blue: the half-transparent quad has to mix with it, which makes the blend visible
        // in the blue channel.
        engine.ClearColour = 0xFF0000FF;
        engine.InitDevice(nullptr);
        ASSERT_TRUE(engine.DeviceReady);
        RegisterSceneClasses();
        ASSERT_GE(engine.CreateXObject("pair.x", {-1, 0.5f, 12}, {0, 0, 0}, {1, 1, 1}, 5, 0, 0, 1.0f, ""), 0);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0, 0, 1};
        engine.Device->SetLight(0, &light);
        engine.Device->LightEnable(0, TRUE);
        // Materials carry their diffuse as ambient too, so a zero ambient light leaves the
        // directional light as the one that lights the quads.
        engine.Device->SetRenderState(D3DRS_AMBIENT, 0);
        // The first frame finds the transparent subset; from the second on the object is
        // drawn once, among the transparent objects.
        ASSERT_EQ(engine.Render(), S_OK);
        ASSERT_EQ(engine.Render(), S_OK);

        IDirect3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(engine.Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        const HRESULT read =
            static_cast<TGLDevice*>(engine.Device)->ReadPixels(backBuffer, pixels, width, height);
        backBuffer->Release();
        ASSERT_EQ(read, S_OK);
        if (const char* dir = std::getenv("SCENE_SCREENSHOT_DIR"))
            QImage(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height),
                   QImage::Format_ARGB32)
                .save(QString(dir) + "/mesh_pair.png");
        // Splits an ARGB pixel into red, green and blue; the clear colour 0xFF0000FF gives {0, 0,
        // 255}.
        auto channels = [&](UINT x, UINT y) {
            const uint32_t p = pixels[y * width + x];
            return std::array<int, 3>{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
        };
        // White material times green texture under full light gives nearly pure green.
        const auto opaque = channels(width / 2 - 40, height / 2);
        EXPECT_GT(opaque[1], 200);
        EXPECT_LT(opaque[0], 40);
        EXPECT_LT(opaque[2], 40);
        // Red at alpha 0.5 over blue gives about 0.5 * 255 = 128 in both channels, and the green
        // stays near 0.
        const auto blended = channels(width / 2 + 40, height / 2);
        EXPECT_NEAR(blended[0], 128, 30);
        EXPECT_LT(blended[1], 40);
        EXPECT_NEAR(blended[2], 128, 30);
        // The corner lies outside both quads.
        const auto background = channels(20, 20);
        EXPECT_EQ(background[2], 255);
        engine.Shutdown();
        engine::SceneFactories() = {};
    }
    engine::Engine = nullptr;
    InstallDirect3DBackend({});
    os::SetProgramFolder({});
}

} // namespace
} // namespace scene
