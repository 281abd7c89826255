// A peer that goes away while we write to it (an engine that quit, a closed socket) must
// not end the game: SIGPIPE is ignored process-wide and writes report EPIPE instead.
#pragma once

namespace os {

// Ignores SIGPIPE for the whole process; idempotent and thread-safe. Every service of this
// layer that writes to a pipe or socket calls it first; children get the default back.
void IgnoreBrokenPipeSignal();

} // namespace os
