#include "light_reach.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

namespace {

// The programs compare the distance to a point with the radius in single precision: a
// light counts as missing only when it misses by clearly more than that rounding.
constexpr float kRelativeMargin = 1e-3f, kAbsoluteMargin = 1e-3f;

constexpr std::string_view kFamilies[] = {"PerPixelPointLighting", "NormalMappingPointLighting"};
// The variants by the number of lights they add: none, one, two, three.
constexpr std::string_view kVariants[] = {"BaseLight", "", "MultiPass2", "MultiPass3"};

float DistanceSq(const D3DXVECTOR3& Point, const TBoundBox& Box) {
    float sum = 0;
    for (const auto axis : {&D3DXVECTOR3::x, &D3DXVECTOR3::y, &D3DXVECTOR3::z}) {
        const float p = Point.*axis, low = Box.Min.*axis, high = Box.Max.*axis;
        const float outside = p < low ? low - p : p > high ? p - high : 0.0f;
        sum += outside * outside;
    }
    return sum;
}

// The technique's family and its number of light terms; false for other techniques.
bool SplitTechnique(std::string_view Name, std::string_view& Family, size_t& Count) {
    for (const std::string_view family : kFamilies) {
        if (!Name.starts_with(family))
            continue;
        const std::string_view variant = Name.substr(family.size());
        for (size_t count = 0; count < std::size(kVariants); ++count)
            if (variant == kVariants[count]) {
                Family = family;
                Count = count;
                return true;
            }
    }
    return false;
}

float ReachOf(const TEffectLight& Light) {
    return Light.Radius * (1 + kRelativeMargin) + kAbsoluteMargin;
}

} // namespace

bool LightReachesBox(const TEffectLight& Light, const TBoundBox& Box) {
    if (!Light.Enabled || !(Light.Radius > 0))
        return false;
    const float reach = ReachOf(Light);
    return DistanceSq(Light.Position, Box) <= reach * reach;
}

bool LightReachInBox(const TEffectLight& Light, const TBoundBox& Box, TBoundBox& Reach) {
    if (!LightReachesBox(Light, Box))
        return false;
    const float reach = ReachOf(Light);
    const D3DXVECTOR3 radius(reach, reach, reach);
    const D3DXVECTOR3 low = Light.Position - radius, high = Light.Position + radius;
    Reach = {{std::max(low.x, Box.Min.x), std::max(low.y, Box.Min.y), std::max(low.z, Box.Min.z)},
             {std::min(high.x, Box.Max.x), std::min(high.y, Box.Max.y), std::min(high.z, Box.Max.z)}};
    return true;
}

bool FitLightSet(const std::string& Technique, const std::array<int32_t, 5>& Slots,
                 const std::vector<TEffectLight>& Lights, const TBoundBox& Box, TLightSet& Set) {
    uint8_t reaching = 0;
    for (size_t k = 0; k < Slots.size(); ++k) {
        // A slot without a light is drawn with one that is off: it reaches nothing.
        const int32_t index = Slots[k];
        if (index >= 0 && size_t(index) < Lights.size() && LightReachesBox(Lights[size_t(index)], Box))
            reaching |= uint8_t(1u << k);
    }
    return FitLightSet(Technique, Slots, reaching, Set);
}

bool FitLightSet(const std::string& Technique, const std::array<int32_t, 5>& Slots, uint8_t Reaching,
                 TLightSet& Set) {
    std::string_view family;
    size_t count = 0;
    if (!SplitTechnique(Technique, family, count) || count == 0)
        return false;
    TLightSet fitted;
    size_t kept = 0;
    for (size_t k = 0; k < count; ++k)
        if ((Reaching >> k) & 1)
            fitted.Slots[kept++] = Slots[k];
    if (kept == count)
        return false;
    fitted.Technique = std::string(family) + std::string(kVariants[kept]);
    Set = std::move(fitted);
    return true;
}

int LightTermCount(const std::string& Technique) {
    std::string_view family;
    size_t count = 0;
    return SplitTechnique(Technique, family, count) ? int(count) : -1;
}

} // namespace engine
