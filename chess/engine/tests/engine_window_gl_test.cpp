// The engine in the game's window backend: its device draws into the render panel. Needs a
// display; CTest runs it under a virtual X server.
#include "engine/engine.h"

#include "d3d/direct3d_create.h"
#include "d3d/panel_device_window.h"
#include "vcl/application.h"
#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace engine {
namespace {

// Handles events until Done answers true or ten seconds pass.
bool ProcessUntil(const std::function<bool()>& Done) {
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        vcl::Application->ProcessMessages();
    }
    return true;
}

TEST(EngineWindow, ThePanelShowsTheClearColourOverItsClientArea) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display; CTest runs this under xvfb-run";
    vcl::Application->ProcessMessages();
    auto form = std::make_unique<vcl::TForm>(nullptr);
    form->SetBounds(40, 40, 240, 200);
    auto* panel = new vcl::TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 160, 120);
    form->Show();

    d3d::InstallWindowBackend();
    {
        TEngine engine;
        engine.ClearColour = 0xFF2080C0;
        engine.InitDevice(panel);
        ASSERT_TRUE(engine.DeviceReady);
        EXPECT_EQ(engine.RenderWindow, panel->Handle()) << "the panel's handle stays the render window";
        EXPECT_EQ(engine.PresentParams.BackBufferWidth, d3d::UINT(panel->ClientWidth()));
        EXPECT_EQ(engine.PresentParams.BackBufferHeight, d3d::UINT(panel->ClientHeight()));

        QWindow* window = d3d::PanelDeviceWindow(panel->Handle());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ProcessUntil([&] { return window->isExposed(); }));
        engine.Device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, engine.ClearColour, 1,
                             0);
        ASSERT_EQ(engine.Device->Present(nullptr, nullptr, nullptr, nullptr), d3d::S_OK);

        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.width(), panel->ClientWidth());
        for (const QPoint at : {QPoint(2, 2), QPoint(shown.width() / 2, shown.height() / 2),
                                QPoint(shown.width() - 3, shown.height() - 3)}) {
            const QRgb pixel = shown.pixel(at);
            // The X server's visual may round each channel by a step or two.
            EXPECT_LE(std::abs(qRed(pixel) - 0x20) + std::abs(qGreen(pixel) - 0x80) +
                          std::abs(qBlue(pixel) - 0xC0),
                      6)
                << std::hex << pixel;
        }
        if (const char* folder = std::getenv("ENGINE_SCREENSHOT_DIR"))
            shown.save(QString(folder) + "/engine_panel.png");

        // The window's mouse input reaches the engine's hook as the panel's messages.
        const QPointF at(5, 7);
        QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        EXPECT_EQ(MouseState.X, 5);
        EXPECT_EQ(MouseState.Y, 7);
        QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        EXPECT_TRUE(MouseState.Right);

        // The device window follows the panel, and a reset takes the new client size.
        panel->SetBounds(10, 10, 200, 150);
        ASSERT_TRUE(ProcessUntil([&] { return window->width() == panel->ClientWidth(); }));
        ASSERT_EQ(engine.ResetDevice(), d3d::S_OK);
        EXPECT_EQ(engine.PresentParams.BackBufferWidth, d3d::UINT(panel->ClientWidth()));
        EXPECT_EQ(engine.PresentParams.BackBufferHeight, d3d::UINT(panel->ClientHeight()));
    }
    d3d::InstallDirect3DBackend({});
}

} // namespace
} // namespace engine
