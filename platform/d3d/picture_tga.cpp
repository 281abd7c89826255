// TGA files: colour-mapped, true-colour and grey pictures, plain or run-length.
#include "picture_bytes.h"

namespace d3d {

namespace {

// Decodes a TGA file into one picture of 32-bit colours. The header is read and checked first, and
// its fields then steer the later steps: where the colour map and pixel data start, how wide a
// stored value is, and which corner the picture begins in. Stored values are unpacked into a flat
// buffer in file order, so plain and run-length files share the same conversion loop. That loop
// turns each value into a colour and places it top row first. A reason string that is not empty
// means failure at any step, and becomes a refusal.
struct TgaHeader {
    uint32_t type = 0;      // 1, 2, 3 plain; 9, 10, 11 run-length
    uint32_t mapFirst = 0;  // first colour-map index
    uint32_t mapLength = 0; // colour-map entries
    uint32_t mapBits = 0;   // bits per colour-map entry
    uint32_t width = 0, height = 0, bits = 0;
    uint32_t alphaBits = 0;
    bool topDown = false, rightToLeft = false;
    size_t mapAt = 0, dataAt = 0;
};

// 15/16-bit, 24-bit and 32-bit values as stored (little-endian, B G R [A]).
D3DCOLOR TrueColour(const uint8_t* p, uint32_t bits, bool alpha) {
    switch (bits) {
    case 15:
    case 16: {
        // Low byte first: bytes 0x00 0x7C give 0x7C00, which is full red with no green or blue.
        const uint32_t v = p[0] | (p[1] << 8);
        const uint8_t a = (bits == 16 && alpha) ? ((v & 0x8000) ? 0xFF : 0) : 0xFF;
        return D3DCOLOR_ARGB(a, MaskedChannel(v, 0x7C00), MaskedChannel(v, 0x03E0), MaskedChannel(v, 0x001F));
    }
    case 24:
        return D3DCOLOR_XRGB(p[2], p[1], p[0]);
    default:
        return D3DCOLOR_ARGB(alpha ? p[3] : 0xFF, p[2], p[1], p[0]);
    }
}

// Returns an empty string on success, otherwise the reason. After success dataAt lies within the
// data, so the colour map can be read without further checks and the remaining size cannot
// underflow.
std::string ReadTgaHeader(TByteSpan d, TgaHeader& h) {
    if (d.size() < 18)
        return "TGA header is truncated";
    const uint32_t mapType = d[1];
    h.type = d[2];
    h.mapFirst = ReadU16(d, 3);
    h.mapLength = ReadU16(d, 5);
    h.mapBits = d[7];
    h.width = ReadU16(d, 12);
    h.height = ReadU16(d, 14);
    h.bits = d[16];
    h.alphaBits = d[17] & 0x0F;
    h.rightToLeft = (d[17] & 0x10) != 0;
    h.topDown = (d[17] & 0x20) != 0;
    // Bit 3 marks run-length packing, so type 10 has kind 2 just like type 2. Type 8 passes the
    // range test but has kind 0 and is refused.
    const uint32_t kind = h.type & 7;
    if ((h.type & ~8u) > 3 || kind == 0)
        return "TGA image type " + std::to_string(h.type) + " is not supported";
    if (mapType > 1 || (kind == 1 && mapType != 1))
        return "TGA colour map is inconsistent with its image type";
    if (!PlausibleSize(h.width, h.height))
        return "TGA has an implausible size";
    const bool depthOk = kind == 1   ? h.bits == 8
                         : kind == 3 ? h.bits == 8
                                     : (h.bits == 15 || h.bits == 16 || h.bits == 24 || h.bits == 32);
    if (!depthOk)
        return "TGA depth " + std::to_string(h.bits) + " is not supported for image type " +
               std::to_string(h.type);
    if (mapType == 1 && h.mapBits != 15 && h.mapBits != 16 && h.mapBits != 24 && h.mapBits != 32)
        return "TGA colour-map depth " + std::to_string(h.mapBits) + " is not supported";
    // d[0] is the length of an identification field between the header and the colour map.
    h.mapAt = 18 + size_t{d[0]};
    // Entry sizes round up to whole bytes, so 15 bits take 2. With no identification field and 256
    // entries of 24 bits, the pixels start at 18 + 256 * 3 = 786. A map is skipped even when the
    // image type does not use it.
    h.dataAt = h.mapAt + (mapType == 1 ? size_t{h.mapLength} * ((h.mapBits + 7) / 8) : 0);
    if (h.dataAt > d.size())
        return "TGA colour map is truncated";
    return {};
}

// Names the format the file stored, for the picture's description only; the decoded pixels are
// 32-bit colours in every case.
D3DFORMAT TgaSourceFormat(const TgaHeader& h) {
    switch (h.type & 7) {
    case 1:
        return D3DFMT_P8;
    case 3:
        return D3DFMT_L8;
    default:
        break;
    }
    switch (h.bits) {
    case 15:
        return D3DFMT_X1R5G5B5;
    case 16:
        return h.alphaBits ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    case 24:
        return D3DFMT_R8G8B8;
    default:
        return h.alphaBits ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
}

// Reads the stored pixel values, unpacking runs, into one value per pixel in file order.
std::string ReadValues(TByteSpan d, const TgaHeader& h, size_t bytesPerPixel, std::vector<uint8_t>& values) {
    const size_t total = size_t{h.width} * h.height * bytesPerPixel;
    size_t at = h.dataAt;
    if (h.type < 8) {
        // Comparing with the bytes left, rather than adding to the offset, relies on the header
        // check that at does not exceed the size.
        if (d.size() - at < total)
            return "TGA pixel data is truncated";
        values.assign(d.begin() + at, d.begin() + at + total);
        return {};
    }
    values.reserve(total);
    while (values.size() < total) {
        if (at >= d.size())
            return "run-length TGA data is truncated";
        const uint8_t packet = d[at++];
        // The low seven bits hold the count less one, and the top bit marks a run: 0x83 repeats
        // one stored value 4 times, while 0x03 is followed by 4 separate values. A packet may
        // cross from one row into the next, but not past the picture's end.
        const size_t count = (packet & 0x7F) + 1u;
        if (values.size() + count * bytesPerPixel > total)
            return "run-length TGA packet runs past the picture";
        const bool run = (packet & 0x80) != 0;
        const size_t stored = run ? bytesPerPixel : count * bytesPerPixel;
        if (d.size() - at < stored)
            return "run-length TGA data is truncated";
        for (size_t i = 0; i < count; ++i)
            values.insert(values.end(), d.begin() + at + (run ? 0 : i * bytesPerPixel),
                          d.begin() + at + (run ? 0 : i * bytesPerPixel) + bytesPerPixel);
        at += stored;
    }
    return {};
}

} // namespace

TPictureResult DecodeTga(TByteSpan d) {
    TgaHeader h;
    if (std::string why = ReadTgaHeader(d, h); !why.empty())
        return Refuse(why);
    const uint32_t kind = h.type & 7;
    const bool alpha = h.alphaBits > 0;
    std::vector<D3DCOLOR> palette;
    if (kind == 1) {
        const size_t entry = (h.mapBits + 7) / 8;
        for (uint32_t i = 0; i < h.mapLength; ++i)
            palette.push_back(TrueColour(&d[h.mapAt + i * entry], h.mapBits, alpha));
    }
    const size_t bytesPerPixel = (h.bits + 7) / 8;
    std::vector<uint8_t> values;
    if (std::string why = ReadValues(d, h, bytesPerPixel, values); !why.empty())
        return Refuse(why);

    TPictureResult result;
    result.Picture = SingleImagePicture(D3DXIFF_TGA, TgaSourceFormat(h), h.width, h.height);
    result.Picture.HasAlpha = alpha && (h.bits == 16 || h.bits == 32 || (kind == 1 && h.mapBits >= 16));
    std::vector<D3DCOLOR>& out = result.Picture.Images[0].Pixels;
    for (uint32_t row = 0; row < h.height; ++row) {
        // Output rows run from the top, so in a bottom-up file of height 4 the first stored row
        // lands in row 3.
        const uint32_t y = h.topDown ? row : h.height - 1 - row;
        for (uint32_t column = 0; column < h.width; ++column) {
            const uint32_t x = h.rightToLeft ? h.width - 1 - column : column;
            const uint8_t* p = &values[(size_t{row} * h.width + column) * bytesPerPixel];
            D3DCOLOR colour;
            if (kind == 1) {
                const uint32_t index = p[0];
                // The order of the tests matters: the subtraction is unsigned and would wrap for
                // an index below mapFirst. With mapFirst 16 and 8 entries, indices 16 to 23 are
                // valid.
                if (index < h.mapFirst || index - h.mapFirst >= palette.size())
                    return Refuse("TGA pixel refers to colour-map entry " + std::to_string(index) +
                                  " that does not exist");
                colour = palette[index - h.mapFirst];
            } else if (kind == 3) {
                colour = D3DCOLOR_XRGB(p[0], p[0], p[0]);
            } else {
                colour = TrueColour(p, h.bits, alpha);
            }
            out[size_t{y} * h.width + x] = colour;
        }
    }
    return result;
}

} // namespace d3d
