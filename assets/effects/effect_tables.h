// The parameters the engine looks up in each effect type's file, by name and by the code
// that says where the value comes from, and the technique names its callers draw with.
// The effect files must declare every one of them; the tests and the effect sheet feed
// them by code as the engine does.
#pragma once

#include <string>
#include <vector>

namespace assets {

constexpr int EffectTypeCount = 11;

struct EffectParameter {
    std::string name;
    int code = 0;
    bool perLight = false; // a member of each of the five elements of "lights"
};

// The effect file of a type 0..10, e.g. "lights.fx".
const char* EffectFileOf(int type);

// The parameters of a type's table, for an effect loaded under that name (the projector's
// entries belong to two names only).
std::vector<EffectParameter> EffectParameters(int type, const std::string& name);

// The techniques an effect of the type is drawn with: those its callers name ("lights.fx"
// with the blended "...Trans" ones, the parallax effect), or the file's base name for the
// types no caller names one for.
std::vector<std::string> TechniquesOf(int type);

// Every technique that callers draw "lights.fx" with, the blended ones included.
const std::vector<std::string>& LightingTechniques();

} // namespace assets
