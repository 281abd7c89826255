/*
 * Runs a short AVI clip through a media graph and checks by pixels where the video renderer draws,
 * and when its picture appears and goes. Each test sets up the renderer, renders the file, runs
 * the graph and then calls PlayUntil, which alternates mixing sound with handling Qt events,
 * because decoding and painting advance separately. Painted composes what one panel shows, and
 * IsVideo tells the clip's colour from everything else.
 */
#include "graph_test.h"
#include "media_testing/avi_writer.h"

#include "vcl/application.h"
#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"
#include "vcl_testing/message_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace media {
namespace {

using testing::Wide;

// A form with two panels side by side and a graph on the loopback device; the test mixes
// to decode and handles events so that the renderer's timer shows what was decoded.
class VideoRendererTest : public testing::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        vcl::testing::ProcessMessages();
        form_ = std::make_unique<vcl::TForm>(nullptr);
        form_->SetBounds(0, 0, 260, 120);
        for (int i = 0; i < 2; ++i) {
            panels_[i] = new vcl::TPanel(form_.get());
            panels_[i]->SetParent(form_.get());
            // Panel 0 spans x 10 to 110 and panel 1 x 130 to 230, so the two never overlap.
            panels_[i]->SetBounds(10 + i * 120, 10, 100, 80);
        }
        form_->Show();
        path_ = folder_.Path() + "/clip.avi";
        // The colour 0xE02010 is the one IsVideo looks for.
        ASSERT_TRUE(testing::WriteAvi(path_, 10, 32, 24, 0xE02010));
    }
    void TearDown() override {
        // The graph holds a panel's handle as its clipping window, so it goes before the form that
        // owns the panels.
        graph_.reset();
        form_.reset();
        GraphTest::TearDown();
    }

    // Mixes a twentieth of a second at a time and handles events until Done answers true;
    // false when a second and a half of the clip passed first.
    bool PlayUntil(const std::function<bool()>& Done) {
        for (int step = 0; step < 30 && !Done(); ++step) {
            Peak(kRate / 20);
            QElapsedTimer clock;
            clock.start();
            // Waits up to 30 ms of real time a step, two periods of the overlay's 15 ms timer, so
            // that a decoded picture can be fetched and painted.
            while (!Done() && clock.elapsed() < 30)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Asked once more, since the last step may have made it true.
        return Done();
    }

    // What the screen shows of a panel: its widgets' painting with the child windows that
    // lie over it (the renderer's among them) drawn on top.
    QImage Painted(int Panel) {
        QWidget* widget = panels_[Panel]->Widget();
        QImage image = widget->grab().toImage();
        QPainter painter(&image);
        for (QWindow* window : QGuiApplication::allWindows()) {
            // Windows without a parent are top-level ones such as the form; drawing those would
            // cover the widgets' own painting.
            if (!window->parent() || !window->isVisible())
                continue;
            // Goes through screen coordinates because the window's parent need not be this panel.
            // A window at the corner of panel 1 maps to x = 120 in panel 0, outside its 100
            // pixels, and is clipped away.
            const QPoint at = widget->mapFromGlobal(window->mapToGlobal(QPoint(0, 0)));
            painter.drawImage(at, window->screen()->grabWindow(window->winId()).toImage());
        }
        return image;
    }

    // Whether the pixel looks like the clip's colour.
    static bool IsVideo(QRgb Pixel) {
        // Adds up the distances of the three channels: (220, 40, 20) is off by 4 + 8 + 4 = 16 and
        // passes.
        return std::abs(qRed(Pixel) - 0xE0) + std::abs(qGreen(Pixel) - 0x20) + std::abs(qBlue(Pixel) - 0x10) <
               30;
    }

    // The renderer is added first, as the three calls after it answer VFW_E_WRONG_STATE without
    // one. A failed ASSERT here leaves only this helper; the calling test goes on.
    void AddRenderer(int Panel, const VideoRect& Target) {
        ASSERT_EQ(graph_->AddFilter(kVideoRendererName), S_OK);
        ASSERT_EQ(graph_->SetRenderingMode(VMR9Mode_Windowless), S_OK);
        ASSERT_EQ(graph_->SetVideoPosition(Target), S_OK);
        ASSERT_EQ(graph_->SetVideoClippingWindow(reinterpret_cast<void*>(panels_[Panel]->Handle())), S_OK);
    }

    std::unique_ptr<vcl::TForm> form_;
    vcl::TPanel* panels_[2] = {};
    std::string path_;
};

