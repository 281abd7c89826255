/*
 * Computes procedural materials point by point. Surface picks the function for a recipe's look,
 * and that returns a colour and a height for a position (u, v) on the tile; SurfaceTexture renders
 * the colours, while SurfaceNormalMap collects the heights and lets NormalMapOf turn their slopes
 * into normals. Both must get the same recipe and seed, or the relief will not match the picture.
 * Edges join where noise gets a whole number of periods per tile and sines run whole cycles, so
 * keep to that when changing a look. Offsets added to the seed give each noise layer its own
 * pattern.
 */
#include "surfaces.h"
#include "angles.h"

#include "noise.h"

#include <cmath>

namespace assets {

namespace {

// Using floor keeps negative input in range as well: -0.25 gives 0.75, so a warped coordinate
// wraps round instead of changing sign.
float Frac(float x) {
    return x - std::floor(x);
}

// Anisotropic Perlin noise over the tile: fu features along u, fv along v.
float Stretched(float u, float v, int fu, int fv, uint32_t seed) {
    // The same counts serve as frequency and as wrapping period, which makes the noise repeat
    // exactly once per tile. A large fv beside a small fu gives streaks along u.
    return Perlin(u * fu, v * fv, fu, fv, seed);
}

// Varies a colour's brightness by amount (-1..1 scaled) without changing its hue much.
Colour Shade(Colour c, float amount) {
    return c * (1.0f + amount);
}

// A scale of 0 or less means the recipe leaves the choice to the look.
int ScaleOr(const Recipe& r, int fallback) {
    return r.scale > 0 ? r.scale : fallback;
}

SurfacePoint WoodAt(Colour light, Colour dark, float u, float v, int rings, uint32_t seed) {
    // Flat-sawn boards: long, gently wavy rings across v.
    float warp = 0.45f * Stretched(u, v, 2, 2, seed) + 0.18f * Stretched(u, v, 3, 5, seed + 5) +
                 0.05f * Stretched(u, v, 8, 8, seed + 6);
    float ring = Frac(v * rings + warp);
    // The band darkens slowly up to 0.85 of a ring and drops back to 0 over the rest, so there is
    // no jump where Frac wraps from 1 to 0. Halfway up, at ring 0.425, it is 0.5 to the power 2.2,
    // about 0.22.
    float band = std::pow(SmoothStep(0.0f, 0.85f, ring), 2.2f) * (1 - SmoothStep(0.85f, 1.0f, ring));
    float fibre = Stretched(u, v, 3, 96, seed + 11) * 0.5f + Stretched(u, v, 6, 192, seed + 12) * 0.3f;
    float pores = Stretched(u, v, 24, 256, seed + 13) > 0.55f ? -0.12f : 0.0f;
    // Fine late-wood lines between the broad rings.
    float lines = std::pow(std::fabs(std::sin(2 * Pi * (v * rings * 6 + warp * 6))), 12.0f);
    Colour c = Mix(light, dark, Clamp01(band * 0.75f + 0.1f + lines * 0.25f));
    c = Shade(c, fibre * 0.16f + pores + 0.06f * Fbm(u, v, 3, 3, seed + 17));
    return {c, 0.5f + 0.25f * fibre - band * 0.15f};
}

SurfacePoint PlanksAt(const Recipe& r, float u, float v, uint32_t seed, bool logs) {
    const int boards = ScaleOr(r, logs ? 5 : 6);
    float bv = v * boards;
    int row = static_cast<int>(std::floor(bv));
    float lv = bv - row;
    // Each board has its own joint along u and its own tint.
    float joint = Random01(row, seed, 3);
    float lu = Frac(u - joint);
    float tint = (Random01(row, seed, 4) - 0.5f) * 0.25f;
    // Each board shows a strip 0.37 high from a wood pattern of its own, chosen by the seed and
    // shifted by row: the middle of row 2 reads at 0.185 + 0.42 = 0.605. Only a strip is used so
    // that the grain is not squeezed into the narrow board.
    SurfacePoint p = WoodAt(Hex(r.base), Hex(r.accent), Frac(u + joint), Frac(lv * 0.37f + row * 0.21f), 3,
                            seed + row * 31);
    p.colour = Shade(p.colour, tint);
    float edge = std::min(lv, 1 - lv);
    if (logs) {
        // The cross-section of a round log: 1 along the middle, 0.6 at lv 0.1 and 0 in the groove.
        // The max keeps rounding from passing a negative number to sqrt.
        float profile = std::sqrt(std::max(0.0f, 1 - (2 * lv - 1) * (2 * lv - 1)));
        p.colour = p.colour * (0.45f + 0.55f * profile);
        p.height = profile * 0.8f + p.height * 0.2f;
    } else {
        // seam is 0 in a joint and 1 on the board. lv is measured in boards but lu in tiles, hence
        // the two limits: with 6 boards 0.035 / 6 is about 0.006, so long and end joints look
        // equally wide.
        float seam = SmoothStep(0.0f, 0.035f, edge) * SmoothStep(0.0f, 0.006f, std::min(lu, 1 - lu));
        p.colour = p.colour * (0.35f + 0.65f * seam);
        p.height = p.height * 0.3f + 0.7f * seam;
    }
    return p;
}

SurfacePoint MarbleAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int k = ScaleOr(r, 2);
    // Veins follow the contours of a smooth, folded field; the fine ones branch off them.
    float fold = Fbm(u, v, 2, 5, seed) * 1.2f + 0.35f * Fbm(u, v, 5, 3, seed + 4);
    // Veins appear where the sine crosses zero, and the power sharpens them: a sine of 0.1 leaves
    // only 0.9 to the power 18, about 0.15. The absolute value also lets an odd k tile, since half
    // a cycle across the tile merely flips the sine's sign.
    float main = std::pow(1 - std::fabs(std::sin(2 * Pi * ((u + v) * k * 0.5f + fold))), 18.0f);
    float fine = std::pow(1 - std::fabs(std::sin(2 * Pi * ((u - v) * k + fold * 2.3f + 0.3f))), 40.0f);
    float cloud = Fbm(u, v, 3, 5, seed + 3);
    Colour c = Mix(Hex(r.base), Mix(Hex(r.base), Hex(r.accent), 0.35f), SmoothStep(-0.2f, 0.6f, cloud));
    c = Mix(c, Hex(r.accent), Clamp01(main * 0.8f + fine * 0.45f));
    return {c, 0.5f + 0.03f * cloud};
}

SurfacePoint AgateAt(Colour light, Colour dark, float u, float v, int bands, uint32_t seed) {
    // One smooth field is cut into bands by its value, so the bands follow its contours. It
    // repeats in u and v, which lets CheckerboardAt fill a single square with it.
    float t = 0.5f * (std::sin(2 * Pi * u) + std::sin(2 * Pi * v)) + 0.8f * Fbm(u, v, 2, 5, seed);
    float b = Frac(t * bands);
    float layer = 0.5f + 0.5f * std::sin(2 * Pi * b);
    float fine = 0.5f + 0.5f * std::sin(2 * Pi * Frac(t * bands * 5.0f));
    Colour c = Mix(dark, light, Clamp01(layer * 0.75f + fine * 0.2f));
    return {Shade(c, 0.05f * Fbm(u, v, 16, 2, seed + 1)), 0.5f};
}

SurfacePoint GranularAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int grains = ScaleOr(r, 48) * 2;
    CellSample s = Cellular(u, v, grains, seed);
    // The cell's id is constant across a grain, so each grain gets one colour: about 60% take
    // shades of the base, 30% of the accent, 6% turn dark and 4% pale.
    float pick = (s.id & 0xFF) / 255.0f;
    Colour base = Hex(r.base), accent = Hex(r.accent);
    Colour c = pick < 0.6f    ? Shade(base, (pick - 0.3f) * 0.3f)
               : pick < 0.9f  ? Shade(accent, (pick - 0.75f) * 0.4f)
               : pick < 0.96f ? Mix(accent, Colour{0.1f, 0.1f, 0.1f}, 0.6f)
                              : Mix(base, Colour{0.95f, 0.93f, 0.9f}, 0.6f);
    // Grains sit in a cloudy matrix, so the speckle does not look like confetti.
    c = Mix(c, Mix(base, accent, 0.4f), 0.35f);
    c = Shade(c, 0.1f * Fbm(u, v, 4, 4, seed + 2));
    return {c, 0.5f + 0.1f * (s.f2 - s.f1)};
}

