// The creation numbers that stamp every render object and sound.
#pragma once

#include <cstdint>

namespace engine {

class TSerialCounter {
public:
    explicit TSerialCounter(int32_t first = 0) : SerialCounter(first) {}

    // The current number; the counter then moves one on (wrapping past the largest value
    // to the smallest rather than overflowing).
    int32_t NextSerial() {
        const int32_t serial = SerialCounter;
        SerialCounter = static_cast<int32_t>(static_cast<uint32_t>(SerialCounter) + 1u);
        return serial;
    }

    int32_t SerialCounter;
};

} // namespace engine
