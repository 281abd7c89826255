/*
 * Turns integer hashes into repeatable random numbers and tileable 2D noise. The functions keep no
 * state of their own; only an Rng object carries state from call to call. Perlin and Cellular wrap
 * lattice coordinates before hashing them, so opposite edges of a tile draw the same values. Fbm
 * and Turbulence then stack Perlin octaves whose period equals their frequency, which keeps the
 * sum tileable.
 */
#include "noise.h"

#include <cmath>

namespace assets {

namespace {

uint32_t Mix32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Maps negative indices into 0..period-1 too, where a bare % would keep the sign: -1 with period 4
// gives (-1 + 4) % 4 = 3. The period must be positive.
int WrapIndex(int i, int period) {
    return ((i % period) + period) % period;
}

float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float Gradient(int ix, int iy, uint32_t seed, float dx, float dy) {
    // Eight evenly spread directions keep the noise free of axis bias.
    static const float gx[8] = {1, -1, 0, 0, 0.7071f, -0.7071f, 0.7071f, -0.7071f};
    static const float gy[8] = {0, 0, 1, -1, 0.7071f, 0.7071f, -0.7071f, -0.7071f};
    uint32_t h = Hash(static_cast<uint32_t>(ix), static_cast<uint32_t>(iy), seed) & 7;
    return gx[h] * dx + gy[h] * dy;
}

} // namespace

// Each input is mixed in before the next one enters, so the order of the arguments matters.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t h = Mix32(a + 0x9E3779B9u);
    h = Mix32(h ^ (b + 0x85EBCA6Bu));
    h = Mix32(h ^ (c + 0xC2B2AE35u));
    return Mix32(h ^ (d + 0x27D4EB2Fu));
}

uint32_t SeedOf(std::string_view text) {
    uint32_t h = 2166136261u; // FNV-1a
    for (char ch : text) {
        // The cast keeps the hash the same whether char is signed or unsigned.
        h ^= static_cast<uint8_t>(ch);
        h *= 16777619u;
    }
    return Mix32(h);
}

float Random01(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // The 24 bits that remain fit a float exactly, so the largest result is 16777215/16777216 and
    // 1 is never reached.
    return (Hash(a, b, c, d) >> 8) * (1.0f / 16777216.0f);
}

uint32_t Rng::Next() {
    state_ = state_ * 747796405u + 2891336453u;
    // The state's top four bits choose the shift, 4 to 19, so the output doesn't expose the plain
    // linear sequence.
    uint32_t word = ((state_ >> ((state_ >> 28u) + 4u)) ^ state_) * 277803737u;
    return (word >> 22u) ^ word;
}

float Perlin(float x, float y, int periodX, int periodY, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // With periodX 4, x = 3.25 lies between corners 3 and 0, the same corner 0 that starts the
    // tile.
    int ax = WrapIndex(x0, periodX), bx = WrapIndex(x0 + 1, periodX);
    int ay = WrapIndex(y0, periodY), by = WrapIndex(y0 + 1, periodY);
    float n00 = Gradient(ax, ay, seed, fx, fy);
    float n10 = Gradient(bx, ay, seed, fx - 1, fy);
    float n01 = Gradient(ax, by, seed, fx, fy - 1);
    float n11 = Gradient(bx, by, seed, fx - 1, fy - 1);
    float u = Fade(fx), v = Fade(fy);
    float top = n00 + (n10 - n00) * u;
    float bottom = n01 + (n11 - n01) * u;
    return (top + (bottom - top) * v) * 1.41f;
}

float Fbm(float u, float v, int base, int octaves, uint32_t seed, float gain) {
    float sum = 0, amplitude = 1, norm = 0;
    int frequency = base;
    for (int o = 0; o < octaves; ++o) {
        // Frequency is both scale and period, so a whole number of cells fits the tile; the
        // shifted seed gives each octave its own gradients.
        sum += amplitude * Perlin(u * frequency, v * frequency, frequency, frequency, seed + o * 7919u);
        norm += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    // Dividing by the summed amplitudes (1.75 for three octaves at gain 0.5) keeps the range
    // independent of the octave count, which must be at least 1.
    return sum / norm;
}

float Turbulence(float u, float v, int base, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 1, norm = 0;
    int frequency = base;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude *
               std::fabs(Perlin(u * frequency, v * frequency, frequency, frequency, seed + o * 104729u));
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2;
    }
    return std::min(1.0f, sum / norm * 1.6f);
}

CellSample Cellular(float u, float v, int cells, uint32_t seed) {
    float x = u * cells, y = v * cells;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    CellSample s{1e9f, 1e9f, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int gx = cx + dx, gy = cy + dy;
            uint32_t wx = static_cast<uint32_t>(WrapIndex(gx, cells)),
                     wy = static_cast<uint32_t>(WrapIndex(gy, cells));
            // The position uses the unwrapped cell so distances stay right across the seam, while
            // the hash uses the wrapped one.
            float px = gx + 0.1f + 0.8f * Random01(wx, wy, seed, 1);
            float py = gy + 0.1f + 0.8f * Random01(wx, wy, seed, 2);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < s.f1) {
                // The old nearest becomes the second nearest: distances 0.7, 0.4, 0.5 end as f1 =
                // 0.4 and f2 = 0.5.
                s.f2 = s.f1;
                s.f1 = d;
                s.id = Hash(wx, wy, seed);
            } else if (d < s.f2) {
                s.f2 = d;
            }
        }
    return s;
}

} // namespace assets