SurfacePoint FlagstonesAt(const Recipe& r, float u, float v, uint32_t seed, bool rounded) {
    const int cells = ScaleOr(r, rounded ? 7 : 5);
    // Bending the lookup position makes the joints wander instead of running straight between
    // cells; Frac then brings it back onto the tile.
    float wu = u + 0.03f * Fbm(u, v, 4, 3, seed + 7), wv = v + 0.03f * Fbm(u, v, 4, 3, seed + 8);
    CellSample s = Cellular(Frac(wu), Frac(wv), cells, seed);
    float gap = s.f2 - s.f1;
    float stone = SmoothStep(0.04f, 0.12f, gap);
    float tint = ((s.id >> 8) & 0xFF) / 255.0f - 0.5f;
    Colour c = Shade(Hex(r.base), tint * 0.3f + 0.12f * Fbm(u, v, 8, 5, seed + s.id % 97));
    c = Mix(Hex(r.accent), c, stone);
    // Cobbles bulge by their distance from the cell point: an f1 of 0.5 gives about 0.81. Beyond
    // roughly 0.845 the term under the root would be negative, so max holds it at 0. Flagstones
    // stay almost level instead.
    float h = rounded ? stone * std::sqrt(std::max(0.0f, 1 - s.f1 * s.f1 * 1.4f))
                      : stone * (0.8f + 0.1f * Fbm(u, v, 16, 3, seed));
    return {c, h};
}

