// Input polling on a real pipe, the clock and case-insensitive comparison.
#include <gtest/gtest.h>

#include <unistd.h>

#include "quendel/console.h"

namespace quendel {
namespace {

// Gives each test a fresh pipe. An end set to -1 counts as closed, so a test may call
// close_writer() itself and TearDown() can call it again without closing the same descriptor
// number twice.
class Pipe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
    void TearDown() override {
        close(fds_[0]);
        close_writer();
    }
    void close_writer() {
        if (fds_[1] >= 0)
            close(fds_[1]);
        fds_[1] = -1;
    }
    int fds_[2] = {-1, -1};
};

TEST_F(Pipe, ReportsWaitingBytesNothingAndTheEnd) {
    EXPECT_EQ(pending_input(fds_[0]), 0);
    ASSERT_EQ(write(fds_[1], "stop\n", 5), 5);
    EXPECT_EQ(pending_input(fds_[0]), 5);
    char buffer[5];
    ASSERT_EQ(read(fds_[0], buffer, 5), 5);
    EXPECT_EQ(pending_input(fds_[0]), 0);
    close_writer();
    // With the writer gone and nothing left to read, the answer is 1 and not 0, which keeps the
    // end of input distinct from a pipe that is merely silent.
    EXPECT_EQ(pending_input(fds_[0]), 1);
}

TEST_F(Pipe, DataBeforeTheEndIsStillCounted) {
    ASSERT_EQ(write(fds_[1], "quit\n", 5), 5);
    close_writer();
    // Unread bytes take precedence over the end: the result is their count, 5, not the 1 reported
    // for a drained pipe.
    EXPECT_EQ(pending_input(fds_[0]), 5);
}

TEST(Clock, NeverGoesBack) {
    const int64_t first = gettime();
    EXPECT_GE(first, 0);
    EXPECT_GE(gettime(), first);
}

struct FoldCase {
    const char* a;
    const char* b;
    int32_t n; // -1 for the whole-string comparison
    int32_t expected_sign;
};

TEST(FoldCompare, IgnoresLetterCase) {
    const FoldCase cases[] = {
        {"ISREADY", "isready", 7, 0},
        {"go depth 5", "go", 2, 0},
        {"GO", "go", -1, 0},
        {"a", "b", -1, -1},
        {"uci", "ucinewgame", 10, -1},
        {"ucinewgame", "uci", 3, 0},
        {"go", "gox", -1, -1},
        {"\xC4", "\xE4", -1, 0},  // Latin-1 capital A with diaeresis
        {"\xD7", "\xF7", -1, 0},  // inside the folded range
        {"\xDB", "\xFB", -1, -1}, // 0xDB and up stay themselves
        {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        const int32_t result = c.n < 0 ? fold_strcmp(c.a, c.b) : fold_strncmp(c.a, c.b, c.n);
        // Reduces the result to -1, 0 or 1, so the table fixes the order and not the size of the
        // difference.
        EXPECT_EQ((result > 0) - (result < 0), c.expected_sign) << c.a << " / " << c.b;
    }
    // Here the exact value counts, not just the sign.
    EXPECT_EQ(fold_strcmp("a", "b"), -1);
}

} // namespace
} // namespace quendel
