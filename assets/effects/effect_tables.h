// The effect files by type and the technique names their callers draw with. What each type's
// file must declare is the engine's parameter table (EffectParamNames).
#pragma once

#include "engine/effect_file.h"

#include <string>
#include <vector>

namespace assets {

constexpr int EffectTypeCount = engine::EffectTypeCount;

// The effect file of a type 0..10, e.g. "lights.fx".
const char* EffectFileOf(int type);

// The techniques an effect of the type is drawn with: those its callers name ("lights.fx"
// with the blended "...Trans" ones and the base-light ones, the parallax effect), or the file's base name for
// the types no caller names one for.
std::vector<std::string> TechniquesOf(int type);

// Every technique that callers draw "lights.fx" with, the blended ones included.
const std::vector<std::string>& LightingTechniques();

// The techniques of "lights.fx" that the engine draws with where none of an object's lights
// reaches it: the base light alone, for each family, plain and blended.
const std::vector<std::string>& BaseLightTechniques();

} // namespace assets
