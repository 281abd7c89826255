/*
 * Checks how a point light's reach is measured against a box and how a lighting technique is cut
 * down to the lights that matter. LightReachesBox decides for a single light, and FitLightSet uses
 * such answers, computed from the lights or given as a bit mask, to choose a technique with fewer
 * light terms and close up the slots. LightReachInBox gives the part of the box that a light can
 * touch. Calls that return false must leave their output as it was.
 */
#include "engine/light_reach.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A unit box at the origin and point lights beside it on x: light i at x = 2 + i with the
// given radius (the box ends at 0.5, so light i stands 1.5 + i away).
const TBoundBox UnitBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};

TEffectLight LightAt(float X, float Radius, bool On = true) {
    TEffectLight light;
    light.Position = {X, 0, 0};
    light.Radius = Radius;
    light.Enabled = On;
    return light;
}

// A radius of 1.4999 against a distance of 1.5 still counts, so the comparison has a little slack,
// but 1.4 is beyond it. A radius of 0 reaches nothing, even from inside the box.
TEST(LightReachTest, ALightReachesTheBoxWhenItsSphereMeetsIt) {
    struct Case {
        const char* name;
        TEffectLight light;
        bool reaches;
    } cases[] = {
        {"inside the box", LightAt(0, 0.1f), true},
        {"radius past the face", LightAt(2, 1.6f), true},
        {"radius short of the face", LightAt(2, 1.4f), false},
        {"just touching, within rounding", LightAt(2, 1.4999f), true},
        {"off", LightAt(2, 5, false), false},
        {"radius 0", LightAt(0, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightReachesBox(c.light, UnitBox), c.reaches) << c.name;
    // Past a corner the distance is to the corner, not to the nearest face's plane.
    TEffectLight corner = LightAt(1.5f, 1.1f);
    corner.Position = {1.5f, 1.5f, 0};
    // Both faces' planes are 1 away, within the radius of 1.1, but the nearest edge is sqrt(1 + 1)
    // = 1.41 away, so measuring per axis would wrongly accept this light.
    EXPECT_FALSE(LightReachesBox(corner, UnitBox)) << "1.41 from the edge";
}

TEST(LightReachTest, TheTechniqueKeepsTheLightsThatReachInSlotOrder) {
    // Lights 0 and 2 reach the box, 1 and 3 do not.
    const std::vector<TEffectLight> lights{LightAt(2, 3), LightAt(3, 1), LightAt(4, 5), LightAt(5, 1)};
    // The technique's name sets how many slots are read: three for MultiPass3, two for MultiPass2,
    // one without a suffix. In the first case slots 0, 1, 2 lose light 1, which leaves 0, 2 and
    // the two-light name. With no light left the BaseLight name is chosen, and unused slots become
    // -1.
    struct Case {
        const char* technique;
        std::array<int32_t, 5> slots;
        bool fitted;
        const char* expected;
        std::array<int32_t, 5> kept;
    } cases[] = {
        {"PerPixelPointLightingMultiPass3",
         {0, 1, 2, -1, -1},
         true,
         "PerPixelPointLightingMultiPass2",
         {0, 2, -1, -1, -1}},
        {"NormalMappingPointLightingMultiPass3",
         {1, 2, 3, -1, -1},
         true,
         "NormalMappingPointLighting",
         {2, -1, -1, -1, -1}},
        {"PerPixelPointLightingMultiPass2",
         {1, 3, 0, -1, -1},
         true,
         "PerPixelPointLightingBaseLight",
         {-1, -1, -1, -1, -1}},
        {"NormalMappingPointLighting",
         {3, -1, -1, -1, -1},
         true,
         "NormalMappingPointLightingBaseLight",
         {-1, -1, -1, -1, -1}},
        // Slots the technique does not read are not looked at.
        {"PerPixelPointLighting", {0, 1, 3, -1, -1}, false, "", {}},
        {"PerPixelPointLightingMultiPass2", {2, 0, -1, -1, -1}, false, "", {}},
        // A slot without a light (none, or an index past the lights) lights nothing.
        {"PerPixelPointLightingMultiPass3",
         {2, -1, 0, -1, -1},
         true,
         "PerPixelPointLightingMultiPass2",
         {2, 0, -1, -1, -1}},
        {"PerPixelPointLightingMultiPass2",
         {1, 7, -1, -1, -1},
         true,
         "PerPixelPointLightingBaseLight",
         {-1, -1, -1, -1, -1}},
        // Other techniques and effects light in their own ways.
        {"PerPixelPointLightingProjected", {1, -1, -1, -1, -1}, false, "", {}},
        {"ParallaxNormalMappingPointLighting", {1, -1, -1, -1, -1}, false, "", {}},
        {"PerPixelPointLightingMultiPass3Trans", {1, 1, 1, -1, -1}, false, "", {}},
    };
    for (const Case& c : cases) {
        // The 9s and the odd name make a write by a refused call visible.
        TLightSet set{"untouched", {9, 9, 9, 9, 9}};
        EXPECT_EQ(FitLightSet(c.technique, c.slots, lights, UnitBox, set), c.fitted) << c.technique;
        // False means that there is nothing to drop or that the technique is not one of those
        // handled; the caller then keeps its own technique and slots.
        if (!c.fitted) {
            EXPECT_EQ(set.Technique, "untouched") << c.technique;
            continue;
        }
        EXPECT_EQ(set.Technique, c.expected);
        EXPECT_EQ(set.Slots, c.kept) << c.technique;
    }
}

// The mask names the slots that reach, as a part of the screen finds them.
TEST(LightReachTest, ASetOfReachingSlotsFitsTheTechniqueAlike) {
    // These are light indices, while the mask bits count slots. Mask 0b101 therefore keeps slots 0
    // and 2, which hold lights 4 and 2.
    const std::array<int32_t, 5> slots{4, 7, 2, -1, -1};
    struct Case {
        const char* technique;
        uint8_t reaching;
        bool fitted;
        const char* expected;
        std::array<int32_t, 5> kept;
    } cases[] = {
        {"PerPixelPointLightingMultiPass3",
         0b101,
         true,
         "PerPixelPointLightingMultiPass2",
         {4, 2, -1, -1, -1}},
        {"NormalMappingPointLightingMultiPass2",
         0b10,
         true,
         "NormalMappingPointLighting",
         {7, -1, -1, -1, -1}},
        {"PerPixelPointLightingMultiPass2", 0, true, "PerPixelPointLightingBaseLight", {-1, -1, -1, -1, -1}},
        {"PerPixelPointLightingMultiPass2", 0b111, false, "", {}},
        {"PerPixelPointLighting", 0b110, true, "PerPixelPointLightingBaseLight", {-1, -1, -1, -1, -1}},
        {"PerPixelPointLightingBaseLight", 0, false, "", {}},
        {"PerPixelPointLightingProjected", 0, false, "", {}},
    };
    // Bits beyond the slots a technique reads are ignored: 0b111 on a two-light technique means
    // that both reach, so nothing changes, and 0b110 on a one-light technique means that its light
    // does not.
    for (const Case& c : cases) {
        TLightSet set{"untouched", {9, 9, 9, 9, 9}};
        EXPECT_EQ(FitLightSet(c.technique, slots, c.reaching, set), c.fitted) << c.technique;
        EXPECT_EQ(set.Technique, c.fitted ? c.expected : "untouched") << c.technique;
        if (c.fitted) {
            EXPECT_EQ(set.Slots, c.kept) << c.technique;
        }
    }
    // Zero and -1 differ: BaseLight is a known technique without light terms, and -1 marks a name
    // outside the handled ones.
    EXPECT_EQ(LightTermCount("NormalMappingPointLightingMultiPass3"), 3);
    EXPECT_EQ(LightTermCount("PerPixelPointLightingBaseLight"), 0);
    EXPECT_EQ(LightTermCount("PerPixelPointLightingTrans"), -1);
}

TEST(LightReachTest, TheReachInABoxIsTheLightsSphereBoxCutToIt) {
    TBoundBox reach{};
    // The light at x = 1 with radius 1 spans 0 to 2, and the box cuts that to 0 to 0.5. On y and z
    // its span of -1 to 1 covers the box, so the box's own limits remain. The 0.01 tolerance
    // leaves room for slack in the reach.
    ASSERT_TRUE(LightReachInBox(LightAt(1, 1), UnitBox, reach));
    EXPECT_NEAR(reach.Min.x, 0, 0.01f);
    EXPECT_FLOAT_EQ(reach.Max.x, 0.5f);
    EXPECT_FLOAT_EQ(reach.Min.y, -0.5f);
    EXPECT_FLOAT_EQ(reach.Max.z, 0.5f);
    TEffectLight small = LightAt(0, 0.2f);
    ASSERT_TRUE(LightReachInBox(small, UnitBox, reach));
    EXPECT_NEAR(reach.Min.x, -0.2f, 0.01f);
    EXPECT_NEAR(reach.Max.y, 0.2f, 0.01f);
    const TBoundBox untouched{{7, 7, 7}, {8, 8, 8}};
    reach = untouched;
    // This light spans x from 2 to 4 and never meets the box.
    EXPECT_FALSE(LightReachInBox(LightAt(3, 1), UnitBox, reach));
    EXPECT_EQ(reach.Min.x, 7) << "left as it was";
}

} // namespace
} // namespace engine
