// The engine in the game's window backend: its device draws into the render panel. Needs a
// display; CTest runs it under a virtual X server.
#include "engine/engine.h"
#include "media_testing/avi_writer.h"

#include "d3d/d3dx_font.h"
#include "d3d/direct3d_create.h"
#include "d3d/panel_device_window.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"
#include "vcl/application.h"
#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"
#include "vcl_testing/message_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace engine {
namespace {

// Handles events until Done answers true or ten seconds pass.
bool ProcessUntil(const std::function<bool()>& Done) {
    // Done is tested before the clock, so a condition that already holds succeeds without handling
    // any event. Both Qt's events and the vcl messages are handled in each round, because a
    // condition may depend on either.
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        vcl::testing::ProcessMessages();
    }
    return true;
}

// A shown form with a render panel, and the game's window backend installed.
class EngineWindow : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, but TearDown still runs, with form empty;
    // resetting an empty pointer does nothing.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display; CTest runs this under xvfb-run";
        vcl::testing::ProcessMessages();
        form = std::make_unique<vcl::TForm>(nullptr);
        form->SetBounds(40, 40, 240, 200);
        // The form is passed as the owner, so the fixture keeps only a plain pointer and TearDown
        // releases the form alone.
        panel = new vcl::TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, 160, 120);
        form->Show();
        d3d::InstallWindowBackend();
    }
    void TearDown() override {
        // The backend and the glyph source are set through free functions and outlive a fixture,
        // so they are taken out again for the tests that follow in this process.
        d3d::InstallDirect3DBackend({});
        d3d::SetGlyphSourceFactory({});
        form.reset();
    }

    std::unique_ptr<vcl::TForm> form;
    vcl::TPanel* panel = nullptr;
};

TEST_F(EngineWindow, ThePanelShowsTheClearColourOverItsClientArea) {
    {
        // The inner block destroys the engine before TearDown removes the backend and the panel it
        // draws into.
        TEngine engine;
        engine.ClearColour = 0xFF2080C0;
        engine.InitDevice(panel);
        ASSERT_TRUE(engine.DeviceReady);
        EXPECT_EQ(engine.RenderWindow, panel->Handle()) << "the panel's handle stays the render window";
        EXPECT_NE(engine.Font, nullptr)
            << "the backend installs the glyphs the statistics font is drawn from";
        EXPECT_EQ(engine.PresentParams.BackBufferWidth, d3d::UINT(panel->ClientWidth()));
        EXPECT_EQ(engine.PresentParams.BackBufferHeight, d3d::UINT(panel->ClientHeight()));

        QWindow* window = d3d::PanelDeviceWindow(panel->Handle());
        ASSERT_NE(window, nullptr);
        // An X server maps windows asynchronously; until the window is exposed, a grab of the
        // screen need not show what was presented.
        ASSERT_TRUE(ProcessUntil([&] { return window->isExposed(); }));
        engine.Device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, engine.ClearColour, 1,
                             0);
        ASSERT_EQ(engine.Device->Present(nullptr, nullptr, nullptr, nullptr), d3d::S_OK);

        // The pixels come from the screen and not from the back buffer, so the check covers the
        // presentation as well as the clear.
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.width(), panel->ClientWidth());
        // Two opposite corners and the centre are sampled, so a picture that fills only part of
        // the panel fails.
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
        // sendEvent delivers the event before it returns, so MouseState can be checked at once
        // without handling further events.
        QCoreApplication::sendEvent(window, &move);
        EXPECT_EQ(MouseState.X, 5);
        EXPECT_EQ(MouseState.Y, 7);
        QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        EXPECT_TRUE(MouseState.Right);

        // The device window follows the panel, and a reset takes the new client size.
        panel->SetBounds(10, 10, 200, 150);
        // The device window is waited for before the reset, since the reset is expected to pick up
        // its new size.
        ASSERT_TRUE(ProcessUntil([&] { return window->width() == panel->ClientWidth(); }));
        ASSERT_EQ(engine.ResetDevice(), d3d::S_OK);
        EXPECT_EQ(engine.PresentParams.BackBufferWidth, d3d::UINT(panel->ClientWidth()));
        EXPECT_EQ(engine.PresentParams.BackBufferHeight, d3d::UINT(panel->ClientHeight()));
    }
}

