// Strips and fans over a triangle list, for the GL commands of MD2 files.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace assets {

// One command list: a strip draws triangle k from corners k, k+1, k+2 (every odd one taken
// the other way round, so that all keep one winding); a fan draws corners 0, g-1, g.
struct CornerRun {
    bool fan = false;
    std::vector<uint32_t> corners;
};

// Covers every triangle exactly once with strips and fans that keep each triangle's winding
// (corner order a, b, c). Corners are ids: two triangles join only over corners with the
// same id. Greedy: from each triangle not yet covered the longest strip or fan is taken.
std::vector<CornerRun> StripsAndFans(const std::vector<std::array<uint32_t, 3>>& triangles);

// The triangles a run draws, in its winding.
std::vector<std::array<uint32_t, 3>> RunTriangles(const CornerRun& run);

} // namespace assets
