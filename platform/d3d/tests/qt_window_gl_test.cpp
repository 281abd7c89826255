// The in-game host: a device drawing into a QWindow with its own context. Needs a display;
// CTest runs it under a virtual X server.
#include "d3d/d3dx_math.h"
#include "d3d/gl_device.h"
#include "d3d/qt_window_context.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace d3d {
namespace {

struct TScreenVertexRecord {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};

void DrawRect(IDirect3DDevice9* device, float x1, float y1, float x2, float y2, D3DCOLOR colour) {
    const TScreenVertexRecord quad[4] = {
        {x1, y1, 0.5f, 1, colour, 0, 0},
        {x2, y1, 0.5f, 1, colour, 1, 0},
        {x1, y2, 0.5f, 1, colour, 0, 1},
        {x2, y2, 0.5f, 1, colour, 1, 1},
    };
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TScreenVertexRecord));
}

// Quits the loop once the window system shows the window.
class TExposedWindow : public QWindow {
public:
    QEventLoop* Loop = nullptr;

protected:
    void exposeEvent(QExposeEvent* event) override {
        QWindow::exposeEvent(event);
        if (isExposed() && Loop)
            Loop->quit();
    }
};

bool Near(QRgb actual, QRgb expected) {
    return std::abs(qRed(actual) - qRed(expected)) <= 3 && std::abs(qGreen(actual) - qGreen(expected)) <= 3 &&
           std::abs(qBlue(actual) - qBlue(expected)) <= 3;
}

// Shows the window and waits until the window system shows it.
bool ShowExposed(TExposedWindow& window) {
    QEventLoop loop;
    window.Loop = &loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a bound on the wait, should exposure never come
    window.show();
    if (!window.isExposed())
        loop.exec();
    window.Loop = nullptr;
    return window.isExposed();
}

// Draws the top half red on blue and presents; true when the window shows it upright.
bool ShowsRedOverBlue(IDirect3DDevice9* device, QWindow& window) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1, 0);
    device->BeginScene();
    DrawRect(device, 0, 0, 1024, float(window.height() * window.devicePixelRatio()) / 2, 0xFFFF0000);
    device->EndScene();
    if (device->Present(nullptr, nullptr, nullptr, nullptr) != S_OK)
        return false;
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    const int width = shown.width(), height = shown.height();
    return !shown.isNull() && Near(shown.pixel(width / 2, height / 4), qRgb(255, 0, 0)) &&
           Near(shown.pixel(width / 2, height * 3 / 4), qRgb(0, 0, 255));
}

class QtWindowHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display; CTest runs this under xvfb-run";
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        direct3D_ = CreateQtWindowDirect3D();
    }
    void TearDown() override {
        if (direct3D_)
            direct3D_->Release();
        application_.reset();
    }

    IDirect3DDevice9* CreateDevice(QWindow& window, D3DPRESENT_PARAMETERS& parameters) {
        parameters.hDeviceWindow = &window;
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(direct3D_->CreateDevice(0, D3DDEVTYPE_HAL, &window, 0, &parameters, &device), S_OK)
            << direct3D_->LastError();
        return device;
    }

private:
    int argc_ = 1;
    char name_[18] = "qt_window_gl_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
    TGLDirect3D* direct3D_ = nullptr;
};

TEST_F(QtWindowHost, PresentShowsTheFrameUprightInTheWindow) {
    TExposedWindow window;
    window.resize(64, 64);
    D3DPRESENT_PARAMETERS parameters;
    IDirect3DDevice9* device = CreateDevice(window, parameters);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(parameters.BackBufferWidth, UINT(64 * window.devicePixelRatio()));
    ASSERT_TRUE(ShowExposed(window));
    EXPECT_TRUE(ShowsRedOverBlue(device, window));

    // A reset with size 0 takes the window's size at that moment.
    window.resize(80, 40);
    parameters.BackBufferWidth = parameters.BackBufferHeight = 0;
    ASSERT_EQ(device->Reset(&parameters), S_OK);
    EXPECT_EQ(parameters.BackBufferWidth, UINT(80 * window.devicePixelRatio()));
    EXPECT_EQ(parameters.BackBufferHeight, UINT(40 * window.devicePixelRatio()));
    device->Release();
}

// A window made anew (a form given another border) frees the one the device showed into:
// the device's resources are freed while no window is there, and a reset takes the new one.
TEST_F(QtWindowHost, AResetTakesTheNewWindowAfterTheOldOneWasFreed) {
    auto first = std::make_unique<TExposedWindow>();
    first->resize(64, 64);
    D3DPRESENT_PARAMETERS parameters;
    IDirect3DDevice9* device = CreateDevice(*first, parameters);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(ShowExposed(*first));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &texture, nullptr),
              S_OK);
    ASSERT_TRUE(ShowsRedOverBlue(device, *first));

    first.reset();
    texture->Release(); // freed while the device has no window
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &texture, nullptr),
              S_OK);
    texture->Release();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK) << "nothing to show into";

    TExposedWindow second;
    second.resize(96, 48);
    ASSERT_TRUE(ShowExposed(second));
    parameters.hDeviceWindow = &second;
    parameters.BackBufferWidth = parameters.BackBufferHeight = 0;
    ASSERT_EQ(device->Reset(&parameters), S_OK);
    EXPECT_EQ(parameters.BackBufferWidth, UINT(96 * second.devicePixelRatio()));
    EXPECT_EQ(parameters.BackBufferHeight, UINT(48 * second.devicePixelRatio()));
    EXPECT_TRUE(ShowsRedOverBlue(device, second));
    device->Release();
}

} // namespace
} // namespace d3d