SurfacePoint BricksAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int rows = ScaleOr(r, 8);
    // Half as many bricks as rows makes each twice as long as it is high. An even number of rows
    // keeps the half-brick shift alternating across the tile's upper and lower edges.
    const int perRow = rows / 2;
    float bv = v * rows;
    int row = static_cast<int>(std::floor(bv));
    float bu = u * perRow + (row % 2) * 0.5f;
    int col = static_cast<int>(std::floor(bu));
    float lu = bu - col, lv = bv - row;
    float edge = std::min(std::min(lu, 1 - lu) * 2.0f / rows * perRow, std::min(lv, 1 - lv));
    float block = SmoothStep(0.03f, 0.09f, edge);
    // In a shifted row the last half brick runs over the tile's edge: with 4 per row its col is 4,
    // which the remainder turns into 0, so it gets the same tint as its other half on the left.
    uint32_t id = Hash(static_cast<uint32_t>(col % perRow), static_cast<uint32_t>(row), seed);
    float tint = (id & 0xFF) / 255.0f - 0.5f;
    Colour c = Shade(Hex(r.base), tint * 0.25f + 0.15f * Fbm(u, v, 8, 5, seed + 1));
    c = Mix(Hex(r.accent), c, block);
    return {c, block * (0.85f + 0.15f * Fbm(u, v, 16, 3, seed + 2))};
}

SurfacePoint MetalAt(const Recipe& r, float u, float v, uint32_t seed) {
    float brush = 0.6f * Stretched(u, v, 2, 200, seed) + 0.4f * Stretched(u, v, 4, 400, seed + 1);
    float cloud = Fbm(u, v, 3, 4, seed + 2);
    Colour c = Mix(Hex(r.base), Hex(r.accent), Clamp01(0.5f + 0.6f * cloud));
    return {Shade(c, 0.10f * brush), 0.5f + 0.1f * brush};
}

SurfacePoint PlatesAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int panels = ScaleOr(r, 2);
    float pu = u * panels, pv = v * panels;
    int iu = static_cast<int>(pu), iv = static_cast<int>(pv);
    float lu = pu - iu, lv = pv - iv;
    float edge = std::min(std::min(lu, 1 - lu), std::min(lv, 1 - lv));
    float inset = SmoothStep(0.012f, 0.03f, edge);
    float bevel = SmoothStep(0.03f, 0.06f, edge);
    SurfacePoint m = MetalAt(r, u, v, seed);
    float tint = (Random01(iu, iv, seed) - 0.5f) * 0.18f;
    Colour c = Shade(m.colour, tint) * (0.3f + 0.7f * inset);
    float height = inset * 0.6f + bevel * 0.2f;
    // Rivets near the panel corners.
    for (float cu : {0.07f, 0.93f})
        for (float cv : {0.07f, 0.93f}) {
            float d = std::hypot(lu - cu, lv - cv) * panels;
            if (d < 0.05f) {
                // A half-sphere profile, 1 in the middle and 0 at the rim; a d of 0.03 gives 0.8.
                // The test above keeps the root's argument positive. The rivet replaces the
                // panel's colour and height rather than adding to them.
                float dome = std::sqrt(1 - (d / 0.05f) * (d / 0.05f));
                c = Shade(Hex(r.base), 0.3f * dome - 0.1f);
                height = 0.8f + 0.2f * dome;
            }
        }
    return {c, height};
}

