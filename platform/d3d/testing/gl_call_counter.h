// Counts the GL calls made through libepoxy while a counter lives, for tests and benchmarks
// that check how much a draw sends. Only one counter may live at a time; the GL context must
// be current when it is made.
#pragma once

#include <cstdint>
#include <string_view>

namespace d3d {

class TGLCallCounter {
public:
    TGLCallCounter();
    ~TGLCallCounter();
    TGLCallCounter(const TGLCallCounter&) = delete;
    TGLCallCounter& operator=(const TGLCallCounter&) = delete;

    // Calls counted since the counter was made or last reset: all, or of one function
    // ("glUniform4f"; 0 for a function not counted).
    uint64_t Count() const;
    uint64_t Count(std::string_view function) const;
    void Reset();
};

} // namespace d3d
