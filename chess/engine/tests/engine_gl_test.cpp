// The engine on the headless GL backend: without a panel the device draws off-screen at
// 800 x 600, cleared to the engine's clear colour.
#include "engine/engine.h"
#include "engine_testing/engine_gl_readback.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"
#include "os/paths.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace engine {
namespace {

using namespace d3d;

using testing::ReadBackBuffer;

TEST(EngineGL, WithoutAPanelTheDeviceDrawsOffScreenInTheClearColour) {
    InstallHeadlessGLBackend();
    {
        TEngine engine;
        engine.ClearColour = 0xFF336699;
        engine.InitDevice(nullptr);
        ASSERT_TRUE(engine.DeviceReady);
        EXPECT_EQ(engine.RenderWindow, vcl::HWND(0));

        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        ASSERT_TRUE(ReadBackBuffer(engine, pixels, width, height));
        EXPECT_EQ(width, 800u);
        EXPECT_EQ(height, 600u);
        EXPECT_EQ(pixels[300 * width + 400] & 0xFFFFFF, 0x336699u);

        // Every default-pool object of the engine is let go before the reset.
        EXPECT_EQ(engine.ResetDevice(), S_OK);
        EXPECT_TRUE(engine.ResourcesReady);
    }
    InstallDirect3DBackend({});
}

// A flat unlit square of one colour, 0.6 units wide, standing at z = 5 in front of the
// starting camera, more of it above the eye than below.
struct TFlatSquare : TD3DObject {
    TFlatSquare() : TD3DObject(0, KIND_XOBJECT) {}
    int32_t Render() override {
        struct Vertex {
            float x, y, z;
            D3DCOLOR colour;
        };
        const D3DCOLOR c = 0xFFE03020;
        const Vertex quad[6] = {{-0.3f, 0.8f, 5, c}, {-0.3f, 1.4f, 5, c}, {0.3f, 1.4f, 5, c},
                                {-0.3f, 0.8f, 5, c}, {0.3f, 1.4f, 5, c},  {0.3f, 0.8f, 5, c}};
        IDirect3DDevice9* device = Engine->Device;
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetTexture(0, nullptr);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex));
        return 2;
    }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, int32_t&,
                      uint8_t) override {
        return false;
    }
    int32_t GetXFileIndex() override { return -1; }
};

// One frame of the engine with the flat square in its list, read back (and saved as Name
// in ENGINE_SCREENSHOT_DIR when that is set).
::testing::AssertionResult RenderSquareFrame(TEngine& engine, const char* name, std::vector<uint32_t>& pixels,
                                             UINT& width, UINT& height) {
    engine.XObjects.Append(std::make_unique<TFlatSquare>());
    if (engine.Render() != S_OK)
        return ::testing::AssertionFailure() << "the frame failed";
    if (auto read = ReadBackBuffer(engine, pixels, width, height); !read)
        return read;
    if (const char* folder = std::getenv("ENGINE_SCREENSHOT_DIR"))
        QImage(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height), QImage::Format_ARGB32)
            .save(QString(folder) + "/" + name);
    return ::testing::AssertionSuccess();
}

TEST(EngineGL, AFrameShowsTheClearColourAndTheObjectsDrawn) {
    InstallHeadlessGLBackend();
    {
        TEngine engine;
        Engine = &engine;
        engine.ClearColour = 0xFF336699;
        engine.InitDevice(nullptr);
        ASSERT_TRUE(engine.DeviceReady);
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        ASSERT_TRUE(RenderSquareFrame(engine, "engine_frame.png", pixels, width, height));
        EXPECT_EQ(engine.LastFrameStats.Primitives, 2);
        // The square spans rows 118 to 391 and columns 263 to 537 of the 800 x 600 frame;
        // pixels well inside it and well outside.
        const auto at = [&](UINT x, UINT y) { return pixels[y * width + x] & 0xFFFFFF; };
        EXPECT_EQ(at(400, 300), 0xE03020u);
        EXPECT_EQ(at(400, 150), 0xE03020u) << "the square reaches higher above the eye";
        EXPECT_EQ(at(400, 450), 0x336699u) << "than below it";
        EXPECT_EQ(at(20, 20), 0x336699u);
        EXPECT_EQ(at(700, 300), 0x336699u);
    }
    Engine = nullptr;
    InstallDirect3DBackend({});
}

TEST(EngineGL, ThePostProcessEffectDrawsTheFrameOverTheBackBuffer) {
    InstallHeadlessGLBackend();
    os::SetProgramFolder(BRASTEL_PROGRAM_FOLDER);
    {
        TEngine engine;
        Engine = &engine;
        engine.ClearColour = 0xFF336699;
        engine.InitDevice(nullptr);
        ASSERT_TRUE(engine.DeviceReady);
        ASSERT_EQ(engine.LoadEffect(PostProcessEffectType, "postprocess", true), 0);
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        ASSERT_TRUE(RenderSquareFrame(engine, "engine_post_process.png", pixels, width, height));
        const auto channel = [&](UINT x, UINT y, int shift) {
            return int(pixels[y * width + x] >> shift & 0xFF);
        };
        // The square's red and the clear colour's blue come through the effect's slight
        // contrast lift and dither; its darkened corners show that it drew.
        EXPECT_GT(channel(400, 300, 16), 0xC0);
        EXPECT_LT(channel(400, 300, 0), 0x40);
        EXPECT_GT(channel(400, 500, 0), 0x80) << "the clear colour around the square";
        EXPECT_LT(channel(2, 2, 0), 0x99 - 8) << "the corners are darkened";
    }
    Engine = nullptr;
    os::SetProgramFolder("");
    InstallDirect3DBackend({});
}

} // namespace
} // namespace engine
