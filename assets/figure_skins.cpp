/*
 * Paints the atlas that an animated figure's parts are textured from, one square cell per coat.
 * PaintSkin walks the cells and their pixels, turns each pixel into a position u, v on the part (u
 * round it with the front at 0.5, v from top to bottom) and asks Paint for the colour there. Paint
 * picks the side's two colours, then layers shading and details over a base pattern, mostly one
 * from Surf. Every step depends on its arguments alone, so the same coats, side and seed give the
 * same picture.
 */
#include "figure_skins.h"
#include "angles.h"

#include "noise.h"
#include "surfaces.h"

#include <cmath>
#include <numbers>

namespace assets {

namespace {

// A soft-edged ellipse around (cu, cv) with half axes ru, rv: 1 inside, 0 outside.
float Spot(float u, float v, float cu, float cv, float ru, float rv) {
    // Distance in units of the half axes: up to 0.7 the spot is full, from there it fades to
    // nothing at 1. Neither half axis may be 0.
    const float du = (u - cu) / ru, dv = (v - cv) / rv;
    return 1 - SmoothStep(0.7f, 1.0f, std::sqrt(du * du + dv * dv));
}

// Packs both colours into 0xRRGGBB because Surface takes them in that form, so they are rounded to
// 8 bits a channel on the way.
Colour Surf(Look look, Colour base, Colour accent, float u, float v, uint32_t seed, int scale = 0) {
    auto hex = [](Colour c) {
        return (static_cast<uint32_t>(ToByte(c.r)) << 16) | (static_cast<uint32_t>(ToByte(c.g)) << 8) |
               ToByte(c.b);
    };
    return Surface({look, hex(base), hex(accent), scale}, u, v, seed).colour;
}

// Eyes (whites, iris, pupil) and brows at the front of a head; beasts have them further
// apart and lower.
Colour Eyes(Colour c, float u, float v, float apart, float height, float size, Colour iris) {
    // The eyes mirror about the front: with apart = 0.065 they sit at u = 0.435 and 0.565. White,
    // iris and pupil must be painted in this order, as each smaller spot covers the middle of the
    // one before.
    for (float side : {-1.0f, 1.0f}) {
        const float cu = 0.5f + side * apart;
        const float white = Spot(u, v, cu, height, size, size * 0.7f);
        c = Mix(c, Colour{0.92f, 0.9f, 0.84f}, white);
        c = Mix(c, iris, Spot(u, v, cu, height, size * 0.55f, size * 0.6f));
        c = Mix(c, Colour{0.02f, 0.02f, 0.02f}, Spot(u, v, cu, height, size * 0.25f, size * 0.3f));
        // A lid's shadow above and a brow.
        c = Mix(c, c * 0.45f, Spot(u, v, cu, height - size * 1.2f, size * 1.3f, size * 0.35f));
    }
    return c;
}

// A polished shell veined like cut stone, darker towards the joints at its ends, with a
// sheen down its front.
Colour Chitin(Colour base, Colour accent, float u, float v, uint32_t seed) {
    Colour c = Surf(Look::Marble, base, accent, u, v, seed, 2);
    // Full brightness between v = 0.15 and 0.85, falling to 0.6 at either end. A SmoothStep with
    // its larger edge first falls instead of rising.
    c = c * (0.6f + 0.4f * SmoothStep(0.0f, 0.15f, v) * SmoothStep(1.0f, 0.85f, v));
    // The sheen peaks at u = 0.45 with a factor of 1.3 and sinks to about 0.85. The absolute value
    // gives u = 0 and u = 1 the same brightness, so the shading closes where the skin wraps round.
    return c * (0.85f + 0.45f * std::pow(std::fabs(std::cos((u - 0.45f) * Pi)), 10.0f));
}

// Plating in panels with a row of lit windows round its middle. Drawn unlit, so the light
// is painted in: bright on the part's front (u = 0.5), dark at its back and ends.
Colour Hull(Colour base, Colour accent, float u, float v, uint32_t seed) {
    Colour c = Surf(Look::Plates, base, base * 0.6f, u, v, seed, 6);
    // Each value reaches 0.5 on a panel's border and 0 in its middle, with 16 panels round the
    // part and 8 along it; the larger of the two marks a seam in either direction.
    const float seamU = std::fabs(std::fmod(u * 16, 1.0f) - 0.5f),
                seamV = std::fabs(std::fmod(v * 8, 1.0f) - 0.5f);
    c = c * (1 - 0.35f * SmoothStep(0.44f, 0.49f, std::max(seamU, seamV)));
    // 32 windows round the part make two to a panel. They are fully lit up to 0.03 from v = 0.5
    // and gone at 0.05.
    const float window = SmoothStep(0.3f, 0.2f, std::fabs(std::fmod(u * 32, 1.0f) - 0.5f)) *
                         SmoothStep(0.05f, 0.03f, std::fabs(v - 0.5f));
    const float light = 0.55f + 0.5f * (0.5f + 0.5f * std::cos((u - 0.5f) * 2 * Pi));
    c = c * (light * (0.75f + 0.25f * SmoothStep(0.0f, 0.2f, v) * SmoothStep(1.0f, 0.8f, v)));
    // The windows go on last, so neither the painted shade nor the seam running along v = 0.5 dims
    // them.
    return Mix(c, accent, window);
}

// Cells of a sail or a solar panel between ribs, a hem round the edge; the sheen runs
// across it diagonally.
Colour Sail(Colour base, Colour accent, float u, float v, uint32_t seed) {
    const float cellU = std::fabs(std::fmod(u * 6, 1.0f) - 0.5f),
                cellV = std::fabs(std::fmod(v * 5, 1.0f) - 0.5f);
    Colour c = Mix(base, base * 1.25f, 0.5f + 0.5f * std::sin((u + v) * Pi * 3));
    c = c * (0.85f + 0.25f * Fbm(u, v, 4, 3, seed));
    const float rib = SmoothStep(0.44f, 0.48f, std::max(cellU, cellV));
    // Distance to the nearest border of the cell: the hem is solid up to 0.02 and gone at 0.04.
    // Taking the larger of rib and hem keeps their crossings from adding up past 1.
    const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    return Mix(c, accent, std::max(rib, SmoothStep(0.04f, 0.02f, edge)));
}

Colour Paint(const Coat& coat, bool white, float u, float v, uint32_t seed) {
    const Colour base = Hex(white ? coat.white : coat.black);
    const Colour accent = Hex(white ? coat.whiteAccent : coat.blackAccent);
    // Glowing parts burn warm on the white side and cold on the black.
    const Colour iris = white ? Colour{0.25f, 0.45f, 0.8f} : Colour{0.9f, 0.15f, 0.05f};
    switch (coat.kind) {
    case CoatKind::Skin:
        return Surf(Look::Skin, base, accent, u, v, seed);
    case CoatKind::Face: {
        Colour c = Surf(Look::Skin, base, accent, u, v, seed, 2);
        c = Mix(c, base * 1.1f, Spot(u, v, 0.5f, 0.55f, 0.05f, 0.09f)); // nose
        c = Mix(c, c * 0.7f, Spot(u, v, 0.5f, 0.6f, 0.035f, 0.025f));   // nostrils' shade
        c = Eyes(c, u, v, 0.065f, 0.44f, 0.05f, iris);
        c = Mix(c, accent * 0.5f, Spot(u, v, 0.5f, 0.72f, 0.075f, 0.018f)); // mouth
        return Mix(c, c * 0.75f, SmoothStep(0.75f, 1.0f, v));               // chin and neck shade
    }
    case CoatKind::Beast: {
        Colour c = Surf(Look::Fur, base, accent, u, v, seed, 3);
        c = Eyes(c, u, v, 0.13f, 0.4f, 0.04f, white ? Colour{0.9f, 0.7f, 0.1f} : Colour{0.95f, 0.1f, 0.05f});
        for (float side : {-1.0f, 1.0f})
            c = Mix(c, Colour{0.05f, 0.03f, 0.03f}, Spot(u, v, 0.5f + side * 0.03f, 0.72f, 0.018f, 0.025f));
        return Mix(c, accent * 0.7f, Spot(u, v, 0.5f, 0.78f, 0.06f, 0.02f));
    }
    case CoatKind::Cloth: {
        Colour c = Surf(Look::Fabric, base, accent, u, v, seed, 32);
        // Six whole waves round the part let the sine meet itself at u = 0 and 1; the noise shifts
        // its phase so that the folds wander instead of running straight.
        c = c * (0.85f + 0.15f * std::sin(u * 2 * Pi * 6 + 2 * Fbm(u, v, 3, 2, seed))); // folds
        const float hem = SmoothStep(0.86f, 0.88f, v) + SmoothStep(0.04f, 0.02f, v);
        return Mix(c, accent, Clamp01(hem) * 0.9f);
    }
    case CoatKind::Leather: {
        Colour c = Surf(Look::Leather, base, accent, u, v, seed, 12);
        // The spot is centred on the pixel's own u, so only v limits it: a thin line along v =
        // 0.5, cut into 40 dashes with equal gaps.
        const float stitch = (std::fmod(u * 40, 1.0f) < 0.5f ? 1.0f : 0.0f) * Spot(u, v, u, 0.5f, 1, 0.012f);
        return Mix(c, accent * 1.3f, stitch);
    }
    case CoatKind::Fur:
        return Surf(Look::Fur, base, accent, u, v, seed, 4);
    case CoatKind::Hair: {
        // Stretching u ten times more than v draws the noise out into strands that run down the
        // part.
        const float strand = 0.5f + 0.5f * Fbm(u * 6, v * 0.6f, 8, 3, seed);
        return Mix(base, accent, strand) * (0.8f + 0.2f * std::sin(u * 2 * Pi * 20));
    }
    case CoatKind::Metal: {
        const Colour c = Surf(Look::Metal, base, accent, u, v, seed, 4);
        return c * (0.8f + 0.35f * std::pow(std::fabs(std::cos((u - 0.45f) * Pi)), 8.0f));
    }
    case CoatKind::Armour: {
        Colour c = Surf(Look::Metal, base, accent, u, v, seed, 4);
        // Runs from 0 to 1 down each of the four plates, so the shade, edge and rivets below
        // repeat on every plate.
        const float band = std::fmod(v * 4, 1.0f);
        c = c * (0.75f + 0.35f * SmoothStep(0.0f, 0.25f, band)); // plates overlap downwards
        c = Mix(c, accent, SmoothStep(0.9f, 0.95f, band));       // plate edge
        for (int k = 0; k < 8; ++k)                              // rivets along each plate
            c = Mix(c, base * 1.3f, Spot(u, band, (static_cast<float>(k) + 0.5f) / 8, 0.8f, 0.018f, 0.06f));
        return c;
    }
    case CoatKind::Scales:
        return Surf(Look::Scales, base, accent, u, v, seed, 8);
    case CoatKind::Stone:
        return Surf(Look::Bricks, base, accent, u, v, seed, 4);
    case CoatKind::Wood:
        return Surf(Look::Wood, base, accent, u, v, seed, 2);
    case CoatKind::Bone:
        return Surf(Look::Bone, base, accent, u, v, seed, 3) * (0.85f + 0.15f * std::sin(v * 2 * Pi * 6));
    case CoatKind::Gold: {
        Colour c = Surf(Look::Metal, base, accent, u, v, seed, 2);
        // Three engraved lines, at v = 1/6, 1/2 and 5/6; subtracting 0.04 gives each a flat
        // full-strength core before it fades.
        const float engraved = SmoothStep(0.02f, 0.0f, std::fabs(std::fmod(v * 3, 1.0f) - 0.5f) - 0.04f);
        return Mix(c * (0.85f + 0.3f * std::sin(u * Pi * 8)), accent, engraved * 0.6f);
    }
    case CoatKind::Ghost: {
        Colour c = Surf(Look::Ghost, base, accent, u, v, seed, 3);
        // The lower part frays towards the dark accent from v = 0.55 down, using a seed of its own
        // apart from the surface's.
        const float tatter = SmoothStep(0.55f, 1.0f, v) * (0.5f + 0.5f * Fbm(u, v, 6, 3, seed + 7));
        return Mix(c, accent * 0.4f, tatter);
    }
    case CoatKind::Chitin:
        return Chitin(base, accent, u, v, seed);
    case CoatKind::Marked: {
        // Chevrons pointing forward, fading towards the sides.
        const float across = std::fabs(u - 0.5f), band = std::fmod(v * 5 + across * 5, 1.0f);
        const float mark = SmoothStep(0.17f, 0.09f, across) *
                           SmoothStep(0.3f, 0.2f, std::fabs(band - 0.25f)) * SmoothStep(0.1f, 0.2f, v) *
                           SmoothStep(0.95f, 0.8f, v);
        return Mix(Chitin(base, accent, u, v, seed), accent * 0.35f, mark);
    }
    case CoatKind::Hull:
        return Hull(base, accent, u, v, seed);
    case CoatKind::Sail:
        return Sail(base, accent, u, v, seed);
    case CoatKind::Glow: {
        // The glow is strongest at the middle and falls mainly along v: at v = 0 or 1 nothing but
        // the accent is left.
        const float core = 1 - SmoothStep(0.0f, 0.5f, std::fabs(v - 0.5f) + 0.3f * std::fabs(u - 0.5f));
        return Mix(accent, base * 1.2f + Colour{0.2f, 0.2f, 0.2f}, core);
    }
    }
    // Reached only by a kind that has no case above, since every case returns.
    return base;
}

} // namespace

// A coat's index in the list is its cell, so there may be at most SkinCells * SkinCells coats, and
// reordering them moves their pictures.
Image PaintSkin(const std::vector<Coat>& coats, bool white, uint32_t seed) {
    Image skin(SkinSize, SkinSize, Pixel{128, 128, 128, 255});
    const int cell = SkinSize / SkinCells;
    for (size_t i = 0; i < coats.size(); ++i) {
        // Cells fill row by row: with four to a row, coat 5 lands in column 1 of row 1.
        const int x0 = static_cast<int>(i % SkinCells) * cell, y0 = static_cast<int>(i / SkinCells) * cell;
        // Mixing in the index gives two coats of the same kind different patterns.
        const uint32_t coatSeed = Hash(seed, static_cast<uint32_t>(i));
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                // The cell's picture spans the part's wrap, inside the kit's margin.
                const float margin = static_cast<float>(SkinMargin) / static_cast<float>(cell);
                // Maps pixel centres so that the margin's inner borders become 0 and 1. Pixels in
                // the margin fall outside that range, and the clamp below makes them repeat the
                // edge's colour, so blending at a part's border doesn't draw in the neighbouring
                // cell.
                const float u =
                    ((static_cast<float>(x) + 0.5f) / static_cast<float>(cell) - margin) / (1 - 2 * margin);
                const float v =
                    ((static_cast<float>(y) + 0.5f) / static_cast<float>(cell) - margin) / (1 - 2 * margin);
                skin.Set(x0 + x, y0 + y, Paint(coats[i], white, Clamp01(u), Clamp01(v), coatSeed));
            }
    }
    return skin;
}

} // namespace assets
