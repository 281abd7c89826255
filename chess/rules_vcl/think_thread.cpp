#include "think_thread.h"

#include <exception>

#include "rules/game_state.h"
#include "rules/search.h"

namespace rules {

namespace {
std::atomic<uint64_t> lastSerial{0};
} // namespace

TThinkThread::TThinkThread(vcl::HWND MainWindow)
    : Serial(++lastSerial), NodeSearch(Search), MainWindow(MainWindow) {
    SetRunning(false);
}

TThinkThread::~TThinkThread() {
    Stop();
    TerminateAndWait();
}

void TThinkThread::Start() {
    ClearSearchStop();
    SetRunning(true);
    vcl::TThread::Start();
}

bool TThinkThread::IsFinished() {
    Lock.Enter();
    const bool running = Running;
    Lock.Leave();
    // A thread stopped before it ran never clears Running itself.
    return !running || (Finished() && !posted);
}

void TThinkThread::ResultTaken() {
    SetRunning(false);
}

void TThinkThread::Stop() {
    // Not Terminate: a thread told to terminate before it ran would skip Execute and so
    // never report, leaving the game waiting for a move.
    stopRequested = true;
    RequestSearchStop();
}

void TThinkThread::Abandon() {
    abandoned = true;
    Stop();
}

void TThinkThread::SetRunning(bool Value) {
    Lock.Enter();
    Running = Value;
    Lock.Leave();
}

void TThinkThread::Execute() {
    std::exception_ptr fault;
    try {
        RootSearch(
            BestScore, [this] { return stopRequested || Terminated(); }, NodeSearch);
    } catch (...) {
        // The position is already restored; the main window still gets its message and
        // plays what the last finished iteration chose. The fault stays the thread's.
        fault = std::current_exception();
    }
    // Posted, not sent: the main thread may be waiting for this thread (a door's quiet point
    // inside one of its own waits) and could never handle a send.
    if (!OwnSearchOnly && !abandoned) {
        posted = true;
        if (!vcl::PostMessage(MainWindow, WM_THINK_FINISHED, static_cast<vcl::WPARAM>(Serial), 0))
            posted = false; // the window is gone: nobody takes the result
    }
    if (!posted)
        SetRunning(false);
    if (fault)
        std::rethrow_exception(fault);
}

} // namespace rules
