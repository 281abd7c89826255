#include "vcl_testing/control_fixtures.h"

#include "vcl/application.h"
#include "vcl/held_input.h"
#include "vcl/menus.h"
#include "vcl/web_browser.h"
#include "vcl_testing/message_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

class HeldInput : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 120, 80);
        pane = new Pane(&form, &form, {0, 0, 100, 40}, clRed);
        form.Show();
        vcl::testing::ProcessMessages();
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
        vcl::testing::ProcessMessages();
        EXPECT_EQ(log.messages, (std::vector<UINT>{WM_USER + 1})) << "only the posted message";
        {
            THeldInput inner;
            PostKey(Qt::Key_F5);
        }
        vcl::testing::ProcessMessages();
        EXPECT_EQ(log.messages.size(), 1u) << "the inner hold's end releases nothing";
    }
    EXPECT_FALSE(InputHeld());
    vcl::testing::ProcessMessages();
    EXPECT_EQ(log.messages,
              (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN}))
        << "in the order they came";
}

TEST_F(HeldInput, InputOfAControlGoneMeanwhileIsDroppedAndTheRestStillArrives) {
    auto* other = new Pane(&form, &form, {0, 40, 100, 80}, clBlue);
    vcl::testing::ProcessMessages();
    MessageLog formLog(&form, {WM_KEYDOWN});
    MessageLog otherLog(other, {WM_KEYDOWN});
    {
        THeldInput held;
        PostKey(Qt::Key_F4);
        PostKeyTo(other, Qt::Key_F5);
        vcl::testing::ProcessMessages();
        delete pane;
        pane = nullptr;
    }
    vcl::testing::ProcessMessages();
    EXPECT_EQ(otherLog.messages, (std::vector<UINT>{WM_KEYDOWN})) << "the key held after the freed one";
    EXPECT_TRUE(formLog.messages.empty()) << "the freed control's key goes nowhere else";
}

TEST_F(HeldInput, APointerMovedWithoutAButtonGoesOnAndADragWaits) {
    MessageLog log(pane, {WM_MOUSEMOVE});
    const auto move = [this](Qt::MouseButtons Buttons) {
        const QPointF at(5, 5);
        QCoreApplication::postEvent(pane->Widget(), new QMouseEvent(QEvent::MouseMove, at,
                                                                    QPointF(pane->Widget()->mapToGlobal(at)),
                                                                    Qt::NoButton, Buttons, Qt::NoModifier));
    };
    {
        THeldInput held;
        move(Qt::NoButton);
        move(Qt::LeftButton);
        vcl::testing::ProcessMessages();
        EXPECT_EQ(log.messages.size(), 1u) << "the hover only";
    }
    vcl::testing::ProcessMessages();
    EXPECT_EQ(log.messages.size(), 2u) << "the drag after the hold";
}

// The user's close from the window's frame is input like a click; the program's own close is not.
TEST_F(HeldInput, TheUsersCloseWaitsAndTheProgramsOwnGoesOn) {
    MessageLog log(&form, {WM_CLOSE});
    {
        THeldInput held;
        QCloseEvent user;
        QSpontaneKeyEvent::setSpontaneous(&user);
        qApp->notify(form.Widget(), &user); // as the window system delivers it
        EXPECT_TRUE(log.messages.empty());
        EXPECT_FALSE(user.isAccepted()) << "the window stays until the close is handled";
        QCloseEvent own;
        QCoreApplication::sendEvent(form.Widget(), &own);
        EXPECT_EQ(log.messages.size(), 1u);
    }
    vcl::testing::ProcessMessages();
    EXPECT_EQ(log.messages.size(), 2u) << "the user's close after the hold";
}

TEST_F(HeldInput, ACallOutsideAHoldRunsAtOnceAndInsideOneAfterItsInput) {
    std::vector<std::string> order;
    MessageLog log(pane, {WM_KEYDOWN});
    RunOutsideHold(&order, [&] { order.push_back("at once"); });
    EXPECT_EQ(order, std::vector<std::string>{"at once"});
    order.clear();
    const int first = 0, second = 0, dropped = 0;
    {
        THeldInput held;
        PostKey(Qt::Key_F4);
        RunOutsideHold(&first, [&] { order.push_back("first, replaced"); });
        RunOutsideHold(&second,
                       [&] { order.push_back("second, key " + std::to_string(log.messages.size())); });
        RunOutsideHold(&first, [&] { order.push_back("first"); });
        RunOutsideHold(&dropped, [&] { order.push_back("dropped"); });
        DropHeldCall(&dropped);
        const int droppingLater = 0, later = 0;
        RunOutsideHold(&droppingLater, [&] { DropHeldCall(&later); });
        RunOutsideHold(&later, [&] { order.push_back("dropped by an earlier call"); });
        EXPECT_TRUE(CallHeld(&first));
        EXPECT_FALSE(CallHeld(&dropped));
        vcl::testing::ProcessMessages();
        EXPECT_TRUE(order.empty());
    }
    EXPECT_TRUE(order.empty()) << "not from inside the hold's end";
    vcl::testing::ProcessMessages();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second, key 1"}))
        << "in their places, after the key";
    EXPECT_FALSE(CallHeld(&first));
}

TEST_F(HeldInput, AHeldCallThatFindsANewHoldWaitsForItsEndToo) {
    int runs = 0;
    {
        std::optional<THeldInput> wait;
        wait.emplace();
        RunOutsideHold(&runs, [&] { ++runs; });
        wait.reset();
        THeldInput next; // begins before the loop comes back
        vcl::testing::ProcessMessages();
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(CallHeld(&runs));
    }
    vcl::testing::ProcessMessages();
    EXPECT_EQ(runs, 1) << "once the new hold has ended";
}