SurfacePoint CastIronAt(const Recipe& r, float u, float v, uint32_t seed) {
    float mottle = Fbm(u, v, 4, 6, seed);
    CellSample pit = Cellular(u, v, 40, seed + 3);
    // Pits sit on the cell points, where f1 is 0, and fade out by 0.18. Their number is fixed at
    // 40 cells per tile and ignores the recipe's scale.
    float pitDepth = 1 - SmoothStep(0.0f, 0.18f, pit.f1);
    Colour c = Mix(Hex(r.base), Hex(r.accent), Clamp01(0.5f + mottle));
    c = Shade(c, -0.35f * pitDepth + 0.08f * Fbm(u, v, 32, 2, seed + 4));
    return {c, 0.6f + 0.2f * mottle - 0.4f * pitDepth};
}

SurfacePoint LeatherAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int pebbles = ScaleOr(r, 36);
    CellSample s = Cellular(u, v, pebbles, seed);
    float pebble = SmoothStep(0.0f, 0.25f, s.f2 - s.f1);
    // Creases run where the noise passes through zero; at 0.1 the power has already reduced them
    // to about 0.28.
    float crease = std::pow(1 - std::fabs(Fbm(u, v, 3, 4, seed + 1)), 12.0f);
    Colour c = Mix(Hex(r.accent), Hex(r.base), 0.55f + 0.45f * pebble);
    c = Shade(c, 0.1f * Fbm(u, v, 2, 3, seed + 2) - 0.25f * crease);
    return {c, 0.4f * pebble + 0.5f - 0.3f * crease};
}

SurfacePoint FabricAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int threads = ScaleOr(r, 64);
    float tu = u * threads, tv = v * threads;
    int iu = static_cast<int>(tu), iv = static_cast<int>(tv);
    // Threads swap places at every crossing, as in a plain weave. The thread count should be even,
    // as the values passed in this code are, or the alternation breaks at the tile's edge.
    bool warpOnTop = ((iu + iv) & 1) == 0;
    // The first sine rounds a thread across its width, the second bends it down where it dives
    // under the next one. On the thread's middle line the height goes from 1 at the centre of a
    // crossing to 0.6 at its ends.
    float across = warpOnTop ? std::sin(Pi * (tu - iu)) : std::sin(Pi * (tv - iv));
    float along = warpOnTop ? std::sin(Pi * (tv - iv)) : std::sin(Pi * (tu - iu));
    float h = across * (0.6f + 0.4f * along);
    Colour thread = warpOnTop ? Hex(r.base) : Mix(Hex(r.base), Hex(r.accent), 0.35f);
    Colour c = Shade(thread, 0.25f * (h - 0.6f) + 0.06f * Fbm(u, v, 8, 3, seed));
    return {c, h};
}

SurfacePoint WallpaperAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int repeats = ScaleOr(r, 4);
    float x = Frac(u * repeats), y = Frac(v * repeats);
    // A mirrored ornament: petals around the motif centre and a lattice between motifs.
    float dx = std::fabs(x - 0.5f) * 2, dy = std::fabs(y - 0.5f) * 2;
    float radius = std::hypot(dx, dy * 0.8f);
    float angle = std::atan2(dy, dx);
    // The outline's radius swings between 0.25 and 0.65 six times round the centre, giving six
    // petals. The edges of SmoothStep are given in falling order, so the result is 1 inside the
    // outline and 0 from 0.05 outside it; ring and lattice use the same form.
    float petal = SmoothStep(0.05f, 0.0f, radius - (0.45f + 0.2f * std::cos(angle * 6)));
    float ring = SmoothStep(0.04f, 0.0f, std::fabs(radius - 0.78f));
    float lattice = SmoothStep(0.05f, 0.0f, std::fabs(dx + dy - 1.75f));
    float motif = Clamp01(petal * 0.9f + ring * 0.6f + lattice * 0.5f);
    SurfacePoint cloth = FabricAt({Look::Fabric, r.base, r.base, 160}, u, v, seed);
    Colour c = Mix(cloth.colour, Hex(r.accent), motif * 0.8f);
    return {Shade(c, 0.05f * Fbm(u, v, 2, 3, seed + 4)), 0.4f + 0.3f * motif + 0.1f * cloth.height};
}

