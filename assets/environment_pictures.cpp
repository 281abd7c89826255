#include "environment_pictures.h"
#include "angles.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

// Distance in pixels from (x, y) to the plateau rectangle, 0 inside.
float OutsidePlateau(const Plateau& p, int x, int y) {
    float dx = static_cast<float>(std::max({p.left - x, 0, x - p.right}));
    float dy = static_cast<float>(std::max({p.top - y, 0, y - p.bottom}));
    return std::hypot(dx, dy);
}

} // namespace

Plateau BoardPlateau(int variant, int size) {
    // The board squares are terrain cells; the rectangles cover their vertices with a margin
    // (landscape: cells 11..20 x 9..18 at 4 pixels per cell, volcano: 26..35 at 2). The
    // terrain reads the picture's bottom row as its first row of cells, so the rows are
    // counted from the bottom.
    const auto rows = [size](int height, int left, int fromBottom, int right, int toBottom) {
        return Plateau{height, left, size - 1 - toBottom, right, size - 1 - fromBottom};
    };
    switch (variant) {
    case 1:
        return rows(10, 38, 30, 92, 82);
    case 2:
        return rows(18, 48, 48, 76, 76);
    default:
        return {0, 0, 0, 0, 0};
    }
}

Image TerrainHeightMap(int variant, int size) {
    Image image(size, size, Pixel{0, 0, 0, 255});
    if (variant == 0)
        return image;
    const Plateau plateau = BoardPlateau(variant, size);
    const uint32_t seed = variant == 1 ? 0xA3A2u : 0xA3A1u;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float h;
            if (variant == 1) {
                // Rolling hills that rise towards the edges into mountains, open on the side
                // (the bottom rows) where the game's camera looks at the board from.
                float hills = 14 + 40 * std::max(0.0f, Fbm(u, v, 3, 6, seed) + 0.15f);
                float edge = std::max(std::fabs(u - 0.5f), 0.5f - v) * 2;
                h = hills + 170 * SmoothStep(0.65f, 1.0f, edge) * (0.6f + 0.4f * Fbm(u, v, 6, 4, seed + 1));
            } else {
                // Dunes of ash with a few craters.
                float dunes = 28 + 12 * std::sin(2 * Pi * (u * 5 + 0.8f * Fbm(u, v, 2, 4, seed))) +
                              30 * Fbm(u, v, 4, 5, seed + 2);
                CellSample crater = Cellular(u, v, 3, seed + 3);
                float rim = std::exp(-std::pow((crater.f1 - 0.22f) / 0.07f, 2.0f)) * 45;
                float bowl = crater.f1 < 0.22f ? -25 * (1 - crater.f1 / 0.22f) : 0;
                h = dunes + rim + bowl;
            }
            // Blend into the flat plateau around the board.
            float t = SmoothStep(0.0f, 28.0f, OutsidePlateau(plateau, x, y));
            h = plateau.height + (h - plateau.height) * t;
            uint8_t g = static_cast<uint8_t>(std::clamp(h, 0.0f, 255.0f) + 0.5f);
            image.At(x, y) = {g, g, g, 255};
        }
    return image;
}

std::array<Image, 6> EnvironmentCube(const Recipe& sky, int size, uint32_t seed) {
    std::array<Image, 6> faces;
    const Colour zenith = Hex(sky.base), horizon = Hex(sky.accent);
    const Colour ground = zenith * 0.3f;
    for (int f = 0; f < 6; ++f) {
        faces[f] = Image(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float a = 2 * (x + 0.5f) / size - 1, b = 2 * (y + 0.5f) / size - 1;
                float d[3];
                switch (f) {
                case 0:
                    d[0] = 1;
                    d[1] = -b;
                    d[2] = -a;
                    break;
                case 1:
                    d[0] = -1;
                    d[1] = -b;
                    d[2] = a;
                    break;
                case 2:
                    d[0] = a;
                    d[1] = 1;
                    d[2] = b;
                    break;
                case 3:
                    d[0] = a;
                    d[1] = -1;
                    d[2] = -b;
                    break;
                case 4:
                    d[0] = a;
                    d[1] = -b;
                    d[2] = 1;
                    break;
                default:
                    d[0] = -a;
                    d[1] = -b;
                    d[2] = -1;
                    break;
                }
                float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                float up = d[1] / len;
                float azimuth = (std::atan2(d[2], d[0]) + Pi) / (2 * Pi); // 0..1, wraps round
                float elevation = std::asin(std::clamp(up, -1.0f, 1.0f)) / Pi + 0.5f;
                SurfacePoint clouds =
                    Surface({Look::Sky, sky.base, sky.accent, sky.scale}, azimuth, 1 - elevation, seed);
                Colour c;
                if (up >= 0) {
                    Colour air = Mix(horizon, zenith, std::pow(up, 0.6f));
                    c = Mix(air, clouds.colour, 0.35f * clouds.height);
                    c = c + Colour{1, 1, 1} * (0.25f * std::exp(-up * 18)); // bright band at the horizon
                    // Three soft lights high up, so that shiny surfaces catch highlights.
                    for (int k = 0; k < 3; ++k) {
                        float da = std::fabs(azimuth - (0.12f + k / 3.0f));
                        da = std::min(da, 1 - da) * 2 * Pi;
                        float de = std::asin(std::clamp(up, -1.0f, 1.0f)) - 0.55f;
                        c = c + Colour{1, 0.97f, 0.9f} * (0.9f * std::exp(-(da * da + de * de) / 0.02f));
                    }
                } else {
                    c = Mix(horizon * 0.5f, ground, std::pow(-up, 0.5f)) * (0.85f + 0.15f * clouds.height);
                }
                faces[f].Set(x, y, c);
            }
    }
    return faces;
}

} // namespace assets
