// The engine on the headless GL backend: without a panel the device draws off-screen at
// 800 x 600, cleared to the engine's clear colour.
#include "engine/engine.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using namespace d3d;

TEST(EngineGL, WithoutAPanelTheDeviceDrawsOffScreenInTheClearColour) {
    InstallHeadlessGLBackend();
    {
        TEngine engine;
        engine.ClearColour = 0xFF336699;
        engine.InitDevice(nullptr);
        ASSERT_TRUE(engine.DeviceReady);
        EXPECT_EQ(engine.RenderWindow, vcl::HWND(0));

        IDirect3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(engine.Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        ASSERT_EQ(static_cast<TGLDevice*>(engine.Device)->ReadPixels(backBuffer, pixels, width, height),
                  S_OK);
        backBuffer->Release();
        EXPECT_EQ(width, 800u);
        EXPECT_EQ(height, 600u);
        EXPECT_EQ(pixels[300 * width + 400] & 0xFFFFFF, 0x336699u);

        // Every default-pool object of the engine is let go before the reset.
        EXPECT_EQ(engine.ResetDevice(), S_OK);
        EXPECT_TRUE(engine.ResourcesReady);
    }
    InstallDirect3DBackend({});
}

} // namespace
} // namespace engine
