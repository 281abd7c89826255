/*
 * Draws small effect pictures with transparency, computing them from formulas and seeded noise.
 * DrawSprite turns the pixel centres into coordinates around the middle and asks the shading
 * function of the chosen kind for a colour and an alpha. Grass is painted blade by blade instead,
 * and the fire sheet frame by frame, so both leave DrawSprite before its common pixel loop.
 * OnBlack is a separate step that turns a finished sprite's alpha into brightness.
 */
#include "sprites.h"
#include "angles.h"

#include "noise.h"

#include <cmath>

namespace assets {

namespace {

// Centred coordinates: x and y in -1..1 across the picture, y up.
struct Centred {
    float x, y;
};
// Takes u and v in 0..1 with v running down the picture, so v = 0, the top edge, becomes y = 1.
Centred Centre(float u, float v) {
    return {u * 2 - 1, 1 - v * 2};
}

// A fire palette from dark red through orange to a white-yellow core.
Colour FireColour(float heat, Colour tint) {
    // Both halves meet in the same orange at heat 0.5, so the palette has no visible step there.
    Colour c = heat < 0.5f ? Mix(Colour{0.6f, 0.05f, 0.0f}, Colour{1.0f, 0.5f, 0.05f}, heat * 2)
                           : Mix(Colour{1.0f, 0.5f, 0.05f}, Colour{1.0f, 0.95f, 0.7f}, (heat - 0.5f) * 2);
    // Only half of the tinting is applied, so the fire keeps part of its own palette under a
    // strong tint.
    return Mix(c, c * tint, 0.5f);
}

// Heat of a flame tongue at (x, y) in -1..1, flickering with phase.
float FlameHeat(float x, float y, uint32_t seed, float phase) {
    float t = (y + 1) / 2; // 0 at the bottom, 1 at the top
    // Multiplying by t pins the root in place and lets the tip sway the most.
    float sway = 0.15f * Perlin(t * 3 + phase, phase * 2, 64, 64, seed) * t;
    // The last factor pinches the foot: at t = 0 the width is 0.55 * 0.2 = 0.11, and the pinch is
    // gone from t = 0.2 up. Callers shift y, so t can pass 1, and the max keeps a negative number
    // out of the power.
    float width = 0.55f * std::pow(std::max(0.0f, 1 - t), 0.7f) * std::min(1.0f, (t + 0.05f) * 4);
    // The lower limit avoids dividing by zero at the tip, where the width vanishes.
    float dx = std::fabs(x - sway) / std::max(width, 0.001f);
    float body = Clamp01(1 - dx * dx);
    float turbulence = 0.5f + 0.5f * Perlin(x * 4 + phase, y * 4 - phase * 3, 64, 64, seed + 1);
    return Clamp01(body * (1.15f - t * 0.6f) * (0.75f + 0.45f * turbulence));
}

// The colour is not multiplied by alpha here; OnBlack does that for pictures that need it.
struct Shaded {
    Colour colour;
    float alpha;
};

Shaded GlowAt(Centred p, Colour tint) {
    float r = std::hypot(p.x, p.y);
    float a = std::pow(Clamp01(1 - r), 2.2f);
    // The white core ends at r = 0.4, while the alpha fades on to the edge at r = 1 and leaves the
    // corners clear.
    float core = std::pow(Clamp01(1 - r * 2.5f), 2.0f);
    return {Mix(tint, Colour{1, 1, 1}, core), a};
}

Shaded FlameAt(Centred p, Colour tint, uint32_t seed, float phase) {
    float heat = FlameHeat(p.x, p.y * 1.05f + 0.05f, seed, phase);
    // Colour and alpha both come from the heat, so the coolest fringe is also the most
    // transparent.
    return {FireColour(heat, tint), SmoothStep(0.02f, 0.45f, heat)};
}

Shaded SmokeAt(Centred p, Colour tint, uint32_t seed) {
    float r = std::hypot(p.x, p.y);
    float lumps = 0.5f + 0.5f * Fbm((p.x + 1) / 2, (p.y + 1) / 2, 3, 5, seed);
    float a = Clamp01((1 - r) * 1.6f) * (0.35f + 0.65f * lumps);
    // The limits are given in falling order: the factor is 1 up to r = 0.6 and 0 from r = 1, which
    // keeps the lumps from showing the square edge.
    a *= SmoothStep(1.0f, 0.6f, r);
    return {tint * (0.7f + 0.3f * lumps), a * 0.85f};
}

Shaded SparkAt(Centred p, Colour tint, bool star) {
    float r = std::hypot(p.x, p.y);
    float angle = std::atan2(p.y, p.x);
    // The high powers narrow the cosine's peaks to thin rays. |cos(2.5 * angle)| peaks every 72
    // degrees, which makes five rays; |cos(2 * angle)| peaks every 90, which makes four, with four
    // fainter ones on the diagonals that end at r = 1 / 1.8, about 0.56.
    float rays = star ? std::pow(std::fabs(std::cos(angle * 2.5f)), 40.0f) * Clamp01(1 - r)
                      : std::pow(std::fabs(std::cos(angle * 2.0f)), 60.0f) * Clamp01(1 - r) +
                            0.5f * std::pow(std::fabs(std::sin(angle * 2.0f)), 80.0f) * Clamp01(1 - r * 1.8f);
    float core = std::pow(Clamp01(1 - r * 3.0f), 1.5f);
    float halo = 0.35f * std::pow(Clamp01(1 - r), 3.0f);
    float a = Clamp01(core + rays + halo);
    return {Mix(tint, Colour{1, 1, 1}, Clamp01(core * 1.5f)), a};
}

Shaded BoltAt(Centred p, Colour tint, uint32_t seed) {
    // The bolt's centre line zigzags down the picture; a branch splits off halfway.
    auto line = [&](float y, uint32_t s) {
        float t = (1 - y) / 2;
        return 0.45f * Fbm(t, 0.5f, 4, 4, s) * 1.6f;
    };
    float d = std::fabs(p.x - line(p.y, seed));
    if (p.y < 0.1f) {
        // Another seed gives the branch its own zigzag, and the added slope carries it sideways,
        // by 0.55 at the bottom edge.
        float branch = line(p.y, seed + 7) + (0.1f - p.y) * 0.5f;
        // Enlarging the distance by 1.6 draws the branch thinner than the main bolt, and the
        // smaller distance decides which one a pixel belongs to.
        d = std::min(d, std::fabs(p.x - branch) * 1.6f);
    }
    float core = SmoothStep(0.05f, 0.0f, d);
    float glow = std::pow(Clamp01(1 - d * 4), 3.0f) * 0.7f;
    float fade = SmoothStep(1.0f, 0.85f, std::fabs(p.y));
    return {Mix(tint, Colour{1, 1, 1}, core), Clamp01(core + glow) * fade};
}

Shaded BeamAt(Centred p, Colour tint) {
    float d = std::fabs(p.y);
    float core = SmoothStep(0.12f, 0.0f, d);
    float glow = std::pow(Clamp01(1 - d), 3.0f);
    // Fades the beam out over the last fifth towards either end; the glow already reaches zero at
    // the top and bottom edges.
    float ends = SmoothStep(1.0f, 0.8f, std::fabs(p.x));
    return {Mix(tint, Colour{1, 1, 1}, core), Clamp01(core + 0.6f * glow) * ends};
}

Shaded PlasmaAt(Centred p, Colour tint, uint32_t seed) {
    float r = std::hypot(p.x, p.y);
    float angle = std::atan2(p.y, p.x);
    // The angle is mapped from -Pi..Pi to 0..6, the same span as the 6 passed to Perlin; change
    // the two together.
    float flicker = 0.5f + 0.5f * Perlin(angle * 3 / Pi + 3, r * 4, 6, 64, seed);
    float ball = SmoothStep(0.62f, 0.5f, r);
    // Brightest at r = 0.52 and gone 1/6 to either side, so the rim straddles the edge of the
    // ball.
    float rim = std::pow(Clamp01(1 - std::fabs(r - 0.52f) * 6), 2.0f) * (0.6f + 0.4f * flicker);
    float halo = std::pow(Clamp01(1 - r), 2.0f) * 0.5f;
    Colour c = Mix(tint, Colour{1, 1, 1}, Clamp01(rim + ball * 0.3f));
    return {c, Clamp01(ball * 0.7f + rim + halo)};
}

Shaded SwirlAt(Centred p, Colour tint, uint32_t seed) {
    float r = std::hypot(p.x, p.y);
    float angle = std::atan2(p.y, p.x);
    // Five arms; the r * 9 term turns each by 9 / 5 = 1.8 radians, about 103 degrees, between
    // centre and edge.
    float arms = 0.5f + 0.5f * std::sin(angle * 5 + r * 9 + 2 * Perlin(r * 4, angle, 64, 64, seed));
    // The sixth power thins the arms: a half-bright 0.5 drops to about 0.016.
    float streak = std::pow(arms, 6.0f) * Clamp01(1 - r);
    float core = std::pow(Clamp01(1 - r * 2.2f), 2.0f);
    return {Mix(tint, Colour{1, 1, 1}, core), Clamp01(streak + core)};
}

Shaded FlyAt(Centred p) {
    // Seen from above: head, thorax and a striped abdomen, two wings swept back.
    float head = std::hypot(p.x / 0.14f, (p.y - 0.5f) / 0.12f);
    float thorax = std::hypot(p.x / 0.2f, (p.y - 0.25f) / 0.18f);
    float abdomen = std::hypot(p.x / 0.2f, (p.y + 0.25f) / 0.35f);
    auto wing = [&](float side) {
        // side mirrors x, so one formula serves both wings.
        float x = p.x * side - 0.3f, y = p.y + 0.05f;
        float rx = x * 0.8f + y * 0.6f, ry = -x * 0.6f + y * 0.8f; // swept back
        return std::hypot(rx / 0.42f, ry / 0.2f);
    };
    if (head < 1)
        return {Colour{0.5f, 0.12f, 0.08f}, 1.0f}; // red eyes
    if (thorax < 1)
        return {Colour{0.25f, 0.24f, 0.22f}, 1.0f};
    // Adding 2 keeps the argument of fmod positive below the middle, where a negative remainder
    // would always count as light. Each 0.18 of height holds a light stripe of 0.06.
    if (abdomen < 1)
        return {std::fmod(p.y + 2, 0.18f) < 0.06f ? Colour{0.45f, 0.42f, 0.38f} : Colour{0.2f, 0.19f, 0.17f},
                1.0f};
    if (wing(1) < 1 || wing(-1) < 1)
        return {Colour{0.7f, 0.75f, 0.8f}, 0.55f};
    return {Colour{}, 0.0f};
}

Shaded DropAt(Centred p, Colour tint) {
    // Only the part of |y| beyond 0.6 counts, which gives a straight streak with rounded ends that
    // reach 0.9.
    float d = std::hypot(p.x / 0.12f, std::max(0.0f, std::fabs(p.y) - 0.6f) / 0.3f);
    // Opacity grows from 0.4 at the top to 1 at the bottom.
    float a = SmoothStep(1.0f, 0.2f, d) * (0.4f + 0.6f * (1 - p.y) / 2);
    return {tint, a};
}

Shaded CobwebAt(Centred p, uint32_t seed) {
    float r = std::hypot(p.x, p.y);
    float angle = std::atan2(p.y, p.x);
    const int spokes = 14;
    float spokeAngle = (angle + Pi) / (2 * Pi) * spokes;
    // The fraction of a spoke step, turned into an angle and multiplied by r, is a distance along
    // the arc, so threads keep one thickness from centre to edge.
    float spoke = std::fabs(spokeAngle - std::round(spokeAngle)) * (2 * Pi / spokes) * r;
    // The spiral: rings that sag a little between the spokes.
    float sag = 0.02f * std::fabs(std::sin(spokeAngle * Pi));
    // Rings lie 1/12 apart. The sag is zero on a spoke and largest midway, which pulls the thread
    // inwards there.
    float ringPos = (r + sag) * 12;
    float ring = std::fabs(ringPos - std::round(ringPos)) / 12;
    // Adding 1 switches the rings off near the centre, where ring 0 would otherwise fill in a dot.
    float thread = std::min(spoke, ring + (r < 0.08f ? 1.0f : 0.0f));
    float line = SmoothStep(0.006f, 0.0f, thread) * SmoothStep(1.0f, 0.85f, r);
    float dust = 0.8f + 0.2f * Perlin(p.x * 8 + 8, p.y * 8 + 8, 64, 64, seed);
    return {Colour{0.95f, 0.95f, 0.95f}, line * dust};
}

Shaded RingAt(Centred p, Colour tint) {
    float r = std::hypot(p.x, p.y);
    // The ring peaks at r = 0.78 and ends 1/8 to either side, at 0.655 and 0.905.
    float ring = std::pow(Clamp01(1 - std::fabs(r - 0.78f) * 8), 1.5f);
    float inner = 0.15f * SmoothStep(0.8f, 0.0f, r);
    return {tint, Clamp01(ring + inner)};
}

Image DrawGrass(int width, int height, Colour tint, uint32_t seed) {
    Image image(width, height, Pixel{0, 0, 0, 0});
    Rng rng(seed);
    // The count and thickness of blades follow the width: 128 pixels give 42 blades, and 256 give
    // 85 that are twice as thick before the fixed 0.35 is added.
    const int blades = width / 3;
    for (int b = 0; b < blades; ++b) {
        float root = rng.Range(0.02f, 0.98f) * width;
        float tall = rng.Range(0.45f, 0.98f) * height;
        float lean = rng.Range(-0.35f, 0.35f) * tall;
        float half = rng.Range(0.8f, 1.8f) * width / 128.0f;
        Colour shade = tint * rng.Range(0.6f, 1.15f);
        for (int y = 0; y < height; ++y) {
            float t = (height - 1 - y) / tall; // 0 at the root, 1 at the tip
            if (t > 1)
                continue;
            // The square bends the blade more towards its tip, and the added 0.35 keeps the tip
            // from vanishing between pixels.
            float cx = root + lean * t * t, w = half * (1 - t) + 0.35f;
            for (int x = static_cast<int>(cx - w - 1); x <= static_cast<int>(cx + w + 1); ++x) {
                // A leaning blade can leave the picture at either side.
                if (x < 0 || x >= width)
                    continue;
                // The share of the pixel that the blade covers, which smooths its edges.
                float cover = Clamp01(w + 0.5f - std::fabs(x + 0.5f - cx));
                if (cover <= 0)
                    continue;
                Pixel& px = image.At(x, y);
                // Read before Set overwrites it. Alpha builds up from overlapping blades: 0.5
                // covered by another 0.5 gives 0.75.
                float old = px.a / 255.0f;
                Colour c = Mix(image.Get(x, y), shade * (0.7f + 0.3f * t), cover);
                image.Set(x, y, c, Clamp01(old + cover * (1 - old)));
            }
        }
    }
    return image;
}

} // namespace

Image DrawSprite(const SpriteRecipe& recipe, int width, int height, uint32_t seed) {
    const Colour tint = Hex(recipe.tint);
    if (recipe.kind == Sprite::Grass)
        return DrawGrass(width, height, tint, seed);
    if (recipe.kind == Sprite::FireSheet) {
        // Sixteen frames of one fire, each a step further in its flicker.
        Image sheet(width, height, Pixel{0, 0, 0, 0});
        // Whole-number division: sizes that are not multiples of 4 leave a clear strip at the
        // right or bottom.
        const int fw = width / 4, fh = height / 4;
        for (int frame = 0; frame < 16; ++frame) {
            float phase = frame * 0.35f;
            Image cell(fw, fh);
            for (int y = 0; y < fh; ++y)
                for (int x = 0; x < fw; ++x) {
                    Centred p = Centre((x + 0.5f) / fw, (y + 0.5f) / fh);
                    // Three tongues with their own seeds and phases burn in each cell, one to
                    // either side and a wider one in the middle. Taking the hottest merges them
                    // without seams.
                    float heat = std::max(FlameHeat(p.x * 0.8f - 0.25f, p.y + 0.1f, seed, phase),
                                          FlameHeat(p.x * 0.8f + 0.25f, p.y + 0.2f, seed + 3, phase + 1.7f));
                    heat = std::max(heat, FlameHeat(p.x * 0.6f, p.y, seed + 5, phase + 0.8f));
                    cell.Set(x, y, FireColour(heat, tint), SmoothStep(0.02f, 0.45f, heat));
                }
            // Frames run left to right, then down: frame 6 lands in column 2 of row 1.
            sheet.Paste(cell, (frame % 4) * fw, (frame / 4) * fh);
        }
        return sheet;
    }
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Centred p = Centre((x + 0.5f) / width, (y + 0.5f) / height);
            Shaded s{};
            switch (recipe.kind) {
            case Sprite::Glow:
                s = GlowAt(p, tint);
                break;
            case Sprite::Flame:
                s = FlameAt(p, tint, seed, 0.0f);
                break;
            case Sprite::Smoke:
                s = SmokeAt(p, tint, seed);
                break;
            case Sprite::Spark:
                s = SparkAt(p, tint, false);
                break;
            case Sprite::Star:
                s = SparkAt(p, tint, true);
                break;
            case Sprite::Bolt:
                s = BoltAt(p, tint, seed);
                break;
            case Sprite::Beam:
                s = BeamAt(p, tint);
                break;
            case Sprite::Plasma:
                s = PlasmaAt(p, tint, seed);
                break;
            case Sprite::Swirl:
                s = SwirlAt(p, tint, seed);
                break;
            case Sprite::Fly:
                s = FlyAt(p);
                break;
            case Sprite::Drop:
                s = DropAt(p, tint);
                break;
            case Sprite::Cobweb:
                s = CobwebAt(p, seed);
                break;
            case Sprite::Ring:
                s = RingAt(p, tint);
                break;
            case Sprite::Grass:
            case Sprite::FireSheet:
                break; // drawn above
            }
            image.Set(x, y, s.colour, s.alpha);
        }
    return image;
}

// Multiplies each colour by its alpha: at alpha 128 about half the brightness is left, and clear
// pixels turn black.
Image OnBlack(const Image& sprite) {
    Image out(sprite.Width(), sprite.Height());
    for (int y = 0; y < sprite.Height(); ++y)
        for (int x = 0; x < sprite.Width(); ++x)
            out.Set(x, y, sprite.Get(x, y) * (sprite.At(x, y).a / 255.0f));
    return out;
}

} // namespace assets
