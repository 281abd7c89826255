// Which of an object's effect lights can reach it, and the lighting technique that lights it
// with those alone. A point light of the lighting effect fades to nothing at its radius, and
// one that is off has radius 0: a light whose sphere misses the object's world box adds
// nothing to any of its pixels, so a technique with fewer light terms draws the same picture
// for less work.
#pragma once

#include "engine_records.h"
#include "global_types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False when the light adds nothing anywhere in Box: off, radius 0, or its sphere clear of
// the box by more than the rounding of the programs' distances. A spot light's cone is not
// looked at (its sphere bounds it).
bool LightReachesBox(const TEffectLight& Light, const TBoundBox& Box);

// The part of Box that the light can reach: the box of the light's sphere (grown by the
// programs' rounding) cut to Box. False, Reach untouched, where LightReachesBox is false.
bool LightReachInBox(const TEffectLight& Light, const TBoundBox& Box, TBoundBox& Reach);

// The lights an object is drawn with: the technique and the slots (effect-light indices, -1
// for none) its lights are set from.
struct TLightSet {
    std::string Technique;
    std::array<int32_t, 5> Slots{-1, -1, -1, -1, -1};
};

// For a technique of the lighting families ("PerPixelPointLighting" and
// "NormalMappingPointLighting", with one light, "MultiPass2" or "MultiPass3"): the same
// family lighting with only the slots whose lights reach Box, in slot order, "...BaseLight"
// when none does; a slot without a light counts as one that does not reach. False (Set
// untouched) for any other technique or when every light reaches.
bool FitLightSet(const std::string& Technique, const std::array<int32_t, 5>& Slots,
                 const std::vector<TEffectLight>& Lights, const TBoundBox& Box, TLightSet& Set);
// The same with the slots that reach given: bit k for slot k.
bool FitLightSet(const std::string& Technique, const std::array<int32_t, 5>& Slots, uint8_t Reaching,
                 TLightSet& Set);

// The number of light terms (0 to 3) of a technique of the lighting families; -1 for any
// other technique.
int LightTermCount(const std::string& Technique);

} // namespace engine
