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

// The lights an object is drawn with: the technique and the slots (effect-light indices, -1
// for none) its lights are set from.
struct TLightSet {
    std::string Technique;
    std::array<int32_t, 5> Slots{-1, -1, -1, -1, -1};
};

// For a technique of the lighting families ("PerPixelPointLighting" and
// "NormalMappingPointLighting", with one light, "MultiPass2" or "MultiPass3"): the same
// family lighting with only the slots whose lights reach Box, in slot order, "...BaseLight"
// when none does. False (Set untouched) for any other technique, when every light reaches,
// or when a slot the technique reads has no light (the effect then keeps what it had there).
bool FitLightSet(const std::string& Technique, const std::array<int32_t, 5>& Slots,
                 const std::vector<TEffectLight>& Lights, const TBoundBox& Box, TLightSet& Set);

} // namespace engine