SurfacePoint SkyAt(const Recipe& r, float u, float v, uint32_t seed, bool smoky) {
    float cloud = Fbm(u, v, ScaleOr(r, 3), 7, seed, 0.55f);
    // The smoky sky starts covering at much lower noise values, so less of the base colour shows
    // through than in the clear one.
    float cover = SmoothStep(smoky ? -0.4f : -0.05f, smoky ? 0.5f : 0.45f, cloud);
    float light = 0.5f + 0.5f * Fbm(u + 0.03f, v + 0.03f, ScaleOr(r, 3), 5, seed);
    Colour sky = Shade(Hex(r.base), 0.08f * Fbm(u, v, 1, 2, seed + 1));
    Colour cloudColour = smoky ? Mix(Hex(r.accent), Colour{0.08f, 0.05f, 0.05f}, light)
                               : Mix(Colour{0.98f, 0.98f, 1.0f}, Hex(r.accent), 0.6f * (1 - light));
    return {Mix(sky, cloudColour, cover), cover};
}

SurfacePoint SandAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int ripples = ScaleOr(r, 12);
    float warp = 0.6f * Fbm(u, v, 2, 4, seed);
    // Whole counts along v and u make the ripples meet at the edges, and the two cycles along u
    // set them at a slant. The warp bends them without breaking the repeat.
    float ripple = 0.5f + 0.5f * std::sin(2 * Pi * (v * ripples + u * 2 + warp * 3));
    float grain = Perlin(u * 256, v * 256, 256, 256, seed + 1);
    Colour c = Mix(Hex(r.accent), Hex(r.base), 0.55f + 0.3f * ripple + 0.15f * Fbm(u, v, 6, 4, seed + 2));
    return {Shade(c, 0.07f * grain), 0.45f * ripple + 0.1f * grain};
}

SurfacePoint VegetationAt(const Recipe& r, float u, float v, uint32_t seed) {
    float patches = Fbm(u, v, 4, 6, seed);
    CellSample blades = Cellular(u, v, 96, seed + 2);
    float blade = 1 - SmoothStep(0.0f, 0.5f, blades.f1);
    float pick = (blades.id & 0xFF) / 255.0f;
    Colour c = Mix(Hex(r.accent), Hex(r.base), Clamp01(0.5f + patches));
    c = Shade(c, 0.35f * (blade - 0.5f) + 0.15f * (pick - 0.5f));
    // pick comes from one byte, so only 253 to 255 pass: about 1.2% of the tufts. Weighting by
    // blade keeps the tint near the tuft's centre.
    if (pick > 0.99f)
        c = Mix(c, Colour{0.85f, 0.8f, 0.4f}, 0.35f * blade); // a few dry or flowering tufts
    return {c, 0.5f * blade + 0.3f * patches};
}

SurfacePoint LavaRockAt(const Recipe& r, float u, float v, uint32_t seed) {
    CellSample s = Cellular(u, v, ScaleOr(r, 6), seed);
    // crack is 1 on the border between two cells, where both distances are equal, and 0 from a
    // difference of 0.06. It sinks the height as well as lighting the colour, so the glow lies in
    // grooves.
    float crack = 1 - SmoothStep(0.0f, 0.06f, s.f2 - s.f1);
    float rock = 0.5f + 0.5f * Fbm(u, v, 8, 5, seed + 1);
    Colour c = Shade(Hex(r.base), rock * 0.5f - 0.25f);
    Colour glow = Mix(Hex(r.accent), Colour{1.0f, 0.95f, 0.6f}, crack * crack);
    return {Mix(c, glow, crack * (0.6f + 0.4f * rock)), 0.7f * (1 - crack) + 0.3f * rock};
}

SurfacePoint WaterAt(const Recipe& r, float u, float v, uint32_t seed) {
    float a = Perlin(u * 6, v * 6, 6, 6, seed) + 0.5f * Perlin(u * 12, v * 12, 12, 12, seed + 1);
    float b = Perlin(u * 5 + 0.3f, v * 5, 5, 5, seed + 2);
    // Bright lines form where two unrelated wave fields have the same value; a difference of 0.1
    // already dims them to about 0.47. The height below uses a alone, so these lines are light
    // only and not relief.
    float caustic = std::pow(1 - std::fabs(a - b) * 0.9f, 8.0f);
    Colour c = Mix(Hex(r.base), Hex(r.accent), Clamp01(0.5f + 0.6f * Fbm(u, v, 2, 4, seed + 3)));
    return {Mix(c, Colour{0.9f, 1.0f, 1.0f}, caustic * 0.55f), 0.5f + 0.3f * a};
}

