// Waiting in the tests of the shell's threads: the main thread handles its messages while
// it waits for a condition.
#pragma once

#include <functional>

namespace shell::testing {

// Handles the main thread's messages until Done holds; false when TimeoutMs pass first.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000);

} // namespace shell::testing
