// Where the layer's own notices go (refused input, no-op services). The game points the
// sink at its log file; until then notices go to standard error.
#pragma once

#include <functional>
#include <string_view>

namespace os {

using LogSink = std::function<void(std::string_view)>;

// Replaces the sink; an empty function restores standard error. Thread-safe.
void SetLogSink(LogSink sink);

// Hands one line (without line end) to the sink. Thread-safe.
void Log(std::string_view text);

} // namespace os
