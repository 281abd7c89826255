// The worker threads of the process runner. They never touch the runner: they post to its
// hidden window, and their termination steps (run on the main thread) report through the
// owner hooks, which the runner clears when it stops watching.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "os/process.h"
#include "rules/ox_read_buffer.h"
#include "vcl/messages.h"
#include "vcl/threads.h"

namespace rules {

// Message the read threads post when output is waiting (WParam: the reader).
constexpr vcl::UINT WM_OX_READ = vcl::WM_USER + 1;
// Message a termination step posts when a watching thread has ended.
constexpr vcl::UINT WM_OX_THREAD_ENDED = vcl::WM_USER + 2;

// Shared base: created suspended, frees itself, lower priority; Ended runs on the main
// thread when Execute is over, unless Detach was called first (main thread only).
class TOxThread : public vcl::TThread {
public:
    explicit TOxThread(std::shared_ptr<os::ChildProcess> Process);
    void SetEndedHook(std::function<void(TOxThread&)> Ended) { ended_ = std::move(Ended); }
    void Detach() { ended_ = nullptr; }

protected:
    std::shared_ptr<os::ChildProcess> process_;

private:
    std::function<void(TOxThread&)> ended_;
};

// Watches the process until it ends or the thread is told to stop (exit code 0xFFFFFFFF).
class TOxWaitForProcessThread : public TOxThread {
public:
    using TOxThread::TOxThread;
    uint32_t ExitCode() const { return exitCode_; }
    // Asks the thread to end now (main thread).
    virtual void Stop() { Terminate(); }

protected:
    void Execute() override;
    std::atomic<uint32_t> exitCode_{0xFFFFFFFF};
};

// Watches the process and feeds its standard input from a queue of at most 1024 bytes.
class TOxConsoleThread : public TOxWaitForProcessThread {
public:
    using TOxWaitForProcessThread::TOxWaitForProcessThread;
    // Queues S for the child's input. True at once for an empty S; False when the input is
    // closed or S does not fit into the free space of the queue (OxBlockSize bytes).
    bool Write(std::string_view S);
    void Stop() override;

protected:
    void Execute() override;

private:
    void WriteQueue();

    std::mutex lock_;
    std::string queue_;
    bool inputOpen_ = true;
    vcl::TEvent wake_{true, false};
};

// Reads one output stream of the child into a buffer shared with the main thread and posts
// WM_OX_READ to Window after every read.
class TOxReadThread : public TOxThread {
public:
    TOxReadThread(std::shared_ptr<os::ChildProcess> Process, os::ProcessStream Stream, vcl::HWND Window,
                  const void* Reader);
    // Takes every byte of the buffer; empty when none wait.
    std::string TakeAll();

protected:
    void Execute() override;

private:
    os::ProcessStream stream_;
    vcl::HWND window_;
    const void* reader_;
    std::mutex lock_;
    TOxReadBuffer buffer_;
};

} // namespace rules
