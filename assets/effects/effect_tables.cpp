/*
 * Maps effect types to their files and lists the technique names each is drawn with. The names for
 * "lights.fx" are composed from a family, a variant and a blend suffix, while other types have
 * fixed names or take the file's base name. An unknown type ends in an exception instead of a read
 * past the table.
 */
#include "effect_tables.h"

#include <stdexcept>

namespace assets {

namespace {

// Indexed by type, so the order matters: types 2 and 3 share "lights.fx", types 5 and 8
// "water1.fx".
const char* const Files[EffectTypeCount] = {"wave.fx",   "vlights.fx", "lights.fx",     "lights.fx",
                                            "pmap.fx",   "water1.fx",  "water2.fx",     "oceanrm.fx",
                                            "water1.fx", "glass.fx",   "postprocess.fx"};

void CheckType(int type) {
    if (type < 0 || type >= EffectTypeCount)
        throw std::out_of_range("no effect type " + std::to_string(type));
}

} // namespace

const char* EffectFileOf(int type) {
    CheckType(type);
    return Files[type];
}

std::vector<std::string> TechniquesOf(int type) {
    if (type == 2 || type == 3) {
        // A copy, since the shared list must not grow: sixteen names plus the four base-light
        // ones.
        std::vector<std::string> all = LightingTechniques();
        for (const std::string& name : BaseLightTechniques())
            all.push_back(name);
        return all;
    }
    if (type == 4)
        return {"ParallaxNormalMappingPointLighting", "ParallaxNormalMappingPointLightingTrans"};
    // "water1.fx" gives "water1". An invalid type throws here.
    const std::string file = EffectFileOf(type);
    return {file.substr(0, file.find('.'))};
}

const std::vector<std::string>& LightingTechniques() {
    // Built on the first call and kept, so the returned reference stays valid. Each plain name is
    // followed directly by its "Trans" form.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* family : {"PerPixelPointLighting", "NormalMappingPointLighting"})
            for (const char* variant : {"", "MultiPass2", "MultiPass3", "Projected"})
                for (const char* blend : {"", "Trans"})
                    all.push_back(std::string(family) + variant + blend);
        return all;
    }();
    return names;
}

const std::vector<std::string>& BaseLightTechniques() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* family : {"PerPixelPointLighting", "NormalMappingPointLighting"})
            for (const char* blend : {"", "Trans"})
                all.push_back(std::string(family) + "BaseLight" + blend);
        return all;
    }();
    return names;
}

} // namespace assets
