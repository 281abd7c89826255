// Decoding of the DXT1, DXT3 and DXT5 block formats.
#include "picture.h"

namespace d3d {

namespace {

// Repeats each channel's top bits in its low ones, so that 0 stays 0 and the maximum reaches 255:
// red 31 gives (31 << 3) | (31 >> 2) = 248 | 7 = 255.
D3DCOLOR Expand565(uint32_t c) {
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return D3DCOLOR_XRGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

// Channel-wise (a * wa + b * wb) / (wa + wb) of two opaque colours.
D3DCOLOR Blend(D3DCOLOR a, D3DCOLOR b, uint32_t wa, uint32_t wb) {
    D3DCOLOR out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * wa + cb * wb) / (wa + wb)) << shift;
    }
    return out;
}

// The colour part shared by all three formats; DXT1 alone has the three-colour mode.
void DecodeColours(const uint8_t* block, bool allowTransparent, D3DCOLOR out[16]) {
    const uint32_t c0 = block[0] | (block[1] << 8), c1 = block[2] | (block[3] << 8);
    D3DCOLOR palette[4] = {Expand565(c0), Expand565(c1), 0, 0};
    // The order of the raw 565 values, not of the expanded colours, selects the DXT1 mode. The
    // other formats carry their own alpha and keep four opaque colours in either order.
    if (c0 > c1 || !allowTransparent) {
        palette[2] = Blend(palette[0], palette[1], 2, 1);
        palette[3] = Blend(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = Blend(palette[0], palette[1], 1, 1);
        palette[3] = 0x00000000; // transparent black
    }
    const uint32_t bits =
        block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<uint32_t>(block[7]) << 24);
    // Two bits per pixel from the lowest up: pixel 5 uses bits 10 and 11.
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(bits >> (2 * i)) & 3];
}

void SetAlpha(D3DCOLOR& c, uint32_t alpha) {
    c = (c & 0x00FFFFFF) | (alpha << 24);
}

} // namespace

void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, D3DCOLOR out[16]) {
    if (format == D3DFMT_DXT1) {
        DecodeColours(block, true, out);
        return;
    }
    // Alpha takes the first eight bytes. The colours are decoded first because SetAlpha replaces
    // only the top byte of a finished pixel.
    DecodeColours(block + 8, false, out);
    if (format == D3DFMT_DXT3) {
        for (int i = 0; i < 16; ++i) {
            // The low nibble belongs to the even pixel; times 17 spreads 0..15 evenly over 0..255.
            const uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
            SetAlpha(out[i], nibble * 17);
        }
        return;
    }
    // DXT5: two alpha end points and 3-bit indexes.
    const uint32_t a0 = block[0], a1 = block[1];
    uint32_t alphas[8] = {a0, a1};
    if (a0 > a1) {
        // For a0 = 255 and a1 = 0, i = 1 gives alphas[2] = 6 * 255 / 7 = 218.
        for (uint32_t i = 1; i < 7; ++i)
            alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (uint32_t i = 1; i < 5; ++i)
            alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    // The indexes fill 48 bits, hence the 64-bit word; pixel 15 uses bits 45 to 47.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        SetAlpha(out[i], alphas[(bits >> (3 * i)) & 7]);
}

} // namespace d3d
