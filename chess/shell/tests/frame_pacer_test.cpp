#include "shell/frame_pacer.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(FramePacerTest, AFrameWaitsForTheRestOfTheDisplaysRefresh) {
    struct Case {
        double Elapsed, RefreshRate;
        int32_t WaitMs;
    };
    for (const Case& c : {Case{0.005, 60, 11}, Case{0.0, 144, 6}, Case{0.0166, 60, 0}, Case{0.020, 60, 0},
                          Case{0.030, 30, 3}, Case{0.001, 0, 0}})
        EXPECT_EQ(MillisecondsToNextFrame(c.Elapsed, c.RefreshRate), c.WaitMs)
            << c.Elapsed << " s at " << c.RefreshRate << " Hz";
}

} // namespace
} // namespace shell
