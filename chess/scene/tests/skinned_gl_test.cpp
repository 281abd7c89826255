// Skinned figures and trees drawn by the engine on headless GL: their pixels follow the
// animation.
#include "skinned_model_text.h"

#include "scene/meshes/d3d_object.h"
#include "scene/scene_registration.h"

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

constexpr uint32_t kBackground = 0x0000FF;

// The frame's pixels and the mean column and count of those that are not background.
struct TFrameShot {
    std::vector<uint32_t> Pixels;
    UINT Width = 0, Height = 0;
    double MeanColumn = 0;
    int Count = 0;
};

TFrameShot Shoot(engine::TEngine& Engine, const char* Name) {
    TFrameShot shot;
    EXPECT_EQ(Engine.Render(), S_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    EXPECT_EQ(Engine.Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
    static_cast<TGLDevice*>(Engine.Device)->ReadPixels(backBuffer, shot.Pixels, shot.Width, shot.Height);
    backBuffer->Release();
    double sum = 0;
    for (UINT y = 0; y < shot.Height; ++y)
        for (UINT x = 0; x < shot.Width; ++x)
            if ((shot.Pixels[y * shot.Width + x] & 0xFFFFFF) != kBackground)
                sum += x, ++shot.Count;
    shot.MeanColumn = shot.Count ? sum / shot.Count : -1;
    if (const char* dir = std::getenv("SCENE_SCREENSHOT_DIR"))
        QImage(reinterpret_cast<const uchar*>(shot.Pixels.data()), int(shot.Width), int(shot.Height),
               QImage::Format_ARGB32)
            .save(QString(dir) + "/" + Name + ".png");
    return shot;
}

// An engine on the headless GL device with the scene classes, a blue background and a
// program folder of its own.
class SceneSkinnedGL : public ::testing::Test {
protected:
    SceneSkinnedGL() {
        engine::Engine = &engine;
        engine.ClearColour = 0xFF000000 | kBackground;
        engine.InitDevice(nullptr);
        RegisterSceneClasses();
    }
    ~SceneSkinnedGL() override {
        engine.Shutdown();
        engine::SceneFactories() = {};
        engine::Engine = nullptr;
        InstallDirect3DBackend({});
        os::SetProgramFolder({});
    }

    // Both before the engine, which finds the backend and the folder when it is made.
    struct TSetUp {
        explicit TSetUp(const std::string& Folder) {
            os::SetProgramFolder(Folder);
            InstallHeadlessGLBackend();
        }
    };
    // Frames of the file paused at two track positions: paused, it stands where its track
    // position puts it, whatever the frame time.
    std::pair<TFrameShot, TFrameShot> ShootAt(TXFile& File, double First, double Second, const char* Name) {
        File.SetAnimationPaused(true);
        File.SetTrackPosition(0, First);
        TFrameShot first = Shoot(engine, (std::string(Name) + "_first").c_str());
        File.SetTrackPosition(0, Second);
        return {std::move(first), Shoot(engine, (std::string(Name) + "_second").c_str())};
    }

    os::testing::TempFolder folder;
    TSetUp setUp{folder.Path()};
    engine::TEngine engine;
};

TEST_F(SceneSkinnedGL, ASkinnedFiguresPixelsMoveWithItsAnimation) {
    folder.Add("Data/figure.x", SkinnedModel(1));
    ASSERT_TRUE(engine.DeviceReady);
    const int32_t index =
        engine.CreateXObject("figure.x", {-1, -1, 12}, {0, 0, 0}, {1, 1, 1}, 5, 2, 0, 1, "");
    ASSERT_GE(index, 0);
    auto& figure = *dynamic_cast<TD3DObject*>(engine.XObjects[index]);
    figure.Lighting = false;
    TXFile& file = *figure.GetXFile();
    engine::TSMAnimInfo info;
    file.GetAnimationInfo(info);
    for (size_t i = 0; i < info.Sets.size(); ++i)
        if (info.Sets[i].Name == "Wave")
            file.SetTrackAnimationSet(0, int32_t(i));
    const auto [rest, waving] = ShootAt(file, 0, 0.5, "skinned");

    ASSERT_GT(rest.Count, 500) << "the figure is seen";
    ASSERT_GT(waving.Count, 500);
    // The arm carries the upper corners half a unit right and the upper left one up.
    EXPECT_GT(waving.MeanColumn, rest.MeanColumn + 10);
}

TEST_F(SceneSkinnedGL, ATreeStandsWhereItsObjectIsAndSways) {
    ASSERT_TRUE(engine.DeviceReady);
    const int32_t index = engine.CreateTreeObject("", {0, -20, 110}, {0, 0, 0}, {1, 1, 1}, "");
    ASSERT_GE(index, 0);
    auto& tree = *dynamic_cast<TD3DObject*>(engine.XObjects[index]);
    TXFile& file = *tree.GetXFile();
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0.5f, -0.5f, 1};
    engine.Device->SetLight(0, &light);
    engine.Device->LightEnable(0, TRUE);
    const auto [still, swayed] = ShootAt(file, 0, 2.5, "tree");
    ASSERT_GT(still.Count, 2000) << "the tree is seen";
    // Its trunk stands in the middle of the view.
    EXPECT_NEAR(still.MeanColumn, still.Width / 2.0, still.Width / 4.0);
    int changed = 0;
    for (size_t i = 0; i < still.Pixels.size(); ++i)
        changed += still.Pixels[i] != swayed.Pixels[i];
    EXPECT_GT(changed, 200) << "the crown moves";
}

} // namespace
} // namespace scene
