/*
 * Starts a program with posix_spawn, moves bytes through its pipes under a time-out and learns its
 * exit code. Start makes the pipes, the child, a descriptor for its pid and an eventfd, and hands
 * the parent's descriptors to the object. Read and Write try the system call first and wait only
 * when it would block, on the pipe and the eventfd together, so that Cancel can wake them. Wait
 * sleeps on the pid descriptor, while Reap fetches the exit status and stores it under stateLock_.
 * SplitCommandLine stands apart and only parses text.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "broken_pipe.h"
#include "fd_wait.h"
#include "os_error.h"

extern char** environ;

namespace os {
namespace {

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

// Both ends close on exec; the parent's end is non-blocking so that a read or write after
// a poll can never hang. The child's ends reach it through dup2, which clears the flag.
Pipe MakePipe(bool parentReads) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw OsError("Cannot create a pipe", errno);
    Pipe pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
    // The two ends have separate status flags, so the child's end stays blocking, as ordinary
    // programs expect of their standard streams.
    int parentEnd = parentReads ? ends[0] : ends[1];
    ::fcntl(parentEnd, F_SETFL, ::fcntl(parentEnd, F_GETFL) | O_NONBLOCK);
    return pipe;
}

// RAII holders for the spawn attributes, so that every exit path frees them.
struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() {
        posix_spawnattr_init(&attributes);
        // The child starts with the default SIGPIPE and no blocked signals, whatever this
        // process and the calling thread have set.
        sigset_t defaults, none;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

// The pointers lead into `texts`, which must stay alive and unchanged until the spawn returns. The
// closing null marks the end of the list for the system.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// An exit with 3 gives 3 and a crash by SIGSEGV (11) gives 139. SIGKILL gives 0 if Terminate asked
// for it, else 137. A child that exits by itself before the signal lands keeps its own code.
uint32_t ExitCodeOf(int status, bool terminateRequested) {
    if (WIFEXITED(status))
        return static_cast<uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status) && !(terminateRequested && WTERMSIG(status) == SIGKILL))
        return 128u + static_cast<uint32_t>(WTERMSIG(status));
    return 0;
}

int OpenPidFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool SendSignal(int pidFd, int signal) {
    return ::syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0) == 0;
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const ProcessOptions& options) {
    // Write needs a closed pipe to come back as EPIPE; under the default action SIGPIPE would end
    // this process instead.
    IgnoreBrokenPipeSignal();
    if (options.program.empty())
        throw OsError("Cannot start a program without a name", ENOENT);

    SpawnActions actions;
    Pipe input, output, error;
    if (options.redirect) {
        input = MakePipe(false);
        output = MakePipe(true);
        // The child gets only these copies. Were it to inherit the write end of its own input too,
        // it would never read end of file after CloseInput.
        posix_spawn_file_actions_adddup2(&actions.actions, input.read.Get(), STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions.actions, output.write.Get(), STDOUT_FILENO);
        if (options.separateError) {
            error = MakePipe(true);
            posix_spawn_file_actions_adddup2(&actions.actions, error.write.Get(), STDERR_FILENO);
        } else {
            // Both streams share one pipe, so their output arrives in the order written and is
            // read as ProcessStream::Output.
            posix_spawn_file_actions_adddup2(&actions.actions, output.write.Get(), STDERR_FILENO);
        }
    }
    // The child changes folder before it loads the program, so a relative program path with a "/"
    // is looked up from the working folder.
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions.actions, options.workingFolder.c_str());

    SpawnAttributes attributes;
    std::vector<std::string> argumentTexts{options.program};
    argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = PointersTo(argumentTexts);
    std::vector<std::string> environmentTexts = options.environment;
    std::vector<char*> envp = PointersTo(environmentTexts);

    bool searchPath = options.program.find('/') == std::string::npos;
    pid_t pid = 0;
    int failed = (searchPath ? ::posix_spawnp : ::posix_spawn)(
        &pid, options.program.c_str(), &actions.actions, &attributes.attributes, argv.data(),
        options.environment.empty() ? environ : envp.data());
    // posix_spawn returns the error number itself and does not report through errno.
    if (failed != 0) {
        std::string where = options.workingFolder.empty() ? "" : " in " + options.workingFolder;
        throw OsError("Cannot start " + options.program + where, failed);
    }
    // The pid cannot be reused before the child is reaped, so opening it by number here still
    // reaches the right process.
    UniqueFd pidFd(OpenPidFd(pid));
    UniqueFd cancel(pidFd.IsOpen() ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1);
    if (!cancel.IsOpen()) {
        // Saved first, because kill and waitpid may overwrite errno. A child that cannot be
        // watched is ended and reaped, so a failed Start leaves no process behind.
        int reason = errno;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        throw OsError("Cannot watch the started " + options.program, reason);
    }
    // The child's ends close here, so that the parent sees the end of the pipes once the
    // child is gone.
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, std::move(pidFd), std::move(cancel),
                                                          std::move(input.write), std::move(output.read),
                                                          std::move(error.read)));
}

ChildProcess::ChildProcess(pid_t pid, UniqueFd pidFd, UniqueFd cancel, UniqueFd input, UniqueFd output,
                           UniqueFd error)
    : pid_(pid), pidFd_(std::move(pidFd)), cancel_(std::move(cancel)), input_(std::move(input)),
      output_(std::move(output)), error_(std::move(error)) {}

ChildProcess::~ChildProcess() {
    if (Reap())
        return;
    // The thread takes a copy of the pid because it outlives this object; it blocks until the
    // child ends.
    pid_t pid = pid_;
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

PipeTransfer ChildProcess::Read(ProcessStream stream, std::span<char> buffer, int timeoutMs) {
    const UniqueFd& fd = stream == ProcessStream::Output ? output_ : error_;
    if (buffer.empty())
        return {PipeStatus::NoData, 0}; // a read of 0 bytes would look like the end
    // One deadline spans all rounds, so an interrupted call or a wake-up without data does not
    // start the time-out afresh.
    Deadline deadline(timeoutMs);
    for (;;) {
        if (!fd.IsOpen() || cancelled_)
            return {PipeStatus::EndOfPipe, 0};
        // Reading comes before waiting, so a time-out of 0 still returns what is already in the
        // pipe.
        ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got > 0)
            return {PipeStatus::Data, static_cast<size_t>(got)};
        if (got == 0)
            return {PipeStatus::EndOfPipe, 0};
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return {PipeStatus::EndOfPipe, 0};
        int events = WaitForFdOrCancel(fd.Get(), POLLIN, cancel_.Get(), deadline);
        if (events == 0)
            return {PipeStatus::NoData, 0};
        if (events < 0)
            return {PipeStatus::EndOfPipe, 0};
    }
}

PipeTransfer ChildProcess::Write(std::string_view data, int timeoutMs) {
    // Held during the waits as well, so CloseInput cannot close the descriptor while it is being
    // polled or written.
    std::lock_guard guard(inputLock_);
    PipeTransfer result{PipeStatus::Data, 0};
    if (!input_.IsOpen())
        return {PipeStatus::EndOfPipe, 0};
    Deadline deadline(timeoutMs);
    while (result.count < data.size()) {
        if (cancelled_)
            return {PipeStatus::EndOfPipe, result.count};
        ssize_t written = ::write(input_.Get(), data.data() + result.count, data.size() - result.count);
        if (written > 0) {
            result.count += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN) {
            // With the descriptor gone, later calls return EndOfPipe at the first check.
            input_.Reset(); // EPIPE: the child closed its input for good
            result.status = PipeStatus::EndOfPipe;
            return result;
        }
        int events = WaitForFdOrCancel(input_.Get(), POLLOUT, cancel_.Get(), deadline);
        if (events == 0) {
            // A time-out after partial progress counts as Data. With 100000 bytes for a pipe that
            // takes 65536 and a child that does not read, the result is Data with 65536, and the
            // caller must send the rest from there.
            result.status = result.count > 0 ? PipeStatus::Data : PipeStatus::NoData;
            return result;
        }
        if (events < 0)
            return {PipeStatus::EndOfPipe, result.count};
    }
    return result;
}

void ChildProcess::CloseInput() {
    std::lock_guard guard(inputLock_);
    input_.Reset();
}

void ChildProcess::Cancel() {
    // The flag is set before the event, so a thread woken by the event finds it set when it looks.
    // Setting it second could send that thread back to waiting.
    cancelled_ = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(cancel_.Get(), &one, sizeof one);
}

std::optional<uint32_t> ChildProcess::Reap() {
    std::lock_guard guard(stateLock_);
    // Once reaped, the pid may belong to another process, so waitpid must not run for it again.
    if (exitCode_)
        return exitCode_;
    int status = 0;
    pid_t reaped;
    do {
        // WNOHANG returns 0 while the child runs, so stateLock_ is never held for a long wait.
        reaped = ::waitpid(pid_, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid_)
        exitCode_ = ExitCodeOf(status, terminateRequested_);
    return exitCode_;
}

// Reap runs before the first sleep, which makes a time-out of 0 a plain query, and once more after
// the time-out, to catch a child that ended at the last moment. Threads waiting together all get
// the stored code.
std::optional<uint32_t> ChildProcess::Wait(int timeoutMs) {
    Deadline deadline(timeoutMs);
    for (;;) {
        if (std::optional<uint32_t> code = Reap())
            return code;
        // The pid descriptor becomes readable when the child ends, reaped or not.
        if (WaitForFd(pidFd_.Get(), POLLIN, deadline) <= 0)
            return Reap();
    }
}

bool ChildProcess::Terminate() {
    if (Reap())
        return false;
    {
        std::lock_guard guard(stateLock_);
        // Another thread may have reaped the child since the check above. The request is noted
        // before the signal goes out, so whoever reaps the child then reports 0 and not 137.
        if (exitCode_)
            return false;
        terminateRequested_ = true;
    }
    return SendSignal(pidFd_.Get(), SIGKILL);
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> parts;
    std::string current;
    // `inPart` is kept apart from the text so that an empty pair of quotes still yields an
    // argument: a "" b gives three parts.
    bool inPart = false, quoted = false;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        char c = commandLine[i];
        if (c == '\\') {
            size_t end = commandLine.find_first_not_of('\\', i);
            size_t run = (end == std::string_view::npos ? commandLine.size() : end) - i;
            // Three backslashes and a quote give a run of 3: one backslash is added, then a
            // literal quote. With two, one backslash is added and the quote toggles grouping.
            if (i + run < commandLine.size() && commandLine[i + run] == '"') {
                current.append(run / 2, '\\');
                if (run % 2 == 1)
                    current += '"';
                else
                    quoted = !quoted;
                i += run; // the quote is used up as well
            } else {
                current.append(run, '\\');
                // The loop's own increment covers the last backslash of the run.
                i += run - 1;
            }
            inPart = true;
        } else if (c == '"') {
            quoted = !quoted;
            inPart = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inPart)
                parts.push_back(std::move(current));
            current.clear();
            inPart = false;
        } else {
            current += c;
            inPart = true;
        }
    }
    // An unclosed quote runs to the end of the text, blanks included.
    if (inPart)
        parts.push_back(std::move(current));
    return parts;
}

} // namespace os
