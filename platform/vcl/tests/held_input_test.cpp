#include "vcl_testing/control_fixtures.h"

#include "vcl/application.h"
#include "vcl/held_input.h"
#include "vcl/menus.h"
#include "vcl/web_browser.h"
#include "vcl_testing/message_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

bool Has(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}
bool Starts(const std::string& Text, const std::string& Part) {
    return Text.starts_with(Part);
}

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

// The guard on waits, with a report that records: each breach once, by the place of the code
// that made it.
class WaitGuard : public HeldInput {
protected:
    void SetUp() override {
        HeldInput::SetUp();
        previous = SetUnheldPassReport([this](const std::string& Where) { reports.push_back(Where); });
    }
    void TearDown() override {
        SetUnheldPassReport(std::move(previous));
        HeldInput::TearDown();
    }
    // The place a report names for a call made on Line of this file.
    static std::string At(int Line) { return "held_input_test.cpp:" + std::to_string(Line) + " ("; }
    // Runs Call as a message that a top-level pass handles, as the main loop would.
    static void HandleAtTheTopLevel(std::function<void()> Call) {
        QMetaObject::invokeMethod(qApp, std::move(Call), Qt::QueuedConnection);
        vcl::testing::ProcessMessages();
    }

    std::vector<std::string> reports;
    std::function<void(const std::string&)> previous;
};

// A message pass outside the main loop without a hold is reported by its caller's place; at
// the top level, or in a hold, it is not. What a top-level pass handles is not the top level,
// and only the top level's passes begin new steps (TopLevelPasses).
TEST_F(WaitGuard, APassWithoutAHoldIsReportedByItsCallersPlace) {
    const int unheldLine = __LINE__ + 1;
    vcl::Application->ProcessMessages();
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
    EXPECT_EQ(TopLevelPasses(), passes + 1);
    const int handlerLine = __LINE__ + 1;
    HandleAtTheTopLevel([] { vcl::Application->HandleMessage(); });
    EXPECT_EQ(TopLevelPasses(), passes + 2) << "the pass inside the handler is not the top level";
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(Starts(reports[0], "a message pass at ")) << reports[0];
    EXPECT_TRUE(Has(reports[0], At(unheldLine))) << reports[0];
    EXPECT_TRUE(Has(reports[0], "TestBody")) << "the function" << reports[0];
    EXPECT_TRUE(Has(reports[1], At(handlerLine))) << "a pass inside a handler" << reports[1];
}

TEST_F(WaitGuard, EachPlaceIsReportedOnce) {
    const int loopLine = __LINE__ + 2;
    for (int pass = 0; pass < 3; ++pass)
        vcl::Application->ProcessMessages();
    const int otherLine = __LINE__ + 1;
    vcl::Application->ProcessMessages();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(Has(reports[0], At(loopLine))) << reports[0];
    EXPECT_TRUE(Has(reports[1], At(otherLine))) << reports[1];
    SetUnheldPassReport([this](const std::string& Where) { reports.push_back(Where); });
    vcl::Application->ProcessMessages();
    EXPECT_EQ(reports.size(), 3u) << "a new report sees the places afresh";
}

// A Qt event loop that the program's code runs (a dialog's, a menu's, its own) is a message pass
// too: outside a hold it is reported, with its window and the pass it runs under.
TEST_F(WaitGuard, ANestedEventLoopWithoutAHoldIsReported) {
    struct Case {
        const char* name;
        bool held;
        bool dialog;
        const char* report; // nullptr: none
    };
    const Case cases[] = {
        {"a bare loop", false, false, "a nested event loop of a QEventLoop under the pass at "},
        {"a dialog's loop", false, true, "a nested event loop of QDialog \"Question\" under the pass at "},
        {"a loop in a hold", true, false, nullptr},
        {"a dialog in a hold", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        SetUnheldPassReport([this](const std::string& Where) { reports.push_back(Where); });
        bool ran = false;
        HandleAtTheTopLevel([&] {
            std::optional<THeldInput> held;
            if (c.held)
                held.emplace();
            if (c.dialog) {
                QDialog dialog;
                dialog.setWindowTitle("Question");
                QTimer::singleShot(0, &dialog, &QDialog::reject);
                dialog.exec();
            } else {
                QEventLoop loop;
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
                loop.exec();
            }
            ran = true;
        });
        vcl::testing::ProcessMessages(); // what the hold kept
        ASSERT_TRUE(ran);
        if (c.report == nullptr) {
            EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
        } else {
            ASSERT_EQ(reports.size(), 1u)
                << "once, however many events the loop handled" << ::testing::PrintToString(reports);
            EXPECT_TRUE(Starts(reports[0], c.report)) << reports[0];
            EXPECT_TRUE(Has(reports[0], "message_wait.cpp")) << "the test's own pass" << reports[0];
        }
    }
}

// Without a report of its own a program logs each breach; with the variable naming a file it
// also writes it there and ends failing, which is what fails the smoke runs and every test
// program run by CTest.
TEST_F(WaitGuard, TheDefaultReportFailsTheProgramWhenTheVariableNamesAFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the application runs threads
    // Outside the macro: compilers give a statement inside a macro's argument different lines.
    const int line = __LINE__ + 4;
    const auto passReportedToTheFile = [] {
        setenv(UnheldPassReportVariable, "/dev/stderr", 1);
        SetUnheldPassReport({});
        vcl::Application->ProcessMessages();
        std::exit(0);
    };
    EXPECT_EXIT(passReportedToTheFile(), ::testing::ExitedWithCode(EXIT_FAILURE),
                "a message pass at [^ ]*held_input_test\\.cpp:" + std::to_string(line) +
                    " .* without a held input");
    EXPECT_EXIT(
        {
            unsetenv(UnheldPassReportVariable);
            SetUnheldPassReport({});
            vcl::Application->ProcessMessages();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "without the variable the program only logs";
}

// The test programs' own report fails the running test.
TEST_F(HeldInput, ATestProgramFailsTheTestOnABreach) {
    EXPECT_NONFATAL_FAILURE(vcl::Application->ProcessMessages(), "held_input_test.cpp");
}

} // namespace
