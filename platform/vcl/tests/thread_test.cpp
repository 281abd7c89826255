/*
 * Tests worker threads, events and the rule that message boxes and timers belong to the main
 * thread. Worker runs a lambda as its Execute; the tests start it, hold it at a known point with a
 * TEvent where the order matters, and wait for it on the main thread. That wait also carries out
 * the worker's blocking sends and synchronised calls, which would otherwise leave both threads
 * waiting for each other. Locals captured by a lambda are declared before the worker and so
 * outlive it. The last tests put one table of calls through a worker and through the main thread.
 */
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/messages.h"
#include "vcl/threads.h"
#include "vcl/timers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace vcl;

namespace {

// Runs a function as its Execute.
class Worker : public TThread {
public:
    explicit Worker(std::function<void(Worker&)> body) : body_(std::move(body)) {}
    // Must wait here: body_ is destroyed before ~TThread runs, and Execute may still be inside it.
    ~Worker() override { TerminateAndWait(); }
    using TThread::Terminated;
    void SetReturn(int v) { ReturnValue = v; }

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(Worker&)> body_;
};

TEST(Thread, RunsOnlyAfterStartAndEndsOnTerminate) {
    TEvent running;
    std::atomic<int> rounds{0};
    Worker worker([&](Worker& self) {
        running.SetEvent();
        while (!self.Terminated())
            ++rounds;
        self.SetReturn(42);
    });
    EXPECT_TRUE(worker.Suspended());
    // A timeout of 0 only polls. Before Start there is no system thread that could have set the
    // event.
    EXPECT_EQ(running.WaitFor(0), TWaitResult::wrTimeout);
    worker.Start();
    // Makes sure that Execute has begun. If Terminate came first, Run would skip Execute and the
    // 42 would never be stored.
    EXPECT_EQ(running.WaitFor(), TWaitResult::wrSignaled);
    worker.Terminate();
    EXPECT_EQ(worker.WaitFor(), 42);
    EXPECT_TRUE(worker.Finished());
    // The started flag is not reset when the thread ends, so a thread object runs once.
    EXPECT_THROW(worker.Start(), EThread);
}

TEST(Thread, ExceptionEndsExecuteAndOnTerminateStillRunsOnTheMainThread) {
    bool terminateOnMain = false;
    Worker worker([](Worker&) { throw Exception("search failed"); });
    worker.OnTerminate = [&](TObject*) { terminateOnMain = IsMainThread(); };
    worker.Start();
    // The main thread carries out the synchronised OnTerminate inside this wait. After it the
    // thread is joined, so terminateOnMain and the stored exception can be read without a lock.
    worker.WaitFor();
    EXPECT_TRUE(terminateOnMain);
    ASSERT_TRUE(worker.FatalException());
    EXPECT_THROW(std::rethrow_exception(worker.FatalException()), Exception);
}

TEST(Thread, AHandlerClearedWhileTheThreadEndsIsNotCalled) {
    TEvent executing;
    TEvent release;
    bool called = false;
    Worker worker([&](Worker&) {
        executing.SetEvent();
        // Holds Execute open until the handler is cleared, so Run finds OnTerminate empty when it
        // looks for it.
        release.WaitFor();
    });
    worker.OnTerminate = [&](TObject*) { called = true; };
    worker.Start();
    executing.WaitFor();
    worker.SetOnTerminate(nullptr); // a runner that stops watching
    release.SetEvent();
    worker.WaitFor();
    EXPECT_FALSE(called);
}

TEST(Thread, FreeOnTerminateFreesTheThreadAfterOnTerminate) {
    TEvent gone;
    class SelfFreeing : public TThread {
    public:
        explicit SelfFreeing(TEvent& e) : gone_(e) {}
        // Runs on the worker thread, from the "delete this" at the end of Run.
        ~SelfFreeing() override { gone_.SetEvent(); }

    protected:
        void Execute() override {}

    private:
        TEvent& gone_;
    };
    // Has to come from new, since the thread deletes itself. The pointer must not be used once
    // OnTerminate has run.
    auto* t = new SelfFreeing(gone);
    t->FreeOnTerminate = true;
    bool terminated = false;
    t->OnTerminate = [&](TObject*) { terminated = true; };
    t->Start();
    // OnTerminate needs the main thread; the freeing that follows does not.
    WaitHandlingSends([&] { return terminated; });
    EXPECT_EQ(gone.WaitFor(), TWaitResult::wrSignaled);
}

// The shut-down case of the think thread and the network readers: the worker's last act
// is a blocking send to a main-thread window while the main thread waits for the worker.
TEST(Thread, MainThreadWaitingForAWorkerHandlesTheWorkersBlockingSend) {
    std::vector<std::string> log;
    const HWND window = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_APP + 1500) {
            log.push_back(IsMainThread() ? "handled on main" : "handled elsewhere");
            // Travels back to the worker as the return value of SendMessage, hence the 7 expected
            // below.
            m.Result = 7;
        }
    });
    LRESULT answer = 0;
    Worker worker([&](Worker&) { answer = SendMessage(window, WM_APP + 1500, 0, 0); });
    worker.Start();
    worker.WaitFor(); // would hang if the wait did not handle the send
    EXPECT_EQ(log, (std::vector<std::string>{"handled on main"}));
    EXPECT_EQ(answer, 7);
    DeallocateHWnd(window);
}

