/*
 * Runs a TThread's life from Start to its end, and implements the events. Run, on the new thread,
 * applies the priority, calls Execute, has the main thread call OnTerminate, then sets done_ and
 * wakes the main thread. WaitFor relies on that order: on the main thread it handles sends until
 * done_ is set and only then joins.
 */
#include "vcl/threads.h"

#include "vcl/messages.h"

#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

namespace vcl {

TThread::TThread() = default;

TThread::~TThread() {
    if (!started_)
        return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach(); // FreeOnTerminate: the thread frees itself on its way out
        return;
    }
    TerminateAndWait();
}

void TThread::Start() {
    // The exchange lets just one caller through, even when two threads call Start at once.
    if (started_.exchange(true))
        throw EThread("Cannot call Start on a running or terminated thread");
    thread_ = std::thread([this] { Run(); });
}

void TThread::Run() {
    systemThreadId_ = static_cast<int>(::gettid());
    ApplyPriority();
    try {
        // A thread terminated before it got here skips Execute, yet still goes through
        // OnTerminate.
        if (!terminated_)
            Execute();
    } catch (...) {
        fatalException_ = std::current_exception();
    }
    finished_ = true;
    bool hasHandler = false;
    {
        // The lock is released before Synchronize, because the main thread takes the same mutex
        // inside that call.
        std::lock_guard lock(terminateMutex_);
        hasHandler = static_cast<bool>(OnTerminate);
    }
    if (hasHandler) {
        try {
            Synchronize([this] {
                TNotifyEvent handler;
                {
                    std::lock_guard lock(terminateMutex_);
                    // Called from a copy outside the lock, so the handler may itself call
                    // SetOnTerminate.
                    handler = OnTerminate; // it may have been cleared meanwhile
                }
                if (handler)
                    handler(this);
            });
        } catch (...) {
            // An exception from Execute takes precedence over a later one from the handler.
            if (!fatalException_)
                fatalException_ = std::current_exception();
        }
    }
    const bool freeSelf = FreeOnTerminate;
    done_ = true;
    WakeMainThread();
    if (freeSelf)
        delete this;
}

int32_t TThread::WaitFor() {
    if (!started_)
        return ReturnValue;
    if (thread_.get_id() == std::this_thread::get_id())
        throw EThread("A thread cannot wait for itself");
    if (IsMainThread())
        WaitHandlingSends([this] { return done_.load(); });
    // Lets several threads wait: the first joins, and the next finds nothing left to join.
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable())
        thread_.join();
    return ReturnValue;
}

void TThread::TerminateAndWait() {
    Terminate();
    WaitFor();
}

void TThread::SetOnTerminate(TNotifyEvent Value) {
    std::lock_guard lock(terminateMutex_);
    OnTerminate = std::move(Value);
}

void TThread::SetPriority(TThreadPriority Value) {
    priority_ = Value;
    if (started_ && !finished_)
        ApplyPriority();
}

void TThread::ApplyPriority() {
    // Indexed by TThreadPriority, so the order must match the enum: tpIdle gives 19, tpNormal 0.
    static constexpr int kNice[] = {19, 10, 5, 0, -5, -10, -15};
    const int tid = systemThreadId_;
    if (tid != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), kNice[static_cast<int>(priority_.load())]);
}

void TThread::Synchronize(const std::function<void()>& Method) {
    RunOnMainThread(Method);
}

void TEvent::SetEvent() {
    // Notified under the lock: a waiter that returns may free the event at once.
    std::lock_guard lock(mutex_);
    signaled_ = true;
    changed_.notify_all();
}

void TEvent::ResetEvent() {
    std::lock_guard lock(mutex_);
    signaled_ = false;
}

bool TEvent::IsSet() {
    std::lock_guard lock(mutex_);
    return signaled_;
}

TWaitResult TEvent::WaitFor(uint32_t Timeout) {
    std::unique_lock lock(mutex_);
    const auto isSet = [this] { return signaled_; };
    if (Timeout == INFINITE)
        changed_.wait(lock, isSet);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(Timeout), isSet))
        return TWaitResult::wrTimeout;
    // Cleared under the same lock, so of all the waiters woken by notify_all just one gets
    // through.
    if (!manualReset_)
        signaled_ = false;
    return TWaitResult::wrSignaled;
}

} // namespace vcl
