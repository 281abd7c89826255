// Child processes with their standard streams on pipes: what the engine host runs every
// external engine through. Reads and writes may come from different threads (one reader
// per output stream, one writer); Wait and Terminate from any thread.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "unique_fd.h"

namespace os {

struct ProcessOptions {
    std::string program;                  // a path, or a name looked up in PATH when it has no "/"
    std::vector<std::string> arguments;   // without the program itself
    std::string workingFolder;            // empty: the parent's
    std::vector<std::string> environment; // "NAME=value" lines; empty: the parent's environment
    bool redirect = true;                 // standard input, output and error through pipes
    bool separateError = false;           // with redirect: standard error on a pipe of its own
};

enum class ProcessStream { Output, Error };

enum class PipeStatus {
    Data,      // `count` bytes were read or written
    NoData,    // the time-out passed first (also: nothing to read without waiting)
    EndOfPipe, // the other end is closed; nothing more will come or go
};

struct PipeTransfer {
    PipeStatus status = PipeStatus::NoData;
    size_t count = 0;
};

class ChildProcess {
public:
    // Starts the program. Throws OsError with the system's reason (program missing, not
    // executable, working folder missing) when it cannot.
    static std::unique_ptr<ChildProcess> Start(const ProcessOptions& options);

    // Closes this side of the pipes. A child still running is left running and reaped in
    // the background, so no zombie stays behind.
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Id() const { return pid_; }

    // Reads what the child wrote, waiting up to `timeoutMs` (-1: no limit, 0: only what is
    // there). EndOfPipe once the child and everyone it passed the pipe to closed it.
    // ProcessStream::Error needs `separateError`; without redirection nothing is read.
    PipeTransfer Read(ProcessStream stream, std::span<char> buffer, int timeoutMs);

    // Writes to the child's standard input as much of `data` as it takes within the time-out.
    // EndOfPipe (with the bytes written so far) when the child closed its input or ended.
    PipeTransfer Write(std::string_view data, int timeoutMs = -1);

    // Closes the child's standard input: it reads end of file. Waits for a Write in
    // progress to return.
    void CloseInput();

    // Ends every Read and Write that waits, at once and for good: they and all later ones
    // return EndOfPipe, so that reader and writer threads can be stopped while the child
    // keeps running.
    void Cancel();

    // Waits up to `timeoutMs` (-1: no limit) for the end. Returns its exit code, or nothing
    // while the child still runs. Exit codes: the child's own; 0 after Terminate (the
    // caller asked for the end, as with an ordinary stop); 128 + the signal when another
    // signal ended it.
    std::optional<uint32_t> Wait(int timeoutMs);
    bool IsRunning() { return !Wait(0); }

    // Ends the child at once. False when it had already ended.
    bool Terminate();

private:
    ChildProcess(pid_t pid, UniqueFd pidFd, UniqueFd cancel, UniqueFd input, UniqueFd output, UniqueFd error);
    std::optional<uint32_t> Reap();

    pid_t pid_;
    UniqueFd pidFd_;  // refers to the child even after its id is reused
    UniqueFd cancel_; // an event that Cancel() sets
    std::atomic<bool> cancelled_{false};
    std::mutex inputLock_;
    UniqueFd input_;
    UniqueFd output_;
    UniqueFd error_;
    std::mutex stateLock_;
    bool terminateRequested_ = false;
    std::optional<uint32_t> exitCode_;
};

// Splits a command line into program and arguments by the rules of the original
// platform: blanks and tabs separate, double quotes group, backslashes are literal
// except before a double quote (2n backslashes + quote: n backslashes and a grouping
// quote; 2n + 1: n backslashes and a literal quote).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

} // namespace os
