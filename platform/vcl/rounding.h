// The framework's Round: to the nearest whole number, halves to the even neighbour
// (Round(2.5) = 2, Round(3.5) = 4, Round(-2.5) = -2), as the original's Round does.
// std::round rounds halves away from zero and must not stand in for it.
#pragma once

#include <cmath>
#include <cstdint>

namespace vcl {

inline int64_t Round(double Value) {
    // nearbyint follows the current rounding mode, which nothing in the program changes
    // from its default, round-to-nearest-even.
    return static_cast<int64_t>(std::nearbyint(Value));
}

} // namespace vcl
