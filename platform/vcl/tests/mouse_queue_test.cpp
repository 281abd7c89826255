/*
 * Covers filtered reading of the message queue, mouse capture, the cursor position and the
 * application's active state. Capture is held by a window handle, yet a control without a window
 * can own it through its parent, so the fixture provides one control of each kind. Mouse presses
 * are sent to Qt widgets to start a capture, and WM_CANCELMODE is sent to end it.
 */
#include "vcl_testing/control_fixtures.h"

#include "vcl/application.h"
#include "vcl/mouse_state.h"
#include "vcl_testing/message_wait.h"

#include <QToolTip>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

TEST(MessageQueue, PeekMessageTakesOnlyTheWindowAndRangeAskedFor) {
    std::vector<UINT> first, second;
    const HWND a = AllocateHWnd([&](TMessage& m) { first.push_back(m.Msg); });
    const HWND b = AllocateHWnd([&](TMessage& m) { second.push_back(m.Msg); });
    // Two messages for the first window fall in the mouse range and two do not. The move posted to
    // the second window must be left alone by the filter.
    for (UINT msg : {WM_USER + 1, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_USER + 2})
        PostMessage(a, msg, 0, 0);
    PostMessage(b, WM_MOUSEMOVE, 0, 0);

    TMsg msg;
    ASSERT_TRUE(PeekMessage(msg, a, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    ASSERT_TRUE(PeekMessage(msg, a, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) << "PM_NOREMOVE leaves it";
    int removed = 0;
    // Takes the move and the button press, 2 in all, and then fails because the rest of that
    // window's messages are out of range.
    while (PeekMessage(msg, a, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        EXPECT_EQ(msg.hwnd, a);
        ++removed;
    }
    EXPECT_EQ(removed, 2);
    EXPECT_FALSE(PeekMessage(msg, a, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(msg, 0, 0, 0, PM_NOREMOVE)) << "0 and 0: any window, any number";
    // With no filter the oldest remaining message comes first, which shows that the removals kept
    // the queue's order.
    EXPECT_EQ(msg.message, WM_USER + 1);

    vcl::testing::ProcessMessages();
    EXPECT_EQ(first, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(second, (std::vector<UINT>{WM_MOUSEMOVE}));
    // The callbacks write to local vectors, so the windows must go before those do.
    DeallocateHWnd(a);
    DeallocateHWnd(b);
}

class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 120, 80);
        pane = new Pane(&form, &form, {60, 0, 100, 40}, clRed);
        swatch = new Swatch(&form, &form, {0, 0, 40, 40}, clBlue);
        form.Show();
    }
    TForm form{nullptr};
    Pane* pane = nullptr;
    Swatch* swatch = nullptr;
};

TEST_F(Capture, CancelModeReachesTheWindowHoldingTheCaptureAndEndsIt) {
    EXPECT_EQ(GetCapture(), HWND{0});
    MessageLog log(pane, {WM_CANCELMODE, WM_CAPTURECHANGED});
    // The press itself starts the capture; nothing here calls SetCapture.
    SendMouse(pane->Widget(), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(GetCapture(), pane->Handle());
    SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(log.messages, (std::vector<UINT>{WM_CANCELMODE, WM_CAPTURECHANGED}));
    EXPECT_EQ(GetCapture(), HWND{0});
}

TEST_F(Capture, AWindowlessControlsCaptureIsHeldByItsParentsWindow) {
    MessageLog log(swatch, {WM_CAPTURECHANGED});
    // Sent to the form's widget because the swatch has none of its own; (5, 5) lies inside the
    // swatch's 40 by 40 area.
    SendMouse(form.Widget(), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(GetCaptureControl(), swatch);
    EXPECT_EQ(GetCapture(), form.Handle());
    // The pane is not the holder, so cancelling there must leave the swatch's capture in place.
    SendMessage(pane->Handle(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCaptureControl(), swatch) << "only the holder gives it up";
    SendMessage(form.Handle(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(log.messages, (std::vector<UINT>{WM_CAPTURECHANGED}));
    SetCapture(pane->Handle());
    EXPECT_EQ(GetCaptureControl(), pane);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), HWND{0});
}

TEST_F(Capture, TheCursorIsWhereItWasPutOrWhereTheMouseLastWas) {
    SetCursorPos(300, 200);
    TPoint p;
    ASSERT_TRUE(GetCursorPos(p));
    EXPECT_EQ(p, (TPoint{300, 200}));
    // A later mouse event replaces the position set by SetCursorPos. It is given in the pane's
    // coordinates and read back in screen coordinates.
    SendMouse(pane->Widget(), QEvent::MouseMove, {7, 9});
    const QPoint global = pane->Widget()->mapToGlobal(QPoint(7, 9));
    GetCursorPos(p);
    EXPECT_EQ(p, (TPoint{global.x(), global.y()}));
}

TEST_F(Capture, TheApplicationIsActiveWithAnActiveFormAndHidesItsHint) {
    form.Widget()->activateWindow();
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(Application->Active());
    // Shown through Qt directly, so HideHint must also hide a tooltip the application did not
    // raise.
    QToolTip::showText(form.Widget()->mapToGlobal(QPoint(5, 5)), "Take back", form.Widget());
    Application->HideHint();
    EXPECT_FALSE(QToolTip::isVisible());
    // With its form hidden, the application has no active form left and stops being active.
    form.Hide();
    vcl::testing::ProcessMessages();
    EXPECT_FALSE(Application->Active());
}

} // namespace
