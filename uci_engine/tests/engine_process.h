// Runs the real engine program with a script on its standard input and collects what it
// writes, for tests through a pipe.
#pragma once

#include <string>

namespace quendel::testing {

struct EngineRun {
    std::string output;
    int exit_status = -1;
};

// Starts the program in `folder` (the working folder), writes `input` and closes its
// standard input, then reads its output to the end and waits for it. With a non-zero
// `memory_limit` the program's address space is limited to that many bytes.
EngineRun run_engine_program(const std::string& input, const std::string& folder = "/tmp",
                             unsigned long memory_limit = 0);

} // namespace quendel::testing