SurfacePoint GlassAt(const Recipe& r, float u, float v, uint32_t seed) {
    float streak = Stretched(u, v, 3, 24, seed) * 0.5f + 0.5f * Fbm(u, v, 2, 3, seed + 1);
    // Clamping first drops the negative half of the noise, which the even power would otherwise
    // turn into extra glints.
    float glint = std::pow(Clamp01(Stretched(u, v, 2, 8, seed + 2)), 6.0f);
    Colour c = Shade(Hex(r.base), 0.12f * streak);
    return {Mix(c, Hex(r.accent), glint * 0.6f), 0.5f + 0.05f * streak};
}

SurfacePoint BoneAt(const Recipe& r, float u, float v, uint32_t seed) {
    float streak = Stretched(u, v, 4, 32, seed);
    CellSample pore = Cellular(u, v, 48, seed + 1);
    float hole = 1 - SmoothStep(0.05f, 0.2f, pore.f1);
    Colour c = Mix(Hex(r.base), Hex(r.accent), Clamp01(0.4f + 0.5f * Fbm(u, v, 3, 5, seed + 2)));
    c = Shade(c, 0.08f * streak - 0.4f * hole);
    return {c, 0.6f + 0.1f * streak - 0.4f * hole};
}

SurfacePoint SkinAt(const Recipe& r, float u, float v, uint32_t seed) {
    float blotch = Fbm(u, v, 4, 5, seed);
    CellSample pore = Cellular(u, v, 64, seed + 1);
    float cell = SmoothStep(0.0f, 0.3f, pore.f2 - pore.f1);
    float wrinkle = std::pow(1 - std::fabs(Stretched(u, v, 6, 3, seed + 2)), 16.0f);
    Colour c = Mix(Hex(r.base), Hex(r.accent), SmoothStep(-0.15f, 0.35f, blotch));
    c = Shade(c, 0.12f * (cell - 0.5f) - 0.2f * wrinkle);
    return {c, 0.5f + 0.3f * cell - 0.3f * wrinkle};
}

SurfacePoint FurAt(const Recipe& r, float u, float v, uint32_t seed) {
    // Strands run diagonally: stretch the noise along u + v.
    float s = u + v, t = u - v;
    // One step of u or v by a whole tile moves s and t by whole tiles too, so the slanted strands
    // still join at the edges. With 8 periods along s against 160 along t, a strand is about 20
    // times longer than it is wide.
    float strands =
        Perlin(s * 8, t * 160, 8, 160, seed) * 0.6f + Perlin(s * 16, t * 320, 16, 320, seed + 1) * 0.4f;
    float patches = Fbm(u, v, 3, 4, seed + 2);
    Colour c = Mix(Hex(r.base), Hex(r.accent), SmoothStep(-0.3f, 0.4f, patches));
    return {Shade(c, 0.3f * strands), 0.5f + 0.4f * strands};
}

SurfacePoint ScalesAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int rows = ScaleOr(r, 16);
    float sv = v * rows;
    int row = static_cast<int>(std::floor(sv));
    // Odd rows move by half a scale so that each scale sits between two of its neighbours; an even
    // number of rows keeps this going across the tile's edge.
    float su = u * rows + (row % 2) * 0.5f;
    float lu = Frac(su) - 0.5f, lv = sv - row;
    // Each scale is a disk whose lower part covers the row below.
    float d = std::hypot(lu, (lv - 0.1f) * 1.1f);
    float scale = SmoothStep(0.62f, 0.5f, d);
    float shade = 1 - lv * 0.5f;
    // The remainder gives the scale cut by the right edge the same id, and so the same tint, as
    // its other half on the left.
    uint32_t id = Hash(static_cast<uint32_t>(static_cast<int>(std::floor(su)) % rows), row, seed);
    Colour c = Mix(Hex(r.accent), Hex(r.base), scale * shade);
    c = Shade(c, ((id & 0xFF) / 255.0f - 0.5f) * 0.2f);
    return {c, scale * shade};
}

SurfacePoint BandageAt(const Recipe& r, float u, float v, uint32_t seed) {
    const int strips = ScaleOr(r, 7);
    float s = Frac((u + v) * strips);
    float edge = SmoothStep(0.0f, 0.08f, std::min(s, 1 - s));
    SurfacePoint cloth = FabricAt({Look::Fabric, r.base, r.accent, 96}, u, v, seed);
    float dirt = Fbm(u, v, 3, 5, seed + 1);
    Colour c = Mix(cloth.colour, Hex(r.accent), Clamp01(0.3f + dirt * 0.7f));
    return {c * (0.55f + 0.45f * edge), edge * 0.6f + cloth.height * 0.3f};
}

