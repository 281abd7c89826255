// The parts of an object's screen rectangle that different sets of its lights reach. A
// large object lit by lights of short reach, a floor with a torch at either end, is drawn
// part by part, each part with only the lights that reach into it: the pixels are the same
// as with every light on every pixel, since a light adds nothing beyond its radius, and
// each part costs the renderer only its own lights' work.
#pragma once

#include "screen_rect.h"

#include <cstdint>
#include <vector>

namespace engine {

struct TLightRegion {
    TScreenRect Rect;
    uint8_t Lights = 0; // bit k: the rectangle lies inside Lights[k] of SplitByLights
};

// Object cut into disjoint rectangles that cover it, each inside or beside every light's
// rectangle (bit k set for those it lies inside). Neighbours along a row with the same lights
// are one rectangle, and so are rows cut alike. None for an empty Object.
std::vector<TLightRegion> SplitByLights(const TScreenRect& Object, const std::vector<TScreenRect>& Lights);

} // namespace engine
