/*
 * Exercises hidden windows that hand their messages to a callable, covering one made with a
 * method, one made without, and one requested from a second thread. In the first test a worker
 * posts to a window owned by the main thread, which then pumps its queue so that the method runs
 * there. The last test swaps the log sink to catch the reason for a refusal.
 */
#include "components/method_window.h"

#include "os/log.h"
#include "vcl/application.h"
#include "vcl/threads.h"
#include "vcl_testing/message_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace components;
using namespace vcl;

namespace {

// Runs Body on a worker thread and waits for it, handling the main thread's sends.
template <class F> void OnWorker(F body) {
    class Worker : public TThread {
    public:
        explicit Worker(F b) : body_(std::move(b)) {}
        // Joining in this destructor, before members are destroyed, means Execute cannot still be
        // running body_ when it goes away.
        ~Worker() override { TerminateAndWait(); }

    protected:
        void Execute() override { body_(); }

    private:
        F body_;
    } worker(std::move(body));
    worker.Start();
    worker.WaitFor();
}

} // namespace

TEST(MethodWindow, PostsFromAnotherThreadRunTheMethodInOrderOnTheCreatingThread) {
    std::vector<WPARAM> seen;
    std::vector<std::thread::id> threads;
    const HWND wnd = AllocateMethodWindow("", [&](TMessage& m) {
        seen.push_back(m.WParam);
        threads.push_back(std::this_thread::get_id());
        // Posted messages drop this result; the later send of 4 returns it to the caller as 4 * 10
        // = 40.
        m.Result = static_cast<LRESULT>(m.WParam * 10);
    });
    ASSERT_NE(wnd, 0u);
    OnWorker([wnd] {
        for (WPARAM i = 1; i <= 3; ++i)
            PostMessage(wnd, WM_USER + 1, i, 0);
    });
    // The worker has finished, so all three posts have been made by the time the queue is pumped
    // here.
    vcl::testing::ProcessMessages();
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2, 3}));
    for (const auto& id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(SendMessage(wnd, WM_USER + 2, 4, 0), 40);
    EXPECT_TRUE(DeallocateMethodWindow(wnd));
    // The first call already gave up the handle, so a second one reports false.
    EXPECT_FALSE(DeallocateMethodWindow(wnd));
}

TEST(MethodWindow, WithoutAMethodItIsAPlainHiddenWindow) {
    const HWND first = AllocateMethodWindow("", nullptr);
    const HWND second = AllocateMethodWindow(DefaultMethodWindowClass, nullptr);
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(SendMessage(first, WM_USER, 1, 2), 0);
    EXPECT_TRUE(PostMessage(first, WM_USER, 0, 0));
    vcl::testing::ProcessMessages();
    DeallocateMethodWindow(first);
    DeallocateMethodWindow(second);
}

TEST(MethodWindow, IsRefusedOffTheMainThreadWithALoggedReason) {
    std::vector<std::string> logged;
    os::SetLogSink([&](std::string_view line) { logged.emplace_back(line); });
    // Starts nonzero so that a final 0 can only come from the refused call.
    HWND wnd = 1;
    std::thread([&] { wnd = AllocateMethodWindow("", [](TMessage&) {}); }).join();
    // The sink refers to a local vector, so it has to be removed before this test returns.
    os::SetLogSink(nullptr);
    EXPECT_EQ(wnd, 0u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("TPUtilWindowEx"), std::string::npos);
}