SurfacePoint GhostAt(const Recipe& r, float u, float v, uint32_t seed) {
    // Shifting u by noise before the lookup curls the turbulence into wisps. The single result
    // drives both colour and height, so bright parts are also the raised ones.
    float swirl = Turbulence(u + 0.2f * Fbm(u, v, 2, 3, seed), v, 3, 6, seed + 1);
    Colour c = Mix(Hex(r.accent), Hex(r.base), swirl);
    return {c, swirl};
}

SurfacePoint PlasticAt(const Recipe& r, float u, float v, uint32_t seed) {
    float flow = Fbm(u, v, 2, 3, seed);
    // The tile is divided into 512 x 512 squares with one random value each, so flecks keep their
    // place and size at any texture size. About 1.5% of the squares are brightened.
    float fleck =
        Random01(static_cast<uint32_t>(u * 512), static_cast<uint32_t>(v * 512), seed) > 0.985f ? 0.2f : 0;
    Colour c = Mix(Hex(r.base), Hex(r.accent), SmoothStep(-0.5f, 0.5f, flow));
    return {Shade(c, fleck), 0.5f};
}

SurfacePoint CircuitAt(const Recipe& r, float u, float v, uint32_t seed) {
    SurfacePoint plate = PlatesAt({Look::Plates, r.base, r.base, ScaleOr(r, 4)}, u, v, seed);
    // Light strips along a coarse grid of conduits.
    int cells = 8;
    float cu = Frac(u * cells), cv = Frac(v * cells);
    int iu = static_cast<int>(u * cells), iv = static_cast<int>(v * cells);
    // The last argument separates the two draws, so a conduit's direction does not decide whether
    // it is lit. About 55% of the cells glow.
    bool horizontal = Random01(iu, iv, seed, 1) > 0.5f;
    bool lit = Random01(iu, iv, seed, 2) > 0.45f;
    float line = horizontal ? std::fabs(cv - 0.5f) : std::fabs(cu - 0.5f);
    float glow = lit ? SmoothStep(0.06f, 0.0f, line) : 0.0f;
    return {Mix(plate.colour, Hex(r.accent), glow), plate.height + 0.1f * glow};
}

SurfacePoint CheckerboardAt(const Recipe& r, float u, float v, uint32_t seed) {
    int file = static_cast<int>(u * 8), rank = static_cast<int>(v * 8);
    bool light = ((file + rank) & 1) == 0; // the top-left square is light
    float lu = Frac(u * 8), lv = Frac(v * 8);
    Colour lightStone = Hex(r.base), darkStone = Hex(r.accent);
    // Each square gets a complete agate pattern through lu and lv, and a seed of its own: file * 8
    // + rank runs from 0 to 63 without repeats, for example 10 for file 1 and rank 2.
    SurfacePoint p = light ? AgateAt(lightStone, Shade(lightStone, -0.25f), lu, lv, 3, seed + file * 8 + rank)
                           : AgateAt(Shade(darkStone, 0.35f), darkStone, lu, lv, 3, seed + file * 8 + rank);
    float edge = std::min(std::min(lu, 1 - lu), std::min(lv, 1 - lv));
    p.colour = p.colour * (0.75f + 0.25f * SmoothStep(0.0f, 0.02f, edge));
    return p;
}

} // namespace

