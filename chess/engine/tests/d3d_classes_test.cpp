/*
 * Pins down the name limit and the use count of the engine's base objects: a name is cut at
 * construction, and the count neither drops below zero nor wraps, the first being reported to the
 * log and the second by an exception.
 */
#include "engine/d3d_classes.h"
#include "os/log.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(TSingleObject, KeepsTheFirstHundredCharacters) {
    const TSingleObject object(std::string(100, 'x') + std::string(50, 'y'));
    EXPECT_EQ(object.GetName(), std::string(100, 'x'));
    EXPECT_EQ(TSingleObject("board.x").GetName(), "board.x");
}

TEST(TRefObject, CountsUsesAndLeavesFreeingToTheOwner) {
    TRefObject texture("marble.jpg");
    EXPECT_EQ(texture.UseCount, 0);
    texture.IncUse();
    texture.IncUse();
    texture.DecUse();
    EXPECT_EQ(texture.UseCount, 1);
    texture.DecUse();
    EXPECT_EQ(texture.UseCount, 0);
}

TEST(TRefObject, AReleaseTooManyIsRefusedAndLogged) {
    std::vector<std::string> log;
    // The sink writes into a local vector, so it is taken off again before that vector goes.
    os::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    TRefObject texture("marble.jpg");
    texture.IncUse();
    texture.DecUse();
    texture.DecUse();
    os::SetLogSink({});
    EXPECT_EQ(texture.UseCount, 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"marble.jpg\" released more often than used"), std::string::npos) << log[0];
}

TEST(TRefObject, OverflowOfTheCountIsAnError) {
    TRefObject top("top");
    // The field is public, so the limit can be set without counting up to it.
    top.UseCount = std::numeric_limits<int32_t>::max();
    EXPECT_THROW(top.IncUse(), std::overflow_error);
    EXPECT_EQ(top.UseCount, std::numeric_limits<int32_t>::max());
}

} // namespace
} // namespace engine
