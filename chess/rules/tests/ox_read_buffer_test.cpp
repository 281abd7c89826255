#include <gtest/gtest.h>

#include <string>

#include "rules/ox_read_buffer.h"

namespace rules {
namespace {

TEST(OxReadBufferTest, GrowsByDoublingAndHandsOutEverythingInOrder) {
    TOxReadBuffer buffer;
    EXPECT_EQ(buffer.TakeAll(), "");
    buffer.Append(std::string(1000, 'a'));
    buffer.Append(std::string(1000, 'b'));
    EXPECT_EQ(buffer.Capacity(), 2048u);
    EXPECT_EQ(buffer.TakeAll(), std::string(1000, 'a') + std::string(1000, 'b'));
    EXPECT_EQ(buffer.TakeAll(), "");
    buffer.Append("c");
    EXPECT_EQ(buffer.Capacity(), 2048u) << "taking keeps the room";
    EXPECT_EQ(buffer.TakeAll(), "c");
}

// At most 128 KiB wait for the main thread; a read that does not fit any more drops what
// was not taken and starts again at the front.
TEST(OxReadBufferTest, DropsTheUntakenOutputBeyond128KiB) {
    TOxReadBuffer buffer;
    for (size_t i = 0; i < OxMaxReadBuffer / OxBlockSize; ++i)
        buffer.Append(std::string(OxBlockSize, 'x'));
    EXPECT_EQ(buffer.Fill(), OxMaxReadBuffer);
    EXPECT_EQ(buffer.Capacity(), OxMaxReadBuffer);
    buffer.Append("late");
    EXPECT_EQ(buffer.Capacity(), OxMaxReadBuffer);
    EXPECT_EQ(buffer.TakeAll(), "late");
    EXPECT_EQ(buffer.TakeAll(), "");
}

} // namespace
} // namespace rules
