/*
 * Checks that SplitByLights cuts an object's screen rectangle into parts that neither overlap nor
 * leave gaps, each carrying a bit mask of the lights over it. The expected number of parts is
 * compared first, then ExpectExactCover recomputes the mask of every pixel by brute force and
 * compares it with the one region that holds the pixel.
 */
#include "engine/light_regions.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Every pixel of Object lies in exactly one region, and that region holds the lights whose
// rectangles hold the pixel.
void ExpectExactCover(const TScreenRect& Object, const std::vector<TScreenRect>& Lights,
                      const std::vector<TLightRegion>& Regions) {
    for (int32_t y = Object.Top; y < Object.Bottom; ++y)
        for (int32_t x = Object.Left; x < Object.Right; ++x) {
            // Bit k stands for light k. Rectangles are half-open, so the Right column and the
            // Bottom row are outside and neighbours can share an edge value.
            uint8_t lights = 0;
            for (size_t k = 0; k < Lights.size(); ++k) {
                const TScreenRect& l = Lights[k];
                if (x >= l.Left && x < l.Right && y >= l.Top && y < l.Bottom)
                    lights |= uint8_t(1u << k);
            }
            int holders = 0;
            for (const TLightRegion& r : Regions)
                if (x >= r.Rect.Left && x < r.Rect.Right && y >= r.Rect.Top && y < r.Rect.Bottom) {
                    ++holders;
                    ASSERT_EQ(r.Lights, lights) << x << ", " << y;
                }
            // Zero holders would be a gap, two an overlap.
            ASSERT_EQ(holders, 1) << x << ", " << y;
        }
}

TEST(LightRegionsTest, TheObjectIsCutOnceIntoPartsEachWithTheLightsThatHoldIt) {
    const TScreenRect object{0, 0, 40, 30};
    struct Case {
        const char* name;
        std::vector<TScreenRect> lights;
        size_t regions;
    } cases[] = {
        {"no light", {}, 1},
        {"a light over all of it", {{-5, -5, 50, 50}}, 1},
        {"a light beside it", {{50, 0, 60, 30}}, 1},
        {"a light over its left part", {{-5, -5, 20, 50}}, 2},
        {"a light in its middle: a row above, three parts, a row below", {{10, 10, 20, 20}}, 5},
        {"two lights crossing", {{0, 0, 25, 20}, {15, 10, 40, 30}}, 7},
        {"an empty light among others", {{5, 5, 5, 25}, {-5, -5, 20, 50}}, 2},
        {"a light as tall as the object: one row of three", {{10, -5, 20, 50}}, 3},
        {"two lights stacked in one column: two rows of three", {{10, 0, 20, 10}, {10, 10, 20, 30}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The crossing lights show the row-wise cut: y 0 to 10 has two parts, 10 to 20 has three
        // (first light, both, second light) and 20 to 30 has two, 7 in total. A light of zero
        // width causes no cut.
        const std::vector<TLightRegion> regions = SplitByLights(object, c.lights);
        EXPECT_EQ(regions.size(), c.regions);
        ExpectExactCover(object, c.lights, regions);
    }
    EXPECT_TRUE(SplitByLights({10, 10, 10, 20}, {{0, 0, 30, 30}}).empty()) << "an empty object";
}

} // namespace
} // namespace engine
