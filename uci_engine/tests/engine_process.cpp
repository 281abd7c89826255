/*
 * Runs the engine as a child process joined by two pipes, either for one whole script or as a
 * conversation. Both ways start in start_program() and end in finish_child(), which closes the
 * engine's input, reads the output until it ends and only then waits for the process. That order
 * matters: the closed input tells the engine that no more commands come, and draining first keeps
 * it from blocking on a full pipe while the test waits for its exit.
 */
#include "engine_process.h"

#include <csignal>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quendel::testing {

namespace {

constexpr int SilenceLimitMs = 60000;

struct Child {
    int pid = -1;
    int to_engine = -1;
    int from_engine = -1;
};

// Starts the program in `folder` with pipes on its standard input and output.
Child start_program(const std::string& folder, unsigned long memory_limit) {
    Child child;
    int to_engine[2], from_engine[2];
    if (pipe(to_engine) != 0 || pipe(from_engine) != 0)
        return child;
    // Writing to an engine that has already ended now fails in write() instead of killing the test
    // program. The engine inherits this setting through fork and exec.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_engine[0], STDIN_FILENO);
        dup2(from_engine[1], STDOUT_FILENO);
        close(to_engine[0]);
        // If the child kept this copy of the write end, it would never see the end of its own
        // input.
        close(to_engine[1]);
        close(from_engine[0]);
        close(from_engine[1]);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        // Set after the fork, so the limit binds the child alone, and it survives the exec.
        if (memory_limit) {
            const rlimit limit{memory_limit, memory_limit};
            setrlimit(RLIMIT_AS, &limit);
        }
        execl(QUENDEL_PROGRAM, QUENDEL_PROGRAM, static_cast<char*>(nullptr));
        // Reached only when the exec fails; _exit() skips the exit handlers copied from the test
        // program.
        _exit(127);
    }
    close(to_engine[0]);
    // While the parent held this write end, reading the output would never reach its end.
    close(from_engine[1]);
    child.pid = pid;
    child.to_engine = to_engine[1];
    child.from_engine = from_engine[0];
    return child;
}

void write_all(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
}

// Reads what is there; false at the end of the output or after the silence limit.
bool read_some(int fd, std::string* out) {
    pollfd p{fd, POLLIN, 0};
    // The limit applies to each wait, not to the whole run. A closed pipe also wakes poll(), and
    // read() then returns 0.
    if (poll(&p, 1, SilenceLimitMs) <= 0)
        return false;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    out->append(buffer, static_cast<size_t>(n));
    return true;
}

EngineRun finish_child(Child& child, std::string output) {
    close(child.to_engine);
    while (read_some(child.from_engine, &output)) {
    }
    close(child.from_engine);
    int status = 0;
    waitpid(child.pid, &status, 0);
    // A program killed by a signal reports -1.
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace

EngineRun run_engine_program(const std::string& input, const std::string& folder,
                             unsigned long memory_limit) {
    Child child = start_program(folder, memory_limit);
    if (child.pid < 0)
        return {};
    // The scripts are far smaller than a pipe's buffer, so writing first cannot block.
    write_all(child.to_engine, input);
    return finish_child(child, "");
}

EngineSession::EngineSession() {
    const Child child = start_program("/tmp", 0);
    pid_ = child.pid;
    to_engine_ = child.to_engine;
    from_engine_ = child.from_engine;
}

EngineSession::~EngineSession() {
    if (pid_ > 0)
        finish();
}

// Adds no line break; the caller includes it.
void EngineSession::send(const std::string& line) {
    write_all(to_engine_, line);
}

std::string EngineSession::read_until(const std::string& prefix) {
    std::string taken;
    for (;;) {
        size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            const std::string line = pending_.substr(0, end + 1);
            // Lines after the match and any unfinished line stay in pending_ for the next call or
            // for finish().
            pending_.erase(0, end + 1);
            taken += line;
            if (line.compare(0, prefix.size(), prefix) == 0)
                return taken;
        }
        if (!read_some(from_engine_, &pending_))
            return taken + pending_;
    }
}

EngineRun EngineSession::finish() {
    Child child{pid_, to_engine_, from_engine_};
    // Marks the child as collected, so the destructor does not finish it again.
    pid_ = -1;
    return finish_child(child, pending_);
}

} // namespace quendel::testing