TEST(Thread, FreeingARunningThreadTerminatesAndWaitsEvenWhileItSends) {
    std::atomic<int> sends{0};
    const HWND window = AllocateHWnd([&](TMessage&) { ++sends; });
    TEvent started;
    auto* worker = new Worker([&](Worker& self) {
        started.SetEvent();
        while (!self.Terminated())
            SendMessage(window, WM_USER, 0, 0);
    });
    worker->Start();
    // Without this wait the delete could come before Execute had begun, and no running thread
    // would be tested.
    started.WaitFor();
    // ~Worker sets Terminated and waits. A send already under way is answered during that wait, so
    // the loop gets back to its test and ends.
    delete worker;
    // Zero is a valid count: Terminate may be seen before the first send. What matters is that the
    // delete returned.
    EXPECT_GE(sends.load(), 0);
    DeallocateHWnd(window);
}

TEST(Thread, SynchronizeRunsOnTheMainThreadAndPassesExceptionsBack) {
    bool onMain = false;
    bool caught = false;
    Worker worker([&](Worker&) {
        TThread::Synchronize([&] { onMain = IsMainThread(); });
        try {
            // The exception is thrown on the main thread and raised again in the worker, where the
            // catch finds it. Uncaught there, it would end up in FatalException.
            TThread::Synchronize([] { throw EInvalidOperation("no"); });
        } catch (const EInvalidOperation&) {
            caught = true;
        }
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(caught);
}

TEST(Thread, ALowerPriorityReachesTheSystemBeforeExecuteRuns) {
    // Lies outside the system's nice range of -20 to 19, so it cannot pass for a measured value.
    int nice = -100;
    Worker worker([&](Worker&) { nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); });
    // Only stored for now, as there is no system thread yet. Run applies it before Execute:
    // tpLower is entry 2 of the nice table, which is 5.
    worker.SetPriority(TThreadPriority::tpLower);
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(worker.Priority(), TThreadPriority::tpLower);
    EXPECT_GE(nice, 5) << "at least as low as asked (the process may run lower already)";
}

TEST(Event, AutoResetLetsOneWaiterThroughManualResetStaysSet) {
    // Auto-reset and already set: the first wait uses up the signal, so the second one times out.
    TEvent automatic(false, true);
    EXPECT_EQ(automatic.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_EQ(automatic.WaitFor(0), TWaitResult::wrTimeout);
    TEvent manual(true, false);
    manual.SetEvent();
    EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrSignaled);
    manual.ResetEvent();
    EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrTimeout);
}

} // namespace

namespace {

// What a worker must never touch; each ends the program with the breach named.
struct BreachCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::function<void(TTimer&)> touch;
};

class ThreadBreach : public ::testing::TestWithParam<BreachCase> {};

TEST_P(ThreadBreach, AWorkerTouchingABoxOrATimerAbortsWithTheBreachNamed) {
    // The child process starts the test program afresh and runs this test up to the death
    // statement, instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetMessageBoxHook([](const TMessageRequest&) { return IDOK; });
    TTimer timer(nullptr);
    // With a handler, the default interval of 1000 and Enabled true, the timer is really running
    // before the worker touches it.
    timer.SetOnTimer([](TObject*) {});
    EXPECT_DEATH(
        {
            std::thread worker([&] { GetParam().touch(timer); });
            worker.join();
        },
        "called off the main thread");
    SetMessageBoxHook({});
}

// The timer entries must change a value, true to false and 1000 to 5. A setter given its present
// value returns before it reaches the thread check.
const BreachCase breaches[] = {
    {"ShowMessage", [](TTimer&) { ShowMessage("from a worker"); }},
    {"MessageBox", [](TTimer&) { MessageBox("from a worker", "", MB_OK); }},
    {"BoxOfAnotherLayer",
     [](TTimer&) {
         int answer = 0;
         AnswerByMessageBoxHook({"", "from a worker", TMsgDlgType::mtCustom, {}}, answer);
     }},
    {"TimerStop", [](TTimer& Timer) { Timer.SetEnabled(false); }},
    {"TimerInterval", [](TTimer& Timer) { Timer.SetInterval(5); }},
};

INSTANTIATE_TEST_SUITE_P(Vcl, ThreadBreach, ::testing::ValuesIn(breaches),
                         [](const auto& info) { return info.param.name; });

// The counterpart of the death test: the same calls must go through here, which shows that the
// check depends on the thread and not on the call.
TEST(MainThreadOnly, TheMainThreadMayTouchThemAll) {
    SetMessageBoxHook([](const TMessageRequest&) { return IDOK; });
    TTimer timer(nullptr);
    timer.SetOnTimer([](TObject*) {});
    for (const BreachCase& c : breaches)
        c.touch(timer);
    SetMessageBoxHook({});
}

} // namespace
