// Worker threads, locks and events.
#pragma once

#include "vcl/classes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vcl {

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A worker thread. It is created suspended and runs Execute once after Start. When Execute
// ends (also by an exception, kept in FatalException) OnTerminate runs on the main thread;
// with FreeOnTerminate the object then frees itself.
//
// Freeing a running thread asks it to terminate and waits for it. A descendant whose
// Execute uses the descendant's own members must call TerminateAndWait at the start of its
// destructor, before those members go.
class TThread : public TObject {
public:
    TThread();
    ~TThread() override;

    // Starts Execute; raises EThread when the thread was started before.
    void Start();
    void Resume() { Start(); }
    // Sets Terminated; Execute is expected to test it and return.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Waits until the thread has ended and answers ReturnValue. On the main thread the
    // wait keeps handling messages that workers send and calls they synchronise, so a
    // thread that sends to the main thread while it is being waited for cannot deadlock.
    int32_t WaitFor();
    void TerminateAndWait();

    bool Suspended() const { return !started_; }
    // True once Execute has returned.
    bool Finished() const { return finished_; }
    TThreadPriority Priority() const { return priority_; }
    // Lowering takes effect in the system; raising needs privileges and is kept as a wish.
    void SetPriority(TThreadPriority Value);
    std::exception_ptr FatalException() const { return fatalException_; }

    bool FreeOnTerminate = false;
    // Runs on the main thread once Execute is over. Set it before Start; afterwards change
    // it only through SetOnTerminate (a runner that stops watching clears it that way).
    TNotifyEvent OnTerminate;
    void SetOnTerminate(TNotifyEvent Value);

    // Runs Method on the main thread and waits for it (at once on the main thread).
    static void Synchronize(const std::function<void()>& Method);

protected:
    virtual void Execute() = 0;
    int32_t ReturnValue = 0;

private:
    void Run();
    void ApplyPriority();

    std::thread thread_;
    std::mutex joinMutex_;
    std::mutex terminateMutex_; // guards OnTerminate once the thread runs
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> done_{false}; // Execute and OnTerminate are over
    std::atomic<TThreadPriority> priority_{TThreadPriority::tpNormal};
    std::atomic<int> systemThreadId_{0};
    std::exception_ptr fatalException_;
};

// A recursive lock: the thread that holds it may enter it again (the main loop does when
// a message handler runs inside a pump that already holds the lock).
class TCriticalSection : public TObject {
public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }
    bool TryEnter() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

enum class TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

constexpr uint32_t INFINITE = 0xFFFFFFFF;

// A signal threads wait for. A manual-reset event stays set until ResetEvent; an
// auto-reset event lets one waiter through and clears itself.
class TEvent : public TObject {
public:
    explicit TEvent(bool ManualReset = true, bool InitialState = false)
        : manualReset_(ManualReset), signaled_(InitialState) {}

    void SetEvent();
    void ResetEvent();
    // Waits at most Timeout milliseconds (INFINITE: no limit).
    TWaitResult WaitFor(uint32_t Timeout = INFINITE);
    bool IsSet();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool manualReset_;
    bool signaled_;
};

} // namespace vcl
