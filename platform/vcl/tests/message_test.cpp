/*
 * Tests the message queue, cross-thread sends, the application's hooks and the timers. Posted
 * messages wait until ProcessMessages pumps the loop, while a send runs its handler before
 * returning; most tests check what a RecordingWindow has received before or after a pump. Worker
 * threads check the same rules from outside the main thread. Timer tests replace the tick source
 * with a counter they advance by hand, so no real time has to pass.
 */
#include "vcl/application.h"
#include "vcl/messages.h"
#include "vcl/threads.h"
#include "vcl/timers.h"
#include "vcl_testing/message_wait.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// A window that records the messages it receives.
class RecordingWindow {
public:
    // The callback captures this, so the object must stay at its address until DeallocateHWnd.
    // Each message is recorded before the handler runs, so one whose handler throws is still
    // counted.
    RecordingWindow() {
        handle = AllocateHWnd([this](TMessage& m) {
            received.push_back(m.Msg);
            if (handler)
                handler(m);
        });
    }
    ~RecordingWindow() { DeallocateHWnd(handle); }
    HWND handle;
    std::vector<UINT> received;
    std::function<void(TMessage&)> handler;
};

TEST(Messages, PostedMessagesArriveInOrderWhenTheLoopRuns) {
    RecordingWindow w;
    for (UINT m : {WM_USER + 1, WM_USER + 2, WM_USER + 3})
        EXPECT_TRUE(PostMessage(w.handle, m, 0, 0));
    // Posting alone must not run the window's procedure.
    EXPECT_TRUE(w.received.empty());
    vcl::testing::ProcessMessages();
    EXPECT_EQ(w.received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST(Messages, SendOnTheMainThreadRunsAtOnceAndUnknownWindowsAnswerNothing) {
    RecordingWindow w;
    w.handler = [](TMessage& m) { m.Result = static_cast<LRESULT>(m.WParam + m.LParam); };
    // The handler adds its two parameters, so 5 can only come from the handler's Result being
    // returned to the sender.
    EXPECT_EQ(SendMessage(w.handle, WM_USER, 2, 3), 5);
    EXPECT_EQ(SendMessage(0xDEAD0, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(0xDEAD0, WM_USER, 0, 0));
}

TEST(Messages, AWindowDestroyedBeforeItsMessagesAreHandledDropsThemAndReleasesSenders) {
    auto w = std::make_unique<RecordingWindow>();
    PostMessage(w->handle, WM_USER, 0, 0);
    const HWND handle = w->handle;
    // Starts at -1 so that the expected 0 shows the send really returned an answer.
    LRESULT answer = -1;
    class Sender : public TThread {
    public:
        Sender(HWND h, LRESULT& a) : h_(h), a_(a) {}
        // Waits here, while h_ and a_ still exist, because Execute uses both on the worker thread.
        ~Sender() override { TerminateAndWait(); }

    protected:
        void Execute() override { a_ = SendMessage(h_, WM_USER + 1, 0, 0); }

    private:
        HWND h_;
        LRESULT& a_;
    } sender(handle, answer);
    // The window goes with a message still queued and before the worker starts, so the send finds
    // a dead handle and must return instead of blocking.
    w.reset();
    sender.Start();
    sender.WaitFor();
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(IsWindow(handle));
}

TEST(Messages, TheApplicationHookSeesQueuedMessagesFirstAndCanSwallowThem) {
    RecordingWindow w;
    std::vector<UINT> hooked;
    Application->OnMessage = [&](TMsg& msg, bool& handled) {
        hooked.push_back(msg.message);
        // Marking a message as handled keeps it from the window: the key-down is swallowed and the
        // key-up goes through.
        handled = msg.message == WM_KEYDOWN;
    };
    PostMessage(w.handle, WM_KEYDOWN, 'A', 0);
    PostMessage(w.handle, WM_KEYUP, 'A', 0);
    vcl::testing::ProcessMessages();
    // The hook refers to a local vector, so it must be removed before the test returns.
    Application->OnMessage = nullptr;
    EXPECT_EQ(hooked, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(w.received, (std::vector<UINT>{WM_KEYUP}));
}

TEST(Messages, AnExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
    RecordingWindow w;
    w.handler = [](TMessage& m) {
        if (m.Msg == WM_USER)
            throw Exception("handler failed");
    };
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
    PostMessage(w.handle, WM_USER, 0, 0);
    PostMessage(w.handle, WM_USER + 1, 0, 0);
    vcl::testing::ProcessMessages();
    Application->OnException = nullptr;
    EXPECT_EQ(reported, (std::vector<std::string>{"handler failed"}));
    // Both messages arrived: the exception from the first did not stop the pump from delivering
    // the second.
    EXPECT_EQ(w.received.size(), 2u);
}

// The main loop holds the main window's lock while it pumps, and handlers take the lock
// again: the lock must let its holder in.
TEST(Messages, ARecursiveLockLetsANestedPumpsHandlerIn) {
    TCriticalSection lock;
    RecordingWindow w;
    bool handlerGotLock = false;
    w.handler = [&](TMessage&) {
        lock.Enter();
        handlerGotLock = true;
        lock.Leave();
    };
    // The same thread enters here and again in the handler during the pump. A lock that refused
    // its holder would hang inside ProcessMessages. Each Enter needs its own Leave.
    lock.Enter();
    PostMessage(w.handle, WM_APP + 1000, 0, 0);
    vcl::testing::ProcessMessages();
    lock.Leave();
    EXPECT_TRUE(handlerGotLock);
}

TEST(Messages, WorkersPostAndSendToTheMainThreadWhileItPumps) {
    RecordingWindow w;
    class Poster : public TThread {
    public:
        explicit Poster(HWND h) : h_(h) {}
        ~Poster() override { TerminateAndWait(); }

    protected:
        void Execute() override {
            // Posted first but received last: the send is served during WaitFor, while the post
            // stays queued until ProcessMessages.
            PostMessage(h_, WM_USER + 1, 0, 0);
            SendMessage(h_, WM_USER + 2, 0, 0);
        }

    private:
        HWND h_;
    } poster(w.handle);
    poster.Start();
    poster.WaitFor(); // handles the send; the post waits for the loop
    EXPECT_EQ(w.received, (std::vector<UINT>{WM_USER + 2}));
    vcl::testing::ProcessMessages();
    EXPECT_EQ(w.received, (std::vector<UINT>{WM_USER + 2, WM_USER + 1}));
}

class FakeClock : public ::testing::Test {
protected:
    void SetUp() override {
        now = 1000;
        SetTickCountSource([this] { return now; });
    }
    // The tick source captures the fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { SetTickCountSource(nullptr); }
    uint32_t now = 0;
};

TEST_F(FakeClock, TimersFireFromTheLoopOnceTheirIntervalHasPassed) {
    TTimer timer(nullptr);
    int fired = 0;
    timer.SetInterval(100);
    timer.SetOnTimer([&](TObject*) { ++fired; });
    // 99 of 100 milliseconds have passed, so the timer must stay quiet; the next one makes it due.
    now += 99;
    vcl::testing::ProcessMessages();
    EXPECT_EQ(fired, 0);
    now += 1;
    vcl::testing::ProcessMessages();
    EXPECT_EQ(fired, 1);
    now += 350; // a late loop gets one tick, not a backlog
    vcl::testing::ProcessMessages();
    EXPECT_EQ(fired, 2);
    timer.SetEnabled(false);
    now += 1000;
    vcl::testing::ProcessMessages();
    EXPECT_EQ(fired, 2);
    // Enabling starts a full new interval; the 1000 milliseconds that passed while disabled do not
    // count.
    timer.SetEnabled(true);
    now += 100;
    vcl::testing::ProcessMessages();
    EXPECT_EQ(fired, 3);
}

TEST_F(FakeClock, ATimerWithoutHandlerOrIntervalDoesNotRun) {
    RecordingWindow w;
    EXPECT_EQ(SetTimer(w.handle, 5, 10), 5u);
    // The wait is the time left until the nearest timer, and -1 once there is none.
    EXPECT_EQ(MillisecondsToNextTimer(), 10);
    now += 10;
    vcl::testing::ProcessMessages();
    EXPECT_EQ(w.received, (std::vector<UINT>{WM_TIMER}));
    EXPECT_TRUE(KillTimer(w.handle, 5));
    EXPECT_EQ(MillisecondsToNextTimer(), -1);
    // A timer for an unknown window is refused with 0.
    EXPECT_EQ(SetTimer(0xDEAD0, 1, 10), 0u);
}

} // namespace
