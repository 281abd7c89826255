// Counts the GL calls made through libepoxy while a counter lives, for tests and benchmarks
// that check how much a draw sends. Only one counter may live at a time; the GL context must
// be current when it is made.
#pragma once

#include <cstdint>

namespace d3d {

class TGLCallCounter {
public:
    TGLCallCounter();
    ~TGLCallCounter();
    TGLCallCounter(const TGLCallCounter&) = delete;
    TGLCallCounter& operator=(const TGLCallCounter&) = delete;

    // Calls counted since the counter was made or last reset.
    uint64_t Count() const;
    void Reset();
};

} // namespace d3d
