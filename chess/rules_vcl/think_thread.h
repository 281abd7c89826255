// TThinkThread: the own search of one computer move on a worker thread. It runs the root
// search on the game position and, when it ends (also by an exception), tells the main
// window with a blocking send of WM_APP+1500, so that the main window plays Zugstapel[0]
// while the thread still waits in its last step. The game controller makes a new thread
// for every own-search move; the main window frees the last one when it closes.
//
// While it runs the thread owns the game variables and the move stack; the main thread
// only handles messages and renders meanwhile. The game position is the same after the
// thread as before it: every scratch move is taken back, also when the search throws.
#pragma once

#include <atomic>
#include <cstdint>

#include "rules/root_search.h"
#include "vcl/messages.h"
#include "vcl/threads.h"

namespace rules {

constexpr vcl::UINT WM_THINK_FINISHED = vcl::WM_APP + 1500;

class TThinkThread : public vcl::TThread {
public:
    // Created suspended; MainWindow receives WM_THINK_FINISHED (both parameters 0) at the
    // end unless OwnSearchOnly is set.
    explicit TThinkThread(vcl::HWND MainWindow);
    // Asks a running search to stop and waits for it, handling the main window's sends
    // meanwhile, so freeing the thread from the main window cannot deadlock.
    ~TThinkThread() override;

    void Start();
    // Not running: never started, its result taken (ResultTaken), or Execute has ended
    // (after the main window handled the finishing message).
    bool IsFinished();
    // The main window has played the search's result: the thread counts as finished
    // from here on, although it is still returning from its send.
    void ResultTaken();
    // Ends the search after the current iteration and makes every deeper node return at
    // once; the main window still gets its message.
    void Stop();
    // Stops the search and drops its result, for a game that is being replaced: from here on
    // the thread sends no WM_THINK_FINISHED, and the main window drops one already on its way
    // (Abandoned). Main thread; WaitFor then ends the thread.
    void Abandon();
    bool Abandoned() const { return abandoned; }

    int32_t BestScore = 0; // from the view of the side to move
    // The node search; the own search unless a test puts another in before Start.
    TNodeSearch NodeSearch;

protected:
    void Execute() override;

private:
    void SetRunning(bool Value);

    vcl::TCriticalSection Lock;
    vcl::HWND MainWindow;
    bool Running = false;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> abandoned{false};
};

} // namespace rules
