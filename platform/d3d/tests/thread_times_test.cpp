/*
 * Checks StatTicks on hand-written stat lines and ThreadSeconds on the test's own live thread. The
 * second test has to name its thread before the first reading, then keeps it busy between two
 * readings so that the sum must grow.
 */
#include "d3d_testing/thread_times.h"

#include <gtest/gtest.h>

#include <chrono>
#include <pthread.h>

namespace d3d {
namespace {

TEST(StatTicks, AddsUserAndSystemTimeWhateverTheThreadIsCalled) {
    struct Case {
        const char* line;
        std::optional<long long> ticks;
    };
    // Fields are counted after the last closing bracket: past the state and ten numbers stand 150
    // and 25, giving 175.
    for (const Case& c : {
             Case{"4242 (llvmpipe-3) S 1 2 3 4 5 6 7 8 9 10 150 25 0 0 20 0", 175},
             Case{"4242 (a) (b c) R 1 2 3 4 5 6 7 8 9 10 7 3 0 0", 10},
             Case{"4242 (cut short) S 1 2 3", std::nullopt},
             Case{"4242 (bad) S 1 2 3 4 5 6 7 8 9 10 x 3", std::nullopt},
             Case{"no name at all", std::nullopt},
             Case{"", std::nullopt},
         })
        EXPECT_EQ(StatTicks(c.line), c.ticks) << c.line;
}

TEST(ThreadSeconds, CountsTheNamedThreadsOnly) {
    pthread_setname_np(pthread_self(), "thread-times-t");
    const double before = ThreadSeconds("thread-times-t");
    const auto start = std::chrono::steady_clock::now();
    volatile double sink = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300))
        sink = sink + 1;
    EXPECT_GT(ThreadSeconds("thread-times-t"), before);
    EXPECT_EQ(ThreadSeconds("no thread is called this"), 0);
}

} // namespace
} // namespace d3d