TEST_F(HeldInput, AModalDialogHoldsTheCallsWhileItsOwnInputGoesOn) {
    TForm dialog(nullptr);
    dialog.SetBounds(0, 0, 60, 40);
    int runs = 0;
    auto* button = new Pane(&dialog, &dialog, {0, 0, 60, 40}, clGreen);
    button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        RunOutsideHold(&runs, [&] { ++runs; });
        EXPECT_EQ(runs, 0) << "held while the dialog waits for its answer";
        dialog.ModalResult = mrOk;
    };
    QMetaObject::invokeMethod(
        qApp,
        [button] {
            const QPointF at(5, 5);
            QCoreApplication::postEvent(button->Widget(),
                                        new QMouseEvent(QEvent::MouseButtonPress, at,
                                                        QPointF(button->Widget()->mapToGlobal(at)),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        },
        Qt::QueuedConnection);
    QTimer::singleShot(5000, [&dialog] { dialog.ModalResult = mrCancel; }); // a lost click fails, never hangs
    EXPECT_EQ(dialog.ShowModal(), mrOk) << "the dialog's own click arrived";
    vcl::testing::ProcessMessages();
    EXPECT_EQ(runs, 1);
}

// A held press that asks a question (a modal loop that holds) keeps the presses after it
// waiting for the answer: each acts on what the one before it left.
TEST_F(HeldInput, APressThatBeginsAHoldKeepsThePressesAfterItWaiting) {
    MessageLog log(pane, {WM_KEYDOWN});
    size_t keysDuringTheQuestion = 0;
    pane->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) {
        if (log.messages.size() != 1)
            return;
        const THeldInput question;
        vcl::Application->ProcessMessages();
        keysDuringTheQuestion = log.messages.size();
    };
    {
        THeldInput held;
        PostKey(Qt::Key_F1);
        PostKey(Qt::Key_F2);
        vcl::testing::ProcessMessages();
    }
    vcl::testing::ProcessMessages();
    EXPECT_EQ(keysDuringTheQuestion, 1u) << "the second key waited for the first one's question";
    EXPECT_EQ(log.messages.size(), 2u);
}

// Input that comes after a hold has ended, while what it held still waits for the message
// loop, goes behind it; so does a worker's result.
TEST_F(HeldInput, NothingOvertakesTheInputThatStillWaits) {
    std::vector<std::string> order;
    MessageLog log(pane, {WM_KEYDOWN});
    pane->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
        order.push_back("key " + std::to_string(Key));
    };
    {
        THeldInput held;
        PostKey(Qt::Key_F1);
        vcl::testing::ProcessMessages();
    }
    EXPECT_TRUE(InputWaiting());
    QKeyEvent late(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&late);
    qApp->notify(pane->Widget(), &late); // as the window system delivers it, before the loop runs
    RunOutsideHold(&order, [&] { order.push_back("call"); });
    EXPECT_TRUE(order.empty());
    vcl::testing::ProcessMessages();
    EXPECT_EQ(order, (std::vector<std::string>{"key 112", "key 113", "call"}));
    EXPECT_FALSE(InputWaiting());
}

// The library's own loops (a popup menu, the print dialog) hold what is pressed elsewhere.
TEST_F(HeldInput, ThePopupMenuAndThePrintDialogHoldWhatIsPressedElsewhere) {
    TPopupMenu menu(nullptr);
    bool heldInTheMenu = false;
    SetPopupMenuHook([&](TPopupMenu&, TPoint) -> TMenuItem* {
        heldInTheMenu = InputHeld();
        return nullptr;
    });
    menu.Popup(0, 0);
    SetPopupMenuHook(nullptr);
    EXPECT_TRUE(heldInTheMenu);
    EXPECT_FALSE(InputHeld());

    auto* browser = new TWebBrowser(&form);
    browser->SetParent(&form);
    std::optional<bool> heldInTheDialog;
    QTimer::singleShot(0, [&] {
        heldInTheDialog = InputHeld();
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    browser->Print();
    ASSERT_TRUE(heldInTheDialog.has_value()) << "the dialog's loop ran";
    EXPECT_TRUE(*heldInTheDialog);
}

// A message pass outside the main loop without a hold is reported; at the top level, or in a
// hold, it is not. What a top-level pass handles is not the top level, and only the top
// level's passes begin new steps (TopLevelPasses).
TEST_F(HeldInput, APassOutsideTheMainLoopWithoutAHoldIsReported) {
    std::vector<std::string> reports;
    auto failing = SetUnheldPassReport([&](const std::string& Where) { reports.push_back(Where); });
    vcl::Application->ProcessMessages();
    EXPECT_EQ(reports, std::vector<std::string>{"TApplication::ProcessMessages"});
    reports.clear();
    const uint64_t passes = TopLevelPasses();
    {
        const THeldInput held;
        vcl::Application->ProcessMessages();
    }
    EXPECT_EQ(TopLevelPasses(), passes) << "a held pass is part of the step that holds";
    {
        const TTopLevelPass topLevel;
        vcl::Application->ProcessMessages();
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(TopLevelPasses(), passes + 1);
    QMetaObject::invokeMethod(
        qApp, [] { vcl::Application->HandleMessage(); }, Qt::QueuedConnection);
    vcl::testing::ProcessMessages();
    EXPECT_EQ(reports, std::vector<std::string>{"TApplication::HandleMessage"}) << "a pass inside a handler";
    EXPECT_EQ(TopLevelPasses(), passes + 2) << "the pass inside the handler is not the top level";
    SetUnheldPassReport(std::move(failing));
}

} // namespace
