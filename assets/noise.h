// Deterministic, tileable noise: the same seed gives the same field on every build, and a
// field with period P repeats after P lattice cells, so textures tile without seams.
#pragma once

#include <cstdint>
#include <string_view>

namespace assets {

// A 32-bit hash of the inputs (integer avalanche), the root of every random choice here.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);
// A seed derived from a text, so each asset name gets its own variation.
uint32_t SeedOf(std::string_view text);
// A float in 0..1 from the hash of the inputs.
float Random01(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);

// Small deterministic generator for sequences (sound synthesis, scattering).
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t Next();
    float Uniform() { return (Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

// Gradient noise in about -1..1 at (x, y) in lattice units, repeating every periodX and
// periodY cells.
float Perlin(float x, float y, int periodX, int periodY, uint32_t seed);

// Sum of octaves of Perlin noise over u, v in 0..1 (one tile); base is the lattice
// frequency of the first octave. Result in about -1..1.
float Fbm(float u, float v, int base, int octaves, uint32_t seed, float gain = 0.5f);
// Like Fbm with folded octaves (|noise|), in 0..1: ridges and veins.
float Turbulence(float u, float v, int base, int octaves, uint32_t seed);

// Cellular noise over one tile with cells x cells feature points: distances to the nearest
// and second nearest point (in cell units) and the id of the nearest cell.
struct CellSample {
    float f1 = 0;
    float f2 = 0;
    uint32_t id = 0;
};
CellSample Cellular(float u, float v, int cells, uint32_t seed);

} // namespace assets
