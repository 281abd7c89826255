#include "engine/d3d_classes.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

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
    texture.DecUse();
    EXPECT_EQ(texture.UseCount, -1);
}

TEST(TRefObject, OverflowOfTheCountIsAnError) {
    TRefObject top("top");
    top.UseCount = std::numeric_limits<int32_t>::max();
    EXPECT_THROW(top.IncUse(), std::overflow_error);
    TRefObject bottom("bottom");
    bottom.UseCount = std::numeric_limits<int32_t>::min();
    EXPECT_THROW(bottom.DecUse(), std::overflow_error);
    EXPECT_EQ(bottom.UseCount, std::numeric_limits<int32_t>::min());
}

} // namespace
} // namespace engine