// How far a pixel is from a colour 0xRRGGBB, summed over the channels.
int Distance(QRgb Pixel, uint32_t Colour) {
    // The shift binds tighter than the mask, so 0xE0C020 splits into 224, 192 and 32. Against
    // 0x2080C0 the sum is 192 + 64 + 160 = 416, far above the limits of 8 and 30 used below, so
    // neither colour can pass for the other. Alpha is not compared.
    return std::abs(qRed(Pixel) - int(Colour >> 16 & 0xFF)) +
           std::abs(qGreen(Pixel) - int(Colour >> 8 & 0xFF)) + std::abs(qBlue(Pixel) - int(Colour & 0xFF));
}

TEST_F(EngineWindow, AVideoShowsOverTheRenderedPanelUntilTheMusicStops) {
    os::testing::TempFolder folder;
    // PlayMusic gets a relative path below, so the program folder has to point at the folder the
    // clip is written to.
    os::SetProgramFolder(folder.Path());
    std::filesystem::create_directories(folder.Path() + "/Music");
    ASSERT_TRUE(media::testing::WriteAvi(folder.Path() + "/Music/clip.avi", 30, 64, 48, 0xE0C020));
    {
        TEngine engine;
        engine.InitDevice(panel);
        ASSERT_TRUE(engine.DeviceReady);
        ASSERT_TRUE(engine.FilterGraph) << "OpenAL's null output is a sound device";
        QWindow* window = d3d::PanelDeviceWindow(panel->Handle());
        ASSERT_TRUE(ProcessUntil([&] { return window->isExposed(); }));
        const auto renderFrame = [&] {
            engine.Device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF2080C0, 1, 0);
            engine.Device->Present(nullptr, nullptr, nullptr, nullptr);
        };
        // What the screen shows at the centre of the device window (the X server reads what
        // lies over it too).
        const auto centre = [&] {
            const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
            return shown.pixel(shown.width() / 2, shown.height() / 2);
        };
        // The clear colour must be on the screen before the video starts; otherwise its return
        // after the stop would prove nothing. Each attempt draws a new frame, since a presented
        // frame may not have reached the screen when it is grabbed.
        ASSERT_TRUE(ProcessUntil([&] {
            renderFrame();
            return Distance(centre(), 0x2080C0) < 8;
        })) << std::hex
            << centre();

        ASSERT_TRUE(engine.PlayMusic("Music\\clip.avi", 0, false));
        // ShownPicture stays at 0 until a picture has been shown, and goes back to 0 once the
        // music stops.
        ASSERT_TRUE(ProcessUntil([&] { return engine.FilterGraph->ShownPicture() > 0; }));
        renderFrame(); // the engine's frames go on under the picture
        // The video's colour is given a wider tolerance than the plain clear, 30 against 8.
        ASSERT_TRUE(ProcessUntil([&] { return Distance(centre(), 0xE0C020) < 30; })) << std::hex << centre();
        if (const char* shots = std::getenv("ENGINE_SCREENSHOT_DIR"))
            window->screen()->grabWindow(window->winId()).save(QString(shots) + "/engine_video.png");

        EXPECT_TRUE(engine.StopMusic());
        EXPECT_EQ(engine.FilterGraph->ShownPicture(), 0);
        // Drawing goes on in the loop, so the check passes only when the engine's own frames are
        // visible again at the centre.
        ASSERT_TRUE(ProcessUntil([&] {
            renderFrame();
            return Distance(centre(), 0x2080C0) < 8;
        })) << std::hex
            << centre();
    }
    os::SetProgramFolder("");
}

} // namespace
} // namespace engine
