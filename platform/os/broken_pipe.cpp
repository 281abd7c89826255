/*
 * Sets SIGPIPE to ignored once, however many threads ask.
 */
#include "broken_pipe.h"

#include <csignal>
#include <mutex>

namespace os {

void IgnoreBrokenPipeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

} // namespace os
