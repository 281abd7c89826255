// The monotonic millisecond clock (the game's tick count): unaffected by changes of the
// wall clock, so waits and frame times never jump.
#pragma once

#include <cstdint>

namespace os {

// Milliseconds since an arbitrary fixed point (the system's start).
int64_t MonotonicMilliseconds();

// The same clock as a 32-bit count that wraps after 49.7 days, for callers that keep
// tick counts in Cardinals; compare differences, never absolute values.
uint32_t TickCount();

} // namespace os
