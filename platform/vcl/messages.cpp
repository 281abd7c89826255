/*
 * Keeps one process-wide queue, guarded by one mutex, that brings all work to the main thread.
 * Posted messages and due timers share one deque, which PeekMessage reads and whose messages
 * DispatchMessage passes to a window's procedure. Sends and calls from other threads use a second
 * deque, which PeekMessage and WaitHandlingSends empty first, so they overtake posted messages.
 * Window procedures, cross-thread calls and the wake and exception handlers run with the mutex
 * released, so they may call back into these functions.
 */
#include "vcl/messages.h"

#include "vcl/sysutils.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace vcl {

namespace {

// The program's main thread: the one that runs static initialisation, which asks first.
std::thread::id MainThreadId() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}
// The static in MainThreadId keeps the thread of its first caller. Without this initialiser a
// worker that asked first would be taken for the main thread.
[[maybe_unused]] const std::thread::id kMainThreadAtStart = MainThreadId();

// Held by shared_ptr so that a running procedure can deallocate its own window or be replaced:
// CallWindow's reference keeps the method alive until it returns.
struct Window {
    TWndMethod method;
};

// A send or synchronised call from another thread, waiting for the main thread.
struct CrossThreadCall {
    std::function<void()> run;
    // Written before done is set under the queue's mutex, so the waiting thread may read it once
    // it has seen done.
    std::exception_ptr error;
    bool done = false;
};

struct WindowTimer {
    uint32_t interval = 0;
    // A GetTickCount value that wraps at 32 bits: compare it by signed difference, not with <.
    uint32_t dueAt = 0;
    bool pending = false; // a WM_TIMER of this timer is queued
};

struct Queue {
    std::mutex mutex;
    std::condition_variable mainWake;  // the main thread waits for calls
    // Shared by all waiting workers, hence notify_all: each one tests the done flag of its own
    // call.
    std::condition_variable callsDone; // workers wait for their call to finish
    std::map<HWND, std::shared_ptr<Window>> windows;
    std::map<std::pair<HWND, uintptr_t>, WindowTimer> timers;
    std::deque<TMsg> posted;
    std::deque<std::shared_ptr<CrossThreadCall>> calls;
    HWND nextHandle = 0x1000;
    std::function<void()> wakeHandler;
    std::function<void(const std::exception&)> exceptionHandler;
};

Queue& TheQueue() {
    static Queue* queue = new Queue; // outlives every static destructor that may post
    return *queue;
}

// The caller must hold the lock and gets it back released. The handler is copied under the lock
// and called without it, so it may use the queue itself.
void NotifyQueued(Queue& q, std::unique_lock<std::mutex>& lock) {
    auto wake = q.wakeHandler;
    lock.unlock();
    q.mainWake.notify_all();
    if (wake)
        wake();
}

std::shared_ptr<Window> FindWindow(HWND wnd) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    const auto it = q.windows.find(wnd);
    return it == q.windows.end() ? nullptr : it->second;
}

void ReportException(const std::exception& e) {
    Queue& q = TheQueue();
    std::function<void(const std::exception&)> handler;
    {
        std::lock_guard lock(q.mutex);
        handler = q.exceptionHandler;
    }
    if (handler)
        handler(e);
    else
        std::cerr << "Exception in a window procedure: " << e.what() << '\n';
}

// Answers 0 for an unknown window or an empty method. After a std::exception the Result set so far
// is still returned; exceptions of other types pass on to the caller.
LRESULT CallWindow(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<Window> window = FindWindow(wnd);
    if (!window || !window->method)
        return 0;
    TMessage message{msg, wParam, lParam, 0};
    try {
        window->method(message);
    } catch (const std::exception& e) {
        ReportException(e);
    }
    return message.Result;
}

// Runs every call queued by other threads; main thread only.
bool RunCrossThreadCalls() {
    assert(IsMainThread());
    Queue& q = TheQueue();
    bool any = false;
    for (;;) {
        std::shared_ptr<CrossThreadCall> call;
        {
            std::lock_guard lock(q.mutex);
            if (q.calls.empty())
                return any;
            call = q.calls.front();
            // Taken out before it runs, so a call that pumps messages itself does not start again
            // from the nested loop.
            q.calls.pop_front();
        }
        any = true;
        try {
            call->run();
        } catch (...) {
            // Kept for RunOnMainThread to raise in the calling thread, instead of unwinding the
            // main thread's loop.
            call->error = std::current_exception();
        }
        {
            std::lock_guard lock(q.mutex);
            call->done = true;
        }
        q.callsDone.notify_all();
    }
}

