// Waiting in tests on the main thread: its messages are handled while it waits for a
// condition that another thread or a child process brings about.
#pragma once

#include <functional>

namespace vcl::testing {

// One pass over the main thread's messages, made as the top level: a test's own pass, like
// the main loop's, needs no held input (vcl::TTopLevelPass).
void ProcessMessages();

// Handles the main thread's messages for about Milliseconds, as the top level.
void PumpFor(int Milliseconds);
// The same, as a wait inside the program's code makes it (the real game view's frames): inside
// a vcl::THeldInput, for fakes that stand in for such a wait.
void PumpHeldFor(int Milliseconds);
// Handles the main thread's messages until Done holds; false when TimeoutMs pass first (a
// broken peer then fails the test instead of hanging it).
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000);

} // namespace vcl::testing