SurfacePoint Surface(const Recipe& r, float u, float v, uint32_t seed) {
    // There is no default label, so compilers that check enum switches can warn when a new Look
    // has no case. A value without a case leaves the switch and yields an empty SurfacePoint.
    switch (r.look) {
    case Look::Flat:
        return {Shade(Mix(Hex(r.base), Hex(r.accent), 0.5f + 0.5f * Fbm(u, v, 4, 4, seed)), 0.0f), 0.5f};
    case Look::Wood:
        return WoodAt(Hex(r.base), Hex(r.accent), u, v, ScaleOr(r, 5), seed);
    case Look::Planks:
        return PlanksAt(r, u, v, seed, false);
    case Look::Logs:
        return PlanksAt(r, u, v, seed, true);
    case Look::Bark: {
        const int n = ScaleOr(r, 10);
        // The counts are the other way round from WoodAt: many features along u and few along v,
        // so the ridges of bark run along v.
        float ridge = 1 - std::fabs(Stretched(u, v, n, 2, seed) + 0.4f * Stretched(u, v, n * 2, 5, seed + 2));
        float furrow = std::pow(Clamp01(ridge), 2.0f) * (0.8f + 0.2f * Stretched(u, v, n * 4, 24, seed + 3));
        Colour c = Mix(Hex(r.accent), Hex(r.base), furrow);
        return {Shade(c, 0.12f * Fbm(u, v, 8, 4, seed + 1)), furrow};
    }
    case Look::Marble:
        return MarbleAt(r, u, v, seed);
    case Look::Agate:
        return AgateAt(Hex(r.base), Hex(r.accent), u, v, ScaleOr(r, 4), seed);
    case Look::Granite:
        return GranularAt(r, u, v, seed);
    case Look::Flagstones:
        return FlagstonesAt(r, u, v, seed, false);
    case Look::Bricks:
        return BricksAt(r, u, v, seed);
    case Look::Cobbles:
        return FlagstonesAt(r, u, v, seed, true);
    case Look::Metal:
        return MetalAt(r, u, v, seed);
    case Look::Plates:
        return PlatesAt(r, u, v, seed);
    case Look::CastIron:
        return CastIronAt(r, u, v, seed);
    case Look::Leather:
        return LeatherAt(r, u, v, seed);
    case Look::Fabric:
        return FabricAt(r, u, v, seed);
    case Look::Wallpaper:
        return WallpaperAt(r, u, v, seed);
    case Look::Sky:
        return SkyAt(r, u, v, seed, false);
    case Look::SmokySky:
        return SkyAt(r, u, v, seed, true);
    case Look::Sand:
        return SandAt(r, u, v, seed);
    case Look::Vegetation:
        return VegetationAt(r, u, v, seed);
    case Look::LavaRock:
        return LavaRockAt(r, u, v, seed);
    case Look::Water:
        return WaterAt(r, u, v, seed);
    case Look::Glass:
        return GlassAt(r, u, v, seed);
    case Look::Bone:
        return BoneAt(r, u, v, seed);
    case Look::Skin:
        return SkinAt(r, u, v, seed);
    case Look::Fur:
        return FurAt(r, u, v, seed);
    case Look::Scales:
        return ScalesAt(r, u, v, seed);
    case Look::Bandage:
        return BandageAt(r, u, v, seed);
    case Look::Ghost:
        return GhostAt(r, u, v, seed);
    case Look::Plastic:
        return PlasticAt(r, u, v, seed);
    case Look::Circuit:
        return CircuitAt(r, u, v, seed);
    case Look::Checkerboard:
        return CheckerboardAt(r, u, v, seed);
    }
    return {};
}

Image SurfaceTexture(const Recipe& recipe, int width, int height, uint32_t seed) {
    return Render(width, height, [&](float u, float v) { return Surface(recipe, u, v, seed).colour; });
}

Image NormalMapOf(const HeightField& field, float strength) {
    Image out(field.width, field.height);
    // Slopes are measured per 1/256 of the tile, so a look keeps its relief at any size.
    const float scale = strength * field.width / 256.0f;
    for (int y = 0; y < field.height; ++y)
        for (int x = 0; x < field.width; ++x) {
            // Half the difference of the two neighbours is the slope at this pixel. Wrapped lets
            // the border pixels read from the opposite side, so the normal map tiles like its
            // height field.
            float dx = (field.Wrapped(x + 1, y) - field.Wrapped(x - 1, y)) * 0.5f * scale;
            // Rows count downwards, so the row above is the positive side; swapping the two would
            // turn bumps into dents along this axis.
            float dy = (field.Wrapped(x, y - 1) - field.Wrapped(x, y + 1)) * 0.5f * scale; // up the picture
            float nx = -dx, ny = -dy, nz = 1.0f;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            // Components from -1 to 1 are stored as 0 to 1, which makes level ground (0.5, 0.5,
            // 1). As nz is 1 before scaling, len is at least 1 and the division is defined for any
            // slope.
            out.Set(x, y, {0.5f + 0.5f * nx / len, 0.5f + 0.5f * ny / len, 0.5f + 0.5f * nz / len});
        }
    return out;
}

Image SurfaceNormalMap(const Recipe& recipe, int width, int height, uint32_t seed, float strength) {
    HeightField field(width, height);
    // The heights are gathered in full first because each normal needs its neighbours. The added
    // 0.5 samples pixel centres, so the first and last columns are one pixel apart across the
    // tile's edge.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            field.At(x, y) = Surface(recipe, (x + 0.5f) / width, (y + 0.5f) / height, seed).height;
    return NormalMapOf(field, strength);
}

} // namespace assets
