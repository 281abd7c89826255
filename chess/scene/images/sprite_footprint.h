// The part of a sprite's picture that can show through the alpha test. Flame, spark and smoke
// pictures are mostly empty around a narrow shape, and the rasteriser shades every pixel a quad
// covers before the test throws the empty ones away; a quad cut down to this footprint draws
// the same pixels for a fraction of the work.
#pragma once

#include "d3d/d3d.h"
#include "d3d/d3dx_math.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace scene {

using d3d::D3DXVECTOR2;

// An eight-sided bound in texture coordinates: u, v, u + v and u - v each between Low and
// High. Empty until something is added.
struct TTexelBound {
    std::array<float, 4> Low{}, High{};
    bool Empty = true;

    // Grows to hold Other as well.
    void Add(const TTexelBound& Other);
};

// The bound of the texels whose alpha is at least MinAlpha (taken as 1 when lower) in a
// Width x Height grid of one mip level, each texel grown by Margin texels on every side.
// Alpha points at the first texel's alpha byte; texels lie Stride bytes apart in a row and
// rows Pitch bytes apart. Empty when no texel reaches MinAlpha or the grid has no texels.
TTexelBound AlphaBound(const uint8_t* Alpha, int32_t Width, int32_t Height, std::size_t Stride,
                       std::size_t Pitch, float Margin, uint8_t MinAlpha = 1);

// The least texel alpha that can still pass an alpha test "alpha >= Reference" (a byte) once
// the texel's alpha is multiplied by the vertex alpha VertexAlpha (a byte) and stored as a
// byte, rounded down to a power of two, so that few thresholds serve every colour. 0 when
// even a zero alpha passes.
uint8_t LeastPassingAlpha(uint32_t Reference, uint8_t VertexAlpha);

// The corners, in order around it, of the part of the rectangle [U0, U1] x [V0, V1] inside
// Bound; empty when they do not meet. At most eight corners.
std::vector<D3DXVECTOR2> BoundPolygon(const TTexelBound& Bound, float U0, float V0, float U1, float V1);

// The coarsest mip level that linear mip-mapped sampling may read on a flat quad whose
// corners 0, 1, 2 and 3 (0-1 and 0-2 its sides, 3 opposite 0) lie at Screen in pixels and
// at Texel in texels of the largest level. The level of detail is taken where the quad is
// smallest on screen, with a level to spare for the rasteriser's estimate and one for the
// blend with the next level. -1 when the quad has no extent on screen: then any level may
// be read.
int32_t CoarsestSampledLevel(const std::array<D3DXVECTOR2, 4>& Screen,
                             const std::array<D3DXVECTOR2, 4>& Texel);

// The footprints of the pictures one sprite draws, read once per picture and kept while the
// sprite lives. It holds a reference to each picture it read, so that a picture released by
// the scene cannot be replaced by another one at the same address.
class TSpriteFootprints {
public:
    TSpriteFootprints() = default;
    TSpriteFootprints(const TSpriteFootprints&) = delete;
    TSpriteFootprints& operator=(const TSpriteFootprints&) = delete;
    ~TSpriteFootprints() { Clear(); }

    // The bound of Texture's texels with an alpha of at least MinAlpha (1 when lower) as any
    // level from the largest down to Level samples them (every level for -1 or a level past
    // the last). nullptr when the picture cannot be read (a format without an alpha byte per
    // texel, a level that will not lock): then all of it may show.
    const TTexelBound* Bound(d3d::IDirect3DTexture9* Texture, int32_t Level, uint8_t MinAlpha = 1);
    // Gives back the pictures' references.
    void Clear();

private:
    struct TEntry {
        d3d::IDirect3DTexture9* Texture = nullptr; // owned reference
        uint8_t MinAlpha = 1;
        std::vector<TTexelBound> UpToLevel; // [L]: levels 0 .. L together; empty: unreadable
    };
    // The bounds of Texture at MinAlpha; Texture is referenced by the caller.
    static TEntry Read(d3d::IDirect3DTexture9* Texture, uint8_t MinAlpha);

    std::vector<TEntry> entries_;
};

} // namespace scene
