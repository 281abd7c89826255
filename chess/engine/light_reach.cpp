#include "light_reach.h"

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

} // namespace

bool LightReachesBox(const TEffectLight& Light, const TBoundBox& Box) {
    if (!Light.Enabled || !(Light.Radius > 0))
        return false;
    const float reach = Light.Radius * (1 + kRelativeMargin) + kAbsoluteMargin;
    return DistanceSq(Light.Position, Box) <= reach * reach;
}

bool FitLightSet(const std::string& Technique, const std::array<int32_t, 5>& Slots,
                 const std::vector<TEffectLight>& Lights, const TBoundBox& Box, TLightSet& Set) {
    const std::string_view name = Technique;
    for (const std::string_view family : kFamilies) {
        if (!name.starts_with(family))
            continue;
        const std::string_view variant = name.substr(family.size());
        for (size_t count = 1; count < std::size(kVariants); ++count) {
            if (variant != kVariants[count])
                continue;
            TLightSet fitted;
            size_t kept = 0;
            for (size_t k = 0; k < count; ++k) {
                const int32_t index = Slots[k];
                if (index < 0 || size_t(index) >= Lights.size())
                    return false;
                if (LightReachesBox(Lights[size_t(index)], Box))
                    fitted.Slots[kept++] = index;
            }
            if (kept == count)
                return false;
            fitted.Technique = std::string(family) + std::string(kVariants[kept]);
            Set = std::move(fitted);
            return true;
        }
    }
    return false;
}

} // namespace engine
