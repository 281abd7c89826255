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

TEST(QtWindowHost, PresentShowsTheFrameUprightInTheWindow) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display; CTest runs this under xvfb-run";
    int argc = 1;
    char name[] = "qt_window_gl_test";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    TExposedWindow window;
    window.resize(64, 64);

    TGLDirect3D* direct3D = CreateQtWindowDirect3D();
    D3DPRESENT_PARAMETERS parameters;
    parameters.hDeviceWindow = &window;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, &window, 0, &parameters, &device), S_OK)
        << direct3D->LastError();
    EXPECT_EQ(parameters.BackBufferWidth, UINT(64 * window.devicePixelRatio()));

    QEventLoop loop;
    window.Loop = &loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a bound on the wait, should exposure never come
    window.show();
    if (!window.isExposed())
        loop.exec();
    window.Loop = nullptr;
    ASSERT_TRUE(window.isExposed());

    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1, 0);
    device->BeginScene();
    DrawRect(device, 0, 0, 64, 32, 0xFFFF0000); // top half red
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);

    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_FALSE(shown.isNull());
    const int width = shown.width(), height = shown.height();
    EXPECT_TRUE(Near(shown.pixel(width / 2, height / 4), qRgb(255, 0, 0)))
        << std::hex << shown.pixel(width / 2, height / 4);
    EXPECT_TRUE(Near(shown.pixel(width / 2, height * 3 / 4), qRgb(0, 0, 255)));

    // A reset with size 0 takes the window's size at that moment.
    window.resize(80, 40);
    parameters.BackBufferWidth = parameters.BackBufferHeight = 0;
    ASSERT_EQ(device->Reset(&parameters), S_OK);
    EXPECT_EQ(parameters.BackBufferWidth, UINT(80 * window.devicePixelRatio()));
    EXPECT_EQ(parameters.BackBufferHeight, UINT(40 * window.devicePixelRatio()));

    device->Release();
    direct3D->Release();
}

} // namespace
} // namespace d3d
