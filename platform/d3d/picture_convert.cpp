/*
 * Resizes pictures, blanks a key colour and packs 32-bit pixels into texture formats. Resizing
 * treats the axes separately: AxisTaps lists which source texels feed each target position and
 * with what weight, and Weighted sums them, first along rows, then down columns. Mip levels are
 * resizes to half size. PixelsToFormat writes nothing for a format it has no case for, so its
 * switch and the list in IsWritableFormat must stay in step.
 */
#include "picture_convert.h"

#include <algorithm>
#include <cmath>

namespace d3d {

namespace {

// One source texel's share in a target texel; the weights for one target add up to 1, apart from
// rounding.
struct Tap {
    UINT index;
    float weight;
};

// For each target position along one axis, the source positions and their weights.
std::vector<std::vector<Tap>> AxisTaps(UINT from, UINT to, bool nearest) {
    std::vector<std::vector<Tap>> taps(to);
    // Source texels per target texel. Callers must pass a source side of at least 1, since from -
    // 1 would wrap at 0.
    const double scale = static_cast<double>(from) / to;
    for (UINT t = 0; t < to; ++t) {
        if (nearest) {
            // Takes the texel under the target's centre: going from 4 to 2 picks texels 1 and 3.
            // The min guards the last index against rounding.
            taps[t].push_back({std::min(from - 1, static_cast<UINT>((t + 0.5) * scale)), 1.0f});
        } else if (from > to) { // box: each source texel weighted by how much of it the footprint covers
            // From 5 to 2 the scale is 2.5, so target 0 covers 0 to 2.5 and weighs texels 0, 1 and
            // 2 by 0.4, 0.4 and 0.2.
            const double begin = t * scale, end = (t + 1) * scale;
            for (UINT s = static_cast<UINT>(begin); s < from && s < end; ++s) {
                const double cover = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
                taps[t].push_back({s, static_cast<float>(cover / scale)});
            }
        } else { // bilinear between the two nearest texel centres
            // From 2 to 4, target 1 has its centre at 0.25 and mixes 0.75 of texel 0 with 0.25 of
            // texel 1. The clamp repeats the edge texels instead of reading beyond them. At equal
            // sizes f is 0 and the texels pass unchanged.
            const double centre = std::clamp((t + 0.5) * scale - 0.5, 0.0, from - 1.0);
            const UINT s0 = static_cast<UINT>(centre), s1 = std::min(from - 1, s0 + 1);
            const float f = static_cast<float>(centre - s0);
            taps[t].push_back({s0, 1.0f - f});
            if (s1 != s0)
                taps[t].push_back({s1, f});
        }
    }
    return taps;
}

// The stride is the distance between neighbouring texels on the axis: 1 along a row, the picture
// width down a column. Alpha is averaged like the colours, which are not weighted by it.
D3DCOLOR Weighted(const D3DCOLOR* pixels, size_t stride, const std::vector<Tap>& taps) {
    float sum[4] = {0, 0, 0, 0};
    for (const Tap& tap : taps) {
        const D3DCOLOR c = pixels[tap.index * stride];
        for (int ch = 0; ch < 4; ++ch)
            sum[ch] += ((c >> (8 * ch)) & 0xFF) * tap.weight;
    }
    D3DCOLOR out = 0;
    for (int ch = 0; ch < 4; ++ch)
        out |= static_cast<D3DCOLOR>(std::clamp(std::lround(sum[ch]), 0L, 255L)) << (8 * ch);
    return out;
}

// Keeps the top bits of a channel, cutting off the rest without rounding: 0x87 kept to 5 bits is
// 16.
uint32_t Bits(D3DCOLOR c, int shift, int keep) {
    return ((c >> shift) & 0xFF) >> (8 - keep);
}

} // namespace

TPictureImage ResizeImage(const TPictureImage& source, UINT width, UINT height, bool nearest) {
    // Rows first into an intermediate picture of the new width, then columns.
    const auto columns = AxisTaps(source.Width, width, nearest);
    const auto rows = AxisTaps(source.Height, height, nearest);
    // Has the new width but still the source height; its values are already rounded to 8 bits
    // before the column pass.
    std::vector<D3DCOLOR> wide(size_t{width} * source.Height);
    for (UINT y = 0; y < source.Height; ++y)
        for (UINT x = 0; x < width; ++x)
            wide[size_t{y} * width + x] = Weighted(&source.Pixels[size_t{y} * source.Width], 1, columns[x]);
    // Blocks stays empty, since stored DXT blocks would no longer match the resized pixels.
    TPictureImage out;
    out.Width = width;
    out.Height = height;
    out.Pixels.resize(size_t{width} * height);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            out.Pixels[size_t{y} * width + x] = Weighted(&wide[x], width, rows[y]);
    return out;
}

TPictureImage NextMipLevel(const TPictureImage& source, bool nearest) {
    return ResizeImage(source, std::max(1u, source.Width / 2), std::max(1u, source.Height / 2), nearest);
}

// The comparison includes alpha, so an opaque key leaves pixels of the same colour with another
// alpha alone.
void ApplyColourKey(TPictureImage& image, D3DCOLOR key) {
    std::replace(image.Pixels.begin(), image.Pixels.end(), key, D3DCOLOR{0});
}

bool IsWritableFormat(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_L8:
        return true;
    default:
        return false;
    }
}

// The bytes go out low byte first, and out moves on by the size of each pixel.
void PixelsToFormat(D3DFORMAT format, const D3DCOLOR* pixels, UINT count, uint8_t* out) {
    auto put16 = [&out](uint32_t v) {
        *out++ = static_cast<uint8_t>(v);
        *out++ = static_cast<uint8_t>(v >> 8);
    };
    for (UINT i = 0; i < count; ++i) {
        const D3DCOLOR c = pixels[i];
        switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8: {
            const D3DCOLOR v = format == D3DFMT_X8R8G8B8 ? (c | 0xFF000000) : c;
            for (int ch = 0; ch < 4; ++ch)
                *out++ = static_cast<uint8_t>(v >> (8 * ch));
            break;
        }
        case D3DFMT_R8G8B8:
            for (int ch = 0; ch < 3; ++ch)
                *out++ = static_cast<uint8_t>(c >> (8 * ch));
            break;
        case D3DFMT_R5G6B5:
            put16((Bits(c, 16, 5) << 11) | (Bits(c, 8, 6) << 5) | Bits(c, 0, 5));
            break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            // One bit of alpha is set from 128 upwards; the X format always sets its unused bit.
            const uint32_t a = format == D3DFMT_X1R5G5B5 || (c >> 31) ? 0x8000 : 0;
            put16(a | (Bits(c, 16, 5) << 10) | (Bits(c, 8, 5) << 5) | Bits(c, 0, 5));
            break;
        }
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4: {
            const uint32_t a = format == D3DFMT_X4R4G4B4 ? 0xF : Bits(c, 24, 4);
            put16((a << 12) | (Bits(c, 16, 4) << 8) | (Bits(c, 8, 4) << 4) | Bits(c, 0, 4));
            break;
        }
        case D3DFMT_A8:
            *out++ = static_cast<uint8_t>(c >> 24);
            break;
        // Weighted grey in thousandths, with 500 added to round: pure red gives (76245 + 500) /
        // 1000 = 76.
        case D3DFMT_L8:
            *out++ = static_cast<uint8_t>(
                (299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF) + 500) / 1000);
            break;
        default:
            break;
        }
    }
}

} // namespace d3d
