/*
 * Holds the worker threads behind a child process: one waits for its end, one also feeds its
 * input, and one reads an output stream. They share the child through a shared_ptr, so it lives
 * until the last holder lets go. Queue and buffer are guarded by locks, because the owner fills or
 * empties them from another thread.
 */
#include "ox_process_threads.h"

namespace rules {

namespace {
// How long a watching thread waits for something before it looks at the process again.
constexpr int PollMs = 10;
constexpr uint32_t StoppedExitCode = 0xFFFFFFFF;
} // namespace

TOxThread::TOxThread(std::shared_ptr<os::ChildProcess> Process) : process_(std::move(Process)) {
    // The object deletes itself after its end handler, so an owner must drop its pointer in the
    // ended_ hook.
    FreeOnTerminate = true;
    SetPriority(vcl::TThreadPriority::tpLower);
    OnTerminate = [this](vcl::TObject*) {
        if (ended_)
            ended_(*this);
    };
}

void TOxWaitForProcessThread::Execute() {
    while (!Terminated()) {
        // The short wait lets the loop notice Terminate even while the child keeps running.
        if (std::optional<uint32_t> code = process_->Wait(PollMs)) {
            exitCode_ = *code;
            return;
        }
    }
    exitCode_ = StoppedExitCode;
}

bool TOxConsoleThread::Write(std::string_view S) {
    if (S.empty())
        return true;
    std::lock_guard guard(lock_);
    // A text is queued whole or not at all: with 1000 bytes waiting, 30 more would pass the limit
    // of 1024 and are refused.
    if (!inputOpen_ || queue_.size() + S.size() > OxBlockSize)
        return false;
    queue_.append(S);
    wake_.SetEvent();
    return true;
}

void TOxConsoleThread::Stop() {
    Terminate();
    // Wakes the thread so that it sees the termination without sitting out its wait.
    wake_.SetEvent();
}

void TOxConsoleThread::Execute() {
    while (!Terminated()) {
        if (std::optional<uint32_t> code = process_->Wait(0)) {
            exitCode_ = *code;
            return;
        }
        // Returns when Write or Stop signals, or after the poll time, so the child's end is
        // noticed even without input.
        wake_.WaitFor(PollMs);
        if (!Terminated())
            WriteQueue();
    }
    exitCode_ = StoppedExitCode;
}

// Writes what is queued outside the lock, so Write never waits for the pipe; the written
// bytes leave the queue and the rest waits for the next try.
void TOxConsoleThread::WriteQueue() {
    std::string pending;
    {
        std::lock_guard guard(lock_);
        if (!inputOpen_ || queue_.empty()) {
            // Reset under the lock that Write holds while signalling, so a signal for new text
            // cannot be lost.
            wake_.ResetEvent();
            return;
        }
        pending = queue_;
    }
    const os::PipeTransfer sent = process_->Write(pending, PollMs);
    std::lock_guard guard(lock_);
    // Write may have appended meanwhile, but only behind the copied bytes, so erasing from the
    // front is right. If 60 of 100 bytes were sent, 40 remain and the event stays set for another
    // try.
    queue_.erase(0, sent.count);
    if (sent.status == os::PipeStatus::EndOfPipe) {
        // Once the child has closed its input, the rest is dropped and later calls of Write return
        // false.
        inputOpen_ = false;
        queue_.clear();
    }
    if (queue_.empty())
        wake_.ResetEvent();
}

TOxReadThread::TOxReadThread(std::shared_ptr<os::ChildProcess> Process, os::ProcessStream Stream,
                             vcl::HWND Window, const void* Reader)
    : TOxThread(std::move(Process)), stream_(Stream), window_(Window), reader_(Reader) {}

void TOxReadThread::Execute() {
    char block[OxBlockSize];
    while (!Terminated()) {
        const os::PipeTransfer got = process_->Read(stream_, block, -1);
        if (got.status == os::PipeStatus::EndOfPipe)
            return;
        if (got.status == os::PipeStatus::Data && got.count > 0) {
            {
                std::lock_guard guard(lock_);
                buffer_.Append(std::string_view(block, got.count));
            }
            // Posted after the append, so the block is already in the buffer when the message is
            // handled.
            vcl::PostMessage(window_, WM_OX_READ, reinterpret_cast<vcl::WPARAM>(reader_), 0);
        }
    }
}

// Takes everything at once, so one call can serve several posted messages and a later one may find
// nothing.
std::string TOxReadThread::TakeAll() {
    std::lock_guard guard(lock_);
    return buffer_.TakeAll();
}

} // namespace rules
