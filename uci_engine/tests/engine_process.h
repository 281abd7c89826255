// Runs the real engine program with a script on its standard input and collects what it
// writes, for tests through a pipe.
#pragma once

#include <string>

namespace quendel::testing {

// The line the program writes last, whichever way it ends.
constexpr char closing_line[] = "info string Quendel Varlo is closing\n";

struct EngineRun {
    std::string output;
    int exit_status = -1;
};

// Starts the program in `folder` (the working folder), writes `input` and closes its
// standard input, then reads its output to the end and waits for it. With a non-zero
// `memory_limit` the program's address space is limited to that many bytes.
EngineRun run_engine_program(const std::string& input, const std::string& folder = "/tmp",
                             unsigned long memory_limit = 0);

// The real program in a conversation: lines are sent one at a time and the output is read
// up to an expected line, as a host does.
class EngineSession {
public:
    EngineSession();
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    void send(const std::string& line);
    // Reads lines until one begins with `prefix` and returns everything read, that line
    // included. Gives up (returning what it has) when the program ends or stays silent
    // for a minute, so a hung engine fails the test instead of blocking it.
    std::string read_until(const std::string& prefix);
    // Closes the program's input, reads its remaining output and waits for it to end.
    EngineRun finish();

private:
    int to_engine_ = -1;
    int from_engine_ = -1;
    int pid_ = -1;
    std::string pending_;
};

} // namespace quendel::testing
