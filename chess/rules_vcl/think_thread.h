// TThinkThread: the own search of one computer move on a worker thread. It runs the root
// search on the game position and, when it ends (also by an exception), posts WM_APP+1500
// to the main window with the thread's serial, which then plays Zugstapel[0]. The thread never
// waits for the main thread, so the main thread may wait for it at any time, also from inside
// a wait of its own. The game controller makes a new thread for every own-search move; the
// main window frees the last one when it closes.
//
// From its start until the main window has taken (or dropped) its result, the thread's
// search owns the game variables and the move stack; the main thread only handles messages
// and renders meanwhile. The game position is the same after the search as before it: every
// scratch move is taken back, also when the search throws.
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
    // Created suspended; MainWindow receives WM_THINK_FINISHED (WParam the thread's Serial)
    // at the end unless OwnSearchOnly is set or the search was abandoned.
    explicit TThinkThread(vcl::HWND MainWindow);
    // Asks a running search to stop and waits for it; it never waits for the main thread.
    ~TThinkThread() override;

    void Start();
    // Not busy for the game: never started, its result taken or dropped (ResultTaken), or
    // ended without a result to hand over. A thread whose message is on its way is not
    // finished: its result still belongs to the game.
    bool IsFinished();
    // The main window has played or dropped the search's result.
    void ResultTaken();
    // Ends the search after the current iteration and makes every deeper node return at
    // once; the main window still gets its message.
    void Stop();
    // Stops the search and drops its result, for a game that is being replaced: from here on
    // the thread posts no WM_THINK_FINISHED, and the main window drops one already on its way
    // (Abandoned). Main thread; WaitFor then ends the thread.
    void Abandon();
    bool Abandoned() const { return abandoned; }
    // Tells this thread's finishing message from an older thread's still in the queue.
    const uint64_t Serial;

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
    std::atomic<bool> posted{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> abandoned{false};
};

} // namespace rules
