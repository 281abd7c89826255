// The effect parameters that a mesh sets again for every subset it draws with an effect.
#pragma once

#include "engine/effect_file.h"

namespace scene {

// Colour map and material: the semantic codes 32 to 36, 54 and 55.
const engine::TEffectParamCodes& SubsetEffectCodes();

} // namespace scene
