/*
 * Reads the steady clock in milliseconds; TickCount keeps the low 32 bits of that value.
 */
#include "clock.h"

#include <chrono>

namespace os {

int64_t MonotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint32_t TickCount() {
    return static_cast<uint32_t>(MonotonicMilliseconds());
}

} // namespace os
