/*
 * Tests how the device framework finds its backend, maps the host window and creates a device,
 * with a null Direct3D in place of a real one. The fixture installs the backend, and the tests
 * call DXUTSetWindow before DXUTCreateDevice, since a device cannot be made without a window. The
 * outcome is steered through config and the accept and settings callbacks.
 */
#include "d3d/direct3d_create.h"
#include "d3d/dxut.h"
#include "d3d/null_device.h"

#include <gtest/gtest.h>

namespace d3d {
namespace {

// Installs a null backend for one test and takes it away afterwards.
class DXUTTest : public testing::Test {
protected:
    DXUTTest() {
        // The first function captures this and passes config on when it runs, so a test can still
        // change config beforehand. The second maps a window to the address one byte further,
        // which tells the mapped window from the host, and leaves null as null.
        InstallDirect3DBackend(
            {[this] { return new TNullDirect3D(config); },
             [](HWND host) { return host ? static_cast<HWND>(static_cast<char*>(host) + 1) : host; },
             {}});
    }
    // The installed function holds a pointer to this fixture, so it must be removed before the
    // fixture goes.
    ~DXUTTest() override { InstallDirect3DBackend({}); }

    static bool Accept(const D3DCAPS9&, D3DFORMAT, D3DFORMAT, bool, void*) { return true; }
    static bool Refuse(const D3DCAPS9&, D3DFORMAT, D3DFORMAT, bool, void*) { return false; }
    static bool UseD24S8(DXUTDeviceSettings& settings, const D3DCAPS9&, void*) {
        settings.pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        return true;
    }
    static bool RefuseSettings(DXUTDeviceSettings&, const D3DCAPS9&, void*) { return false; }

    TAdapterConfig config;
    TDXUTFramework framework;
};

TEST_F(DXUTTest, Direct3DCreate9AnswersTheInstalledBackendForTheRightVersionOnly) {
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    direct3D->Release();
    EXPECT_EQ(Direct3DCreate9(32), nullptr);
    // An empty backend takes the installed one's place, after which even the right version gets no
    // object.
    InstallDirect3DBackend({});
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    EXPECT_EQ(framework.DXUTSetWindow(nullptr, nullptr, nullptr), D3DERR_NOTAVAILABLE);
}

TEST_F(DXUTTest, CreatesTheDeviceOnTheMappedWindowWithTheSettingsCallbacksChoice) {
    // Two bytes, so that host + 1, the mapped window, is still inside the array.
    char host[2] = {};
    // Differs from the 800 suggested below, so the back buffer's width shows which of the two was
    // used.
    config.WindowWidth = 320;
    ASSERT_EQ(framework.DXUTSetWindow(host, nullptr, host), S_OK);
    ASSERT_EQ(framework.DXUTCreateDevice(true, 800, 600, Accept, UseD24S8), S_OK);
    ASSERT_NE(framework.DXUTGetD3D9Device(), nullptr);
    const D3DPRESENT_PARAMETERS& pp = framework.DXUTGetD3D9PresentParameters();
    EXPECT_EQ(pp.hDeviceWindow, static_cast<HWND>(host + 1));
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(pp.Windowed, TRUE);
    EXPECT_EQ(pp.BackBufferWidth, 320u) << "a windowed back buffer takes the window's client size";
    EXPECT_EQ(framework.DXUTGetD3D9DeviceCaps().PixelShaderVersion, D3DPS_VERSION(2, 0));
}

TEST_F(DXUTTest, FullScreenTakesTheSuggestedSize) {
    ASSERT_EQ(framework.DXUTSetWindow(nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(framework.DXUTCreateDevice(false, 800, 600, Accept, nullptr), S_OK);
    EXPECT_EQ(framework.DXUTGetD3D9PresentParameters().BackBufferWidth, 800u);
    EXPECT_EQ(framework.DXUTGetD3D9PresentParameters().BackBufferHeight, 600u);
}

TEST_F(DXUTTest, RefusalsLeaveNoDevice) {
    // Must come before the first DXUTSetWindow, as it tests the state without a window.
    EXPECT_EQ(framework.DXUTCreateDevice(true, 800, 600, Accept, nullptr), D3DERR_NOTAVAILABLE)
        << "no window set";
    ASSERT_EQ(framework.DXUTSetWindow(nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(framework.DXUTCreateDevice(true, 800, 600, Refuse, nullptr), D3DERR_NOTAVAILABLE);
    // A refusal by the settings callback gives E_ABORT, unlike a refusal of the device itself just
    // above.
    EXPECT_EQ(framework.DXUTCreateDevice(true, 800, 600, Accept, RefuseSettings), E_ABORT);
    // The framework is shut down and given its window again so that the changed config reaches the
    // next device creation.
    framework.DXUTShutdown();
    config.CreateDeviceResult = D3DERR_OUTOFVIDEOMEMORY;
    ASSERT_EQ(framework.DXUTSetWindow(nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(framework.DXUTCreateDevice(true, 800, 600, Accept, nullptr), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(framework.DXUTGetD3D9Device(), nullptr);
}

} // namespace
} // namespace d3d