// Queues WM_TIMER for due timers when nothing else waits; caller holds the lock.
void QueueDueTimers(Queue& q) {
    // One posted message of any kind holds back all timers, even one that the caller's filter will
    // pass over.
    if (!q.posted.empty())
        return;
    const uint32_t now = GetTickCount();
    for (auto& [key, timer] : q.timers) {
        // The signed difference survives the wrap of the tick count: with now 0xFFFFFFF0 and dueAt
        // 5 it is -21, so the timer is not due yet.
        if (timer.pending || static_cast<int32_t>(now - timer.dueAt) < 0)
            continue;
        timer.pending = true;
        // Counts from now, so missed ticks are not made up: a timer of 100 due at 1000 but seen at
        // 1350 gives one message and is next due at 1450.
        timer.dueAt = now + timer.interval;
        q.posted.push_back(TMsg{key.first, WM_TIMER, key.second, 0, now, {}});
    }
}

} // namespace

bool IsMainThread() {
    return std::this_thread::get_id() == MainThreadId();
}

void RequireMainThread(const char* What) {
    if (IsMainThread())
        return;
    std::fprintf(stderr, "vcl: %s called off the main thread\n", What);
    std::fflush(stderr);
    std::abort();
}

HWND AllocateHWnd(TWndMethod Method) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    const HWND wnd = q.nextHandle;
    q.nextHandle += 4;
    assert(!q.windows.contains(wnd)); // a handle is never given out twice
    q.windows[wnd] = std::make_shared<Window>(Window{std::move(Method)});
    return wnd;
}

void DeallocateHWnd(HWND Wnd) {
    Queue& q = TheQueue();
    std::shared_ptr<Window> window;
    {
        std::lock_guard lock(q.mutex);
        const auto it = q.windows.find(Wnd);
        if (it == q.windows.end())
            return;
        window = it->second;
        q.windows.erase(it);
        // Sends waiting in calls are left alone: when they run, CallWindow finds no window and
        // answers 0.
        std::erase_if(q.timers, [Wnd](const auto& entry) { return entry.first.first == Wnd; });
        std::erase_if(q.posted, [Wnd](const TMsg& m) { return m.hwnd == Wnd; });
    }
    // Releases the window's handler (and what it holds) outside the lock.
    window.reset();
}

bool IsWindow(HWND Wnd) {
    return FindWindow(Wnd) != nullptr;
}

void SetWindowMethod(HWND Wnd, TWndMethod Method) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    const auto it = q.windows.find(Wnd);
    if (it != q.windows.end())
        it->second = std::make_shared<Window>(Window{std::move(Method)});
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    Queue& q = TheQueue();
    std::unique_lock lock(q.mutex);
    if (!q.windows.contains(Wnd))
        return false;
    q.posted.push_back(TMsg{Wnd, Msg, WParam, LParam, GetTickCount(), {}});
    NotifyQueued(q, lock);
    return true;
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (IsMainThread())
        return CallWindow(Wnd, Msg, WParam, LParam);
    // Only a shortcut: the window may still go before the main thread gets to the call, so
    // CallWindow looks it up again.
    if (!IsWindow(Wnd))
        return 0;
    LRESULT result = 0;
    // Capturing locals by reference works because RunOnMainThread does not return before the call
    // has finished.
    RunOnMainThread([&] { result = CallWindow(Wnd, Msg, WParam, LParam); });
    return result;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

uintptr_t SetTimer(HWND Wnd, uintptr_t IDEvent, UINT Elapse) {
    Queue& q = TheQueue();
    std::unique_lock lock(q.mutex);
    if (!q.windows.contains(Wnd))
        return 0;
    // Finds or creates the entry. A restarted timer keeps its pending flag, so a WM_TIMER already
    // queued is not joined by a second one.
    WindowTimer& timer = q.timers[{Wnd, IDEvent}];
    timer.interval = Elapse;
    timer.dueAt = GetTickCount() + Elapse;
    // Nothing is queued yet, but the time MillisecondsToNextTimer answers may have become shorter.
    NotifyQueued(q, lock);
    return IDEvent;
}

