#include "engine_process.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quendel::testing {

EngineRun run_engine_program(const std::string& input, const std::string& folder,
                             unsigned long memory_limit) {
    EngineRun run;
    int to_engine[2], from_engine[2];
    if (pipe(to_engine) != 0 || pipe(from_engine) != 0)
        return run;
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_engine[0], STDIN_FILENO);
        dup2(from_engine[1], STDOUT_FILENO);
        close(to_engine[0]);
        close(to_engine[1]);
        close(from_engine[0]);
        close(from_engine[1]);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        if (memory_limit) {
            const rlimit limit{memory_limit, memory_limit};
            setrlimit(RLIMIT_AS, &limit);
        }
        execl(QUENDEL_PROGRAM, QUENDEL_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_engine[0]);
    close(from_engine[1]);
    // The scripts are far smaller than a pipe's buffer, so writing first cannot block.
    size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(to_engine[1], input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    close(to_engine[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(from_engine[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<size_t>(n));
    close(from_engine[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace quendel::testing
