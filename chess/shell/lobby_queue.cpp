/*
 * Runs lobby calls one at a time on a background thread that exists only while there is work. The
 * Queue functions pack their arguments by value into a call and return without waiting for it. One
 * mutex guards the list of calls, the running flag and the last announce reply.
 */
#include "lobby_queue.h"

#include "lobby.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace shell {

namespace {

// One worker runs the calls in order while there are any, then ends; the next call starts
// a new one. The last one is joined at exit.
class TLobbyQueue {
public:
    ~TLobbyQueue() {
        WaitUntilIdle();
        // Run clears running_ as its last step under the lock, so an idle worker no longer needs
        // the lock and joining it here cannot deadlock.
        std::lock_guard guard(lock_);
        if (worker_.joinable())
            worker_.join();
    }

    void Post(std::function<void()> Call) {
        std::lock_guard guard(lock_);
        calls_.push_back(std::move(Call));
        // A running worker looks at calls_ again under this lock before it ends, so it will find
        // the new call.
        if (running_)
            return;
        if (worker_.joinable())
            worker_.join(); // a worker that has ended its run
        running_ = true;
        worker_ = std::thread([this] { Run(); });
    }

    // Must not be called from within a queued call: running_ stays true until that call returns.
    void WaitUntilIdle() {
        std::unique_lock guard(lock_);
        idle_.wait(guard, [this] { return !running_; });
    }

    void SetReply(std::string Reply) {
        std::lock_guard guard(lock_);
        reply_ = std::move(Reply);
    }
    std::string Reply() {
        std::lock_guard guard(lock_);
        return reply_;
    }

private:
    void Run() {
        std::unique_lock guard(lock_);
        while (!calls_.empty()) {
            std::function<void()> call = std::move(calls_.front());
            calls_.pop_front();
            // The lock is free during the call, so others can post and the call itself can use
            // SetReply.
            guard.unlock();
            call();
            guard.lock();
        }
        running_ = false;
        idle_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> calls_;
    bool running_ = false;
    std::thread worker_;
    std::string reply_;
};

TLobbyQueue& Queue() {
    static TLobbyQueue queue;
    return queue;
}

} // namespace

void QueueAnnounce(const std::string& Nick, vcl::HWND Window) {
    Queue().Post([Nick, Window] {
        std::string reply;
        AnnounceOpenGame(Nick, reply);
        // Stored before the message is posted, so the window finds the reply when the message
        // arrives.
        Queue().SetReply(reply);
        if (Window != 0)
            vcl::PostMessage(Window, WM_LOBBY_ANNOUNCED, 0, 0);
    });
}

void QueueWithdraw() {
    Queue().Post([] { WithdrawOpenGame(); });
}

void QueueReport(const std::string& Text) {
    Queue().Post([Text] { ReportError(Text); });
}

std::string LastAnnounceReply() {
    return Queue().Reply();
}

void WaitForLobbyCalls() {
    Queue().WaitUntilIdle();
}

} // namespace shell
