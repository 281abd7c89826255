// Procedural surface looks: each gives, at a point (u, v) of one tile, a colour and a
// height. The colour makes the texture, the height its normal map, so a surface and its
// normal map always match. Every look tiles seamlessly.
#pragma once

#include "image.h"

#include <cstdint>

namespace assets {

enum class Look : uint8_t {
    Flat,        // plain colour with a faint grain
    Wood,        // long grain with growth rings
    Planks,      // boards along u with seams
    Logs,        // round logs stacked along u
    Bark,        // furrowed tree bark
    Marble,      // veined stone
    Agate,       // banded agate
    Granite,     // speckled, polished grain
    Flagstones,  // irregular stone slabs with mortar
    Bricks,      // hewn blocks in courses
    Cobbles,     // rounded stones
    Metal,       // brushed metal
    Plates,      // riveted metal panels
    CastIron,    // mottled, pitted iron
    Leather,     // pebbled leather
    Fabric,      // woven cloth
    Wallpaper,   // damask-like printed wall cloth
    Sky,         // clouds on a sky gradient (v = 0 at the zenith)
    SmokySky,    // dark, glowing volcanic sky
    Sand,        // rippled sand or ash
    Vegetation,  // grass and moss ground
    LavaRock,    // dark rock with glowing cracks
    Water,       // caustic water light
    Glass,       // tinted glass with streaks
    Bone,        // porous bone
    Skin,        // creature skin with pores and blotches
    Fur,         // short fur strands
    Scales,      // overlapping scales
    Bandage,     // wrapped cloth strips
    Ghost,       // swirling mist
    Plastic,     // smooth, slightly mottled plastic
    Circuit,     // sci-fi hull panels with light strips
    Checkerboard // 8 x 8 squares of two stones (a whole board under one picture)
};

// What a look is drawn with: its base and second colour and a scale (how many features
// across the tile; 0 picks the look's own default).
struct Recipe {
    Look look = Look::Flat;
    uint32_t base = 0x808080; // 0xRRGGBB
    uint32_t accent = 0x404040;
    int scale = 0;
};

struct SurfacePoint {
    Colour colour;
    float height = 0; // about 0..1, higher is nearer the viewer
};

// The look of recipe at (u, v) in 0..1; seed varies the pattern per asset.
SurfacePoint Surface(const Recipe& recipe, float u, float v, uint32_t seed);

// The colour picture of a recipe.
Image SurfaceTexture(const Recipe& recipe, int width, int height, uint32_t seed);
// The tangent-space normal map of a recipe's height (x right, y up in the picture, z out,
// packed as 0.5 + 0.5 n), with strength scaling the slopes.
Image SurfaceNormalMap(const Recipe& recipe, int width, int height, uint32_t seed, float strength = 4.0f);
// A tangent-space normal map of any height field, wrapping at the edges.
Image NormalMapOf(const HeightField& field, float strength);

} // namespace assets
