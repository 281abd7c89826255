// Terrain height maps and environment cube maps.
#pragma once

#include "image.h"
#include "surfaces.h"

#include <array>

namespace assets {

// A height map in grey levels (the terrain reads the red channel): variant 0 flat (the
// board terrain), 1 meadow hills with a flat plateau for the board, 2 volcanic dunes and
// craters with a flat plateau for the board.
Image TerrainHeightMap(int variant, int size);

// Height (0..255) the plateau of a variant keeps under the board, and the pixel rectangle
// it covers in a picture of Size x Size (left, top, right, bottom, inclusive); variant 0 is
// flat everywhere.
struct Plateau {
    int height;
    int left, top, right, bottom;
};
Plateau BoardPlateau(int variant, int size);

// The six faces (+X, -X, +Y, -Y, +Z, -Z) of an environment around the viewer: the sky
// look of the recipe above the horizon (its base colour at the zenith, its accent at the
// horizon) and a darker ground below.
std::array<Image, 6> EnvironmentCube(const Recipe& sky, int size, uint32_t seed);

} // namespace assets