bool KillTimer(HWND Wnd, uintptr_t IDEvent) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    // Drops a tick that is already queued, so it cannot be fetched after the timer has been
    // killed.
    std::erase_if(q.posted, [&](const TMsg& m) {
        return m.hwnd == Wnd && m.message == WM_TIMER && m.wParam == IDEvent;
    });
    return q.timers.erase({Wnd, IDEvent}) > 0;
}

namespace {

// Takes a posted message out of the queue; a timer's message may be queued again.
TMsg TakePosted(Queue& q, std::deque<TMsg>::iterator It) {
    const TMsg msg = *It;
    q.posted.erase(It);
    if (msg.message == WM_TIMER) {
        const auto it = q.timers.find({msg.hwnd, msg.wParam});
        // The timer may be missing, as WM_TIMER can also be posted by hand.
        if (it != q.timers.end())
            it->second.pending = false;
    }
    return msg;
}

} // namespace

bool PeekMessage(TMsg& Msg) {
    return PeekMessage(Msg, 0, 0, 0, PM_REMOVE);
}

bool PeekMessage(TMsg& Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg) {
    // Must come before the lock below: it takes the same mutex, which is not recursive.
    RunCrossThreadCalls();
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    QueueDueTimers(q);
    const bool anyNumber = FilterMin == 0 && FilterMax == 0;
    const auto it = std::find_if(q.posted.begin(), q.posted.end(), [&](const TMsg& m) {
        return (Wnd == 0 || m.hwnd == Wnd) &&
               (anyNumber || (m.message >= FilterMin && m.message <= FilterMax));
    });
    if (it == q.posted.end())
        return false;
    // A timer message that is only looked at stays pending, so no second tick is queued behind it.
    Msg = (RemoveMsg & PM_REMOVE) != 0 ? TakePosted(q, it) : *it;
    return true;
}

LRESULT DispatchMessage(const TMsg& Msg) {
    assert(IsMainThread());
    return CallWindow(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
}

void RunOnMainThread(const std::function<void()>& Call) {
    // Queueing here would make the main thread wait for itself forever.
    if (IsMainThread()) {
        Call();
        return;
    }
    Queue& q = TheQueue();
    auto call = std::make_shared<CrossThreadCall>();
    call->run = Call;
    std::unique_lock lock(q.mutex);
    q.calls.push_back(call);
    NotifyQueued(q, lock);
    // NotifyQueued released the lock. If the call finished in between, the predicate is already
    // true and the wait returns at once.
    lock.lock();
    q.callsDone.wait(lock, [&] { return call->done; });
    lock.unlock();
    if (call->error)
        std::rethrow_exception(call->error);
}

// Done is tested with the queue's mutex held, so it must not call functions that lock it. It is
// tested again only on a wake, so whoever changes its outcome has to call WakeMainThread. Calls
// still queued are run even when Done is already true.
void WaitHandlingSends(const std::function<bool()>& Done) {
    Queue& q = TheQueue();
    for (;;) {
        RunCrossThreadCalls();
        std::unique_lock lock(q.mutex);
        q.mainWake.wait(lock, [&] { return !q.calls.empty() || Done(); });
        if (q.calls.empty())
            return;
    }
}

void WakeMainThread() {
    Queue& q = TheQueue();
    // Taking the lock orders this wake after a waiter's test of its condition.
    { std::lock_guard lock(q.mutex); }
    q.mainWake.notify_all();
}

int64_t MillisecondsToNextTimer() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    const uint32_t now = GetTickCount();
    int64_t next = -1;
    for (const auto& [key, timer] : q.timers) {
        // A pending timer's message is already in the queue, so it does not count; with every
        // timer pending the answer is -1.
        if (timer.pending)
            continue;
        // Due at 1200 with now 1150 gives 50; an overdue timer gives 0, not a negative wait.
        const int64_t wait = std::max<int32_t>(0, static_cast<int32_t>(timer.dueAt - now));
        next = next < 0 ? wait : std::min(next, wait);
    }
    return next;
}

void SetQueueWakeHandler(std::function<void()> Handler) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.wakeHandler = std::move(Handler);
}

void SetExceptionHandler(std::function<void(const std::exception&)> Handler) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.exceptionHandler = std::move(Handler);
}

} // namespace vcl