TEST_F(VideoRendererTest, ThePictureCoversTheVideoPositionInTheClippingWindowOnly) {
    // 64 by 48 pixels, with (83, 57) the last one covered, since right and bottom are exclusive.
    AddRenderer(1, {20, 10, 84, 58});
    ASSERT_EQ(graph_->RenderFile(Wide(path_)), S_OK);
    EXPECT_EQ(graph_->ShownPicture(), 0) << "nothing before the graph runs";
    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_TRUE(PlayUntil([&] { return graph_->ShownPicture() >= 3; }));

    const QImage shown = Painted(1);
    for (const QPoint at : {QPoint(21, 11), QPoint(52, 34), QPoint(83, 57)})
        EXPECT_TRUE(IsVideo(shown.pixel(at))) << at.x() << "," << at.y();
    // One point a little beyond each edge, so a picture that is shifted or too large fails.
    for (const QPoint at : {QPoint(18, 34), QPoint(86, 34), QPoint(52, 8), QPoint(52, 60)})
        EXPECT_FALSE(IsVideo(shown.pixel(at))) << at.x() << "," << at.y();
    const QImage other = Painted(0);
    EXPECT_FALSE(IsVideo(other.pixel(52, 34))) << "the other panel shows nothing";

    ASSERT_TRUE(PlayUntil([&] { return !graph_->IsRunning(); }));
    // The picture may outlast the end of the run until the next refresh, so its going is waited
    // for separately.
    ASSERT_TRUE(PlayUntil([&] { return graph_->ShownPicture() == 0; })) << "gone at the end of the clip";
    EXPECT_FALSE(IsVideo(Painted(1).pixel(52, 34)));
}

TEST_F(VideoRendererTest, StopAndRemovingTheRendererTakeThePictureAway) {
    AddRenderer(0, {0, 0, 100, 80});
    ASSERT_EQ(graph_->RenderFile(Wide(path_)), S_OK);
    ASSERT_EQ(graph_->Run(), S_OK);
    // The renderer's window paints after the picture is taken, later on a busy machine.
    EXPECT_TRUE(PlayUntil([&] { return graph_->ShownPicture() > 0 && IsVideo(Painted(0).pixel(2, 2)); }));
    graph_->Stop();
    ASSERT_TRUE(PlayUntil([&] { return graph_->ShownPicture() == 0; }));

    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_TRUE(PlayUntil([&] { return graph_->ShownPicture() > 0; }));
    ASSERT_EQ(graph_->RemoveFilter(kVideoRendererName), S_OK);
    // No events are handled since the removal, so the picture has to go within RemoveFilter
    // itself.
    EXPECT_EQ(graph_->ShownPicture(), 0);
    EXPECT_FALSE(IsVideo(Painted(0).pixel(50, 40)));
    EXPECT_EQ(graph_->ClippingWindow(), nullptr) << "the renderer's settings went with it";
}

TEST_F(VideoRendererTest, TheRenderersCallsNeedItInTheWindowlessMode) {
    // With no renderer in the graph, each of these calls is refused for its state.
    EXPECT_EQ(graph_->SetVideoPosition({0, 0, 10, 10}), VFW_E_WRONG_STATE);
    EXPECT_EQ(graph_->SetVideoClippingWindow(nullptr), VFW_E_WRONG_STATE);
    EXPECT_EQ(graph_->SetRenderingMode(VMR9Mode_Windowless), VFW_E_WRONG_STATE);
    ASSERT_EQ(graph_->AddFilter(kVideoRendererName), S_OK);
    EXPECT_EQ(graph_->AddFilter(kVideoRendererName), E_INVALIDARG) << "one renderer";
    EXPECT_EQ(graph_->SetRenderingMode(VMR9Mode_Windowed), E_INVALIDARG);
    // Left 50 and right 10 make a width of -40.
    EXPECT_EQ(graph_->SetVideoPosition({50, 0, 10, 10}), E_INVALIDARG);
    // Position and window are accepted although the windowless mode was never set; the missing
    // mode shows only in the drawing.
    EXPECT_EQ(graph_->SetVideoPosition({0, 0, 100, 80}), S_OK);
    EXPECT_EQ(graph_->SetVideoClippingWindow(reinterpret_cast<void*>(panels_[0]->Handle())), S_OK);
    ASSERT_EQ(graph_->RenderFile(Wide(path_)), S_OK);
    ASSERT_EQ(graph_->Run(), S_OK);
    bool shown = false;
    ASSERT_TRUE(PlayUntil([&] {
        // Remembers a picture seen at any poll, since by the end of the clip it would be gone
        // anyway.
        shown = shown || graph_->ShownPicture() > 0;
        return !graph_->IsRunning();
    }));
    EXPECT_FALSE(shown) << "not windowless: nothing drawn";
    VideoPicture picture;
    int32_t count = 0;
    EXPECT_TRUE(graph_->GetCurrentImage(picture, count)) << "though the pictures were decoded";
}

} // namespace
} // namespace media
