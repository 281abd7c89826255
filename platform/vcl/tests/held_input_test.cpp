#include "vcl_testing/control_fixtures.h"

#include "vcl/application.h"
#include "vcl/held_input.h"

#include <QKeyEvent>

#include <utility>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

class HeldInput : public testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 120, 80);
        pane = new Pane(&form, &form, {0, 0, 100, 40}, clRed);
        form.Show();
        Application->ProcessMessages();
    }
    void PostKey(Qt::Key Key) { PostKeyTo(pane, Key); }
    static void PostKeyTo(Pane* To, Qt::Key Key) {
        QCoreApplication::postEvent(To->Widget(), new QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier));
    }
    void PostClick(QPoint At) {
        const QPointF global(pane->Widget()->mapToGlobal(At));
        for (const auto& [type, buttons] :
             {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
              std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}})
            QCoreApplication::postEvent(
                pane->Widget(),
                new QMouseEvent(type, QPointF(At), global, Qt::LeftButton, buttons, Qt::NoModifier));
    }
    TForm form{nullptr};
    Pane* pane = nullptr;
};

TEST_F(HeldInput, InputWaitsForTheEndOfTheHoldWhileOtherMessagesGoOn) {
    MessageLog log(pane, {WM_KEYDOWN, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_USER + 1});
    {
        THeldInput held;
        EXPECT_TRUE(InputHeld());
        PostKey(Qt::Key_F4);
        PostClick({5, 5});
        PostMessage(pane->Handle(), WM_USER + 1, 0, 0);
        Application->ProcessMessages();
        EXPECT_EQ(log.messages, (std::vector<UINT>{WM_USER + 1})) << "only the posted message";
        {
            THeldInput inner;
            PostKey(Qt::Key_F5);
        }
        Application->ProcessMessages();
        EXPECT_EQ(log.messages.size(), 1u) << "the inner hold's end releases nothing";
    }
    EXPECT_FALSE(InputHeld());
    Application->ProcessMessages();
    EXPECT_EQ(log.messages,
              (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN}))
        << "in the order they came";
}

TEST_F(HeldInput, InputOfAControlGoneMeanwhileIsDroppedAndTheRestStillArrives) {
    auto* other = new Pane(&form, &form, {0, 40, 100, 80}, clBlue);
    Application->ProcessMessages();
    MessageLog formLog(&form, {WM_KEYDOWN});
    MessageLog otherLog(other, {WM_KEYDOWN});
    {
        THeldInput held;
        PostKey(Qt::Key_F4);
        PostKeyTo(other, Qt::Key_F5);
        Application->ProcessMessages();
        delete pane;
        pane = nullptr;
    }
    Application->ProcessMessages();
    EXPECT_EQ(otherLog.messages, (std::vector<UINT>{WM_KEYDOWN})) << "the key held after the freed one";
    EXPECT_TRUE(formLog.messages.empty()) << "the freed control's key goes nowhere else";
}

} // namespace
