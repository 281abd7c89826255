// The 3D view's pace as the program keeps it, on a fake clock: which input wakes a resting
// view, which frames count as motion, and the window that cannot be seen.
#include "shell/view_pacing.h"

#include "vcl_testing/message_wait.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace shell {
namespace {

class ViewPacingTest : public ::testing::Test {
protected:
    // The pacing of a view in Window (nil: always seen), rested: its start lies behind it.
    std::unique_ptr<TViewPacing> Rested(QWindow* Window = nullptr) {
        auto pacing = std::make_unique<TViewPacing>([Window] { return Window; }, [this] { return now; });
        now += RestAfterSeconds + 1;
        return pacing;
    }

    double now = 100;
};

TEST_F(ViewPacingTest, ThePlayersInputWakesARestingViewOtherEventsDoNot) {
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<QEvent>()> Make;
        bool Wakes;
    };
    const QPointF at(10, 10);
    const Case cases[] = {
        {"key press", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier); },
         true},
        {"key release",
         [] { return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier); }, true},
        {"pointer move",
         [at] {
             return std::make_unique<QMouseEvent>(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton,
                                                  Qt::NoModifier);
         },
         true},
        {"button press",
         [at] {
             return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                                  Qt::LeftButton, Qt::NoModifier);
         },
         true},
        {"wheel",
         [at] {
             return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton,
                                                  Qt::NoModifier, Qt::NoScrollPhase, false);
         },
         true},
        {"a timer", [] { return std::make_unique<QEvent>(QEvent::Timer); }, false},
        {"a repaint", [] { return std::make_unique<QEvent>(QEvent::UpdateRequest); }, false},
    };
    QObject target;
    for (const Case& c : cases) {
        const std::unique_ptr<TViewPacing> pacing = Rested();
        ASSERT_EQ(pacing->Pace(), TFramePace::Resting) << c.Name;
        const std::unique_ptr<QEvent> event = c.Make();
        QCoreApplication::sendEvent(&target, event.get());
        EXPECT_EQ(pacing->Pace(), c.Wakes ? TFramePace::Full : TFramePace::Resting) << c.Name;
    }
}

TEST_F(ViewPacingTest, AFrameWithTheCameraMovingTheFadeOrTheGameMovingKeepsTheFullRate) {
    engine::D3DXMATRIX view;
    view.m[3][0] = 1;
    engine::D3DXMATRIX turned = view;
    turned.m[3][0] = 2;
    struct Case {
        const char* Name;
        engine::D3DXMATRIX View;
        bool Fading, GameMoving;
        TFramePace Pace;
    };
    const std::unique_ptr<TViewPacing> pacing = Rested();
    pacing->NoteFrame(view, false, false);
    now += RestAfterSeconds + 1;
    for (const Case& c : {
             Case{"nothing moved", view, false, false, TFramePace::Resting},
             Case{"the camera moved", turned, false, false, TFramePace::Full},
             Case{"the fade runs", turned, true, false, TFramePace::Full},
             Case{"a piece walks", turned, false, true, TFramePace::Full},
             Case{"still again", turned, false, false, TFramePace::Resting},
         }) {
        pacing->NoteFrame(c.View, c.Fading, c.GameMoving);
        EXPECT_EQ(pacing->Pace(), c.Pace) << c.Name;
        now += RestAfterSeconds + 1;
    }
}

TEST_F(ViewPacingTest, AWindowNotShownHidesTheViewUntilItShows) {
    QWindow window;
    const std::unique_ptr<TViewPacing> pacing = Rested(&window);
    EXPECT_EQ(pacing->Pace(), TFramePace::HiddenResting);
    pacing->NoteMotion();
    EXPECT_EQ(pacing->Pace(), TFramePace::HiddenTicking) << "a game that moves goes on unseen";
    window.show();
    ASSERT_TRUE(vcl::testing::PumpUntil([&] { return window.isExposed(); }));
    EXPECT_EQ(pacing->Pace(), TFramePace::Full);
    window.setWindowStates(Qt::WindowMinimized);
    EXPECT_EQ(pacing->Pace(), TFramePace::HiddenTicking) << "minimised";
}

} // namespace
} // namespace shell
