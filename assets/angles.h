// The circle constant the generated shapes, rooms and figures are measured with.
#pragma once

#include <numbers>

namespace assets {

inline constexpr float Pi = std::numbers::pi_v<float>;

} // namespace assets
