/*
 * Checks the replaceable random source and the rounding helper. A scripted source with fixed
 * answers shows that calls reach the plugged object, and the default one is sampled a thousand
 * times against its ranges.
 */
#include "engine/scene_random.h"

#include <gtest/gtest.h>

namespace {

class TScripted : public engine::ISceneRandom {
public:
    float Uniform() override { return 0.25f; }
    int32_t Whole(int32_t) override { return 7; }
};

TEST(SceneRandomTest, PluggedSourceIsUsedUntilTakenOut) {
    TScripted scripted;
    engine::SetSceneRandom(&scripted);
    EXPECT_EQ(engine::SceneRandom().Uniform(), 0.25f);
    EXPECT_EQ(engine::SceneRandom().Whole(10), 7);
    // Taken out before scripted leaves its scope, as the setting outlasts this test.
    engine::SetSceneRandom(nullptr);
    EXPECT_NE(&engine::SceneRandom(), &scripted);
}

TEST(SceneRandomTest, DefaultStaysInItsRanges) {
    auto& source = engine::SceneRandom();
    for (int i = 0; i < 1000; ++i) {
        const float u = source.Uniform();
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
        const int32_t w = source.Whole(3);
        EXPECT_GE(w, 0);
        EXPECT_LT(w, 3);
    }
    EXPECT_EQ(source.Whole(1), 0);
    EXPECT_EQ(source.Whole(0), 0);
    EXPECT_EQ(source.Whole(-4), 0);
}

TEST(SceneRandomTest, HalvesRoundToEven) {
    // The halves are exact in binary, so they are true ties.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(engine::RoundHalfEven(c.value), c.expected) << c.value;
}

} // namespace
