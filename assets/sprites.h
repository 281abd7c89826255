// Particle and billboard pictures: soft glows, flames, smoke, sparks, bolts, beams, drops,
// cobwebs and grass. Each is drawn with straight alpha; pictures that the engine keys on
// black are flattened onto black (OnBlack), the others keep their alpha channel.
#pragma once

#include "image.h"

#include <cstdint>

namespace assets {

enum class Sprite : uint8_t {
    Glow,      // round soft light
    Flame,     // a single tongue of flame
    FireSheet, // 4 x 4 frames of a flickering fire
    Smoke,     // soft, lumpy puff
    Spark,     // bright point with four long and four short rays
    Star,      // five-pointed sparkle with a halo
    Bolt,      // jagged lightning bolt from top to bottom
    Beam,      // horizontal light beam with a hot core
    Plasma,    // glowing ball with a bright rim
    Swirl,     // magic burst of curved streaks
    Fly,       // a small insect seen from above
    Drop,      // falling rain streak
    Cobweb,    // radial threads and spiral of a spider web
    Grass,     // a row of grass blades standing on the bottom edge
    Ring       // marker ring for selected cells
};

struct SpriteRecipe {
    Sprite kind = Sprite::Glow;
    uint32_t tint = 0xFFFFFF; // 0xRRGGBB, the colour of the bright part
};

// The sprite at the given size with straight alpha.
Image DrawSprite(const SpriteRecipe& recipe, int width, int height, uint32_t seed);
// The picture composited onto black, alpha made opaque (for pictures keyed on black).
Image OnBlack(const Image& sprite);

} // namespace assets
