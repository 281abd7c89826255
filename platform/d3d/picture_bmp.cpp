// BMP files: every depth the format knows, with palettes, bit fields and run-length rows.
#include "picture_bytes.h"

namespace d3d {

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

// Filled by ReadHeader, which leaves height positive and keeps the row order in topDown. The sides
// are 64-bit so that the lowest 32-bit height can be negated without overflow before PlausibleSize
// refuses it.
struct BmpHeader {
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    uint32_t bits = 0;
    uint32_t compression = BI_RGB;
    uint32_t colours = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    size_t paletteAt = 0;
    size_t paletteEntry = 4;
    size_t dataAt = 0;
};

// Reads the header; an empty string means it is usable.
std::string ReadHeader(TByteSpan d, BmpHeader& h) {
    // 26 bytes are the 14-byte file header and the smallest info header of 12, enough for each
    // read up to the end of the 12-byte branch.
    if (d.size() < 26)
        return "BMP header is truncated";
    h.dataAt = ReadU32(d, 10);
    const uint32_t infoSize = ReadU32(d, 14);
    // This short header has 16-bit sides, palette entries of 3 bytes and neither compression nor
    // colour count, so those two keep their defaults: BI_RGB and 0, a full palette.
    if (infoSize == 12) {
        h.width = ReadU16(d, 18);
        h.height = static_cast<int16_t>(ReadU16(d, 20));
        h.bits = ReadU16(d, 24);
        h.paletteEntry = 3;
    } else if (infoSize >= 40 && infoSize <= 124) {
        if (d.size() < 14 + size_t{infoSize})
            return "BMP header is truncated";
        h.width = static_cast<int32_t>(ReadU32(d, 18));
        h.height = static_cast<int32_t>(ReadU32(d, 22));
        h.bits = ReadU16(d, 28);
        h.compression = ReadU32(d, 30);
        h.colours = ReadU32(d, 46);
        if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) {
            // A 40-byte header is followed by the masks; larger ones hold them at the same place.
            const size_t maskCount = infoSize > 40 || h.compression == BI_ALPHABITFIELDS ? 4 : 3;
            if (d.size() < 54 + 4 * maskCount)
                return "BMP bit masks are truncated";
            for (size_t i = 0; i < maskCount; ++i)
                h.masks[i] = ReadU32(d, 54 + 4 * i);
        }
    } else {
        return "BMP header size " + std::to_string(infoSize) + " is unknown";
    }
    // The palette follows the header. Masks after a 40-byte header push it further: three of them
    // put it at 14 + 40 + 12 = 66.
    h.paletteAt = 14 + size_t{infoSize};
    if (infoSize == 40 && h.compression == BI_BITFIELDS)
        h.paletteAt += 12;
    if (infoSize == 40 && h.compression == BI_ALPHABITFIELDS)
        h.paletteAt += 16;
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    // From here on both sides are 1 to kMaxPictureSide, so the later casts to UINT lose nothing
    // and width * height stays at or below 2^28.
    if (!PlausibleSize(h.width, h.height))
        return "BMP has an implausible size";
    // Each run-length scheme goes with one depth only, which ReadRle relies on when it tells the
    // two apart by bits alone.
    const bool rle = (h.compression == BI_RLE8 && h.bits == 8) || (h.compression == BI_RLE4 && h.bits == 4);
    const bool fields = (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) &&
                        (h.bits == 16 || h.bits == 32);
    if (h.compression != BI_RGB && !rle && !fields)
        return "BMP compression " + std::to_string(h.compression) + " at " + std::to_string(h.bits) +
               " bits is not supported";
    if (rle && h.topDown)
        return "run-length BMP cannot be stored top-down";
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        return "BMP depth " + std::to_string(h.bits) + " is not supported";
    // Plain 16-bit pixels carry no masks in the file and are read as 5-5-5. The alpha mask stays
    // 0, which makes them opaque.
    if (h.compression == BI_RGB && h.bits == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    }
    if (h.compression == BI_RGB && h.bits == 32) {
        h.masks[0] = 0xFF0000, h.masks[1] = 0x00FF00, h.masks[2] = 0x0000FF;
    }
    // DecodeBmp subtracts dataAt from the file size, and ReadPalette takes dataAt as the end of
    // the palette; both need it to lie within the file.
    if (h.dataAt > d.size())
        return "BMP pixel data offset lies past the end of the file";
    return {};
}

// Only names the source format for the picture's Info; the pixels are decoded by the masks
// themselves. A green mask of 0x07E0 has six bits and so means R5G6B5. Depths of 8 bits and less
// all report D3DFMT_P8.
D3DFORMAT SourceFormat(const BmpHeader& h) {
    switch (h.bits) {
    case 16:
        if (h.masks[1] == 0x07E0)
            return D3DFMT_R5G6B5;
        return h.masks[3] ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    case 24:
        return D3DFMT_R8G8B8;
    case 32:
        return h.masks[3] ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    default:
        return D3DFMT_P8;
    }
}

std::string ReadPalette(TByteSpan d, const BmpHeader& h, std::vector<D3DCOLOR>& palette) {
    const uint32_t size = 1u << h.bits;
    // A colour count of 0 stands for the full palette, 16 entries at 4 bits.
    const uint32_t count = h.colours != 0 ? h.colours : size;
    if (count > size)
        return "BMP palette has more entries than the depth allows";
    if (h.paletteAt + size_t{count} * h.paletteEntry > h.dataAt)
        return "BMP palette is truncated";
    // The table has the full size for the depth even when the file lists fewer entries, so no
    // pixel index can fall outside it; unlisted entries are opaque black.
    palette.assign(size, 0xFF000000);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t e = h.paletteAt + i * h.paletteEntry;
        // Entries are stored blue, green, red; the fourth byte of the 4-byte kind is ignored.
        palette[i] = D3DCOLOR_XRGB(d[e + 2], d[e + 1], d[e]);
    }
    return {};
}

// Run-length rows (bottom-up) into palette indexes; skipped pixels keep index 0.
std::string ReadRle(TByteSpan d, const BmpHeader& h, std::vector<uint8_t>& indexes) {
    const bool four = h.bits == 4;
    const int64_t width = h.width;
    // Signed, because the line end after the last row takes y to -1 before the end mark arrives.
    // Moves may leave the picture freely: bounds are checked only where pixels are written, and y
    // needs no upper check because it never grows.
    int64_t x = 0, y = h.height - 1;
    size_t at = h.dataAt;
    for (;;) {
        // Each command takes at least two bytes, so the loop ends at the end mark or runs out of
        // data. A file without the end mark is refused even if its pixels are complete.
        if (at + 2 > d.size())
            return "run-length BMP data is truncated";
        const uint8_t count = d[at], value = d[at + 1];
        at += 2;
        if (count > 0) { // a run of one value (two alternating nibbles at 4 bits)
            if (y < 0 || x + count > width)
                return "run-length BMP runs past the picture";
            // At 4 bits the high nibble comes first: count 3 with value 0x5A writes 5, 10, 5.
            for (int i = 0; i < count; ++i)
                indexes[y * width + x++] = four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value;
        } else if (value == 0) { // end of line
            x = 0;
            --y;
        } else if (value == 1) { // end of picture
            return {};
        } else if (value == 2) { // move right and up
            if (at + 2 > d.size())
                return "run-length BMP data is truncated";
            x += d[at];
            y -= d[at + 1];
            at += 2;
        } else { // literal pixels, padded to a whole number of 16-bit words
            // Here value is a pixel count of 3 or more. Five pixels at 4 bits take 3 bytes, and
            // the step below then moves 4 to keep the next command on an even length.
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > d.size())
                return "run-length BMP data is truncated";
            if (y < 0 || x + value > width)
                return "run-length BMP runs past the picture";
            for (int i = 0; i < value; ++i) {
                const uint8_t b = d[at + static_cast<size_t>(four ? i / 2 : i)];
                indexes[y * width + x++] = four ? ((i % 2 == 0) ? b >> 4 : b & 0x0F) : b;
            }
            // The padding byte is not covered by the check above; if it is absent, the size check
            // at the top of the loop refuses the data.
            at += bytes + bytes % 2;
        }
    }
}

// The alpha mask is tested first because MaskedChannel returns 0 for an empty mask, which would
// make pictures without alpha fully transparent.
D3DCOLOR MaskedPixel(uint32_t p, const BmpHeader& h) {
    const uint8_t a = h.masks[3] ? MaskedChannel(p, h.masks[3]) : 0xFF;
    return D3DCOLOR_ARGB(a, MaskedChannel(p, h.masks[0]), MaskedChannel(p, h.masks[1]),
                         MaskedChannel(p, h.masks[2]));
}

} // namespace

// Works in a fixed order: the header sets sizes and offsets, a blank picture is made, the palette
// is read for indexed depths, then either the run-length data or the plain rows fill the pixels.
// Any refusal drops the partly filled picture.
TPictureResult DecodeBmp(TByteSpan d) {
    if (d.size() < 2 || d[0] != 'B' || d[1] != 'M')
        return Refuse("not a BMP file (no BM signature)");
    BmpHeader h;
    if (std::string why = ReadHeader(d, h); !why.empty())
        return Refuse(why);
    const UINT width = static_cast<UINT>(h.width), height = static_cast<UINT>(h.height);
    TPictureResult result;
    result.Picture = SingleImagePicture(D3DXIFF_BMP, SourceFormat(h), width, height);
    result.Picture.HasAlpha = h.masks[3] != 0;
    std::vector<D3DCOLOR>& out = result.Picture.Images[0].Pixels;

    std::vector<D3DCOLOR> palette;
    if (h.bits <= 8)
        if (std::string why = ReadPalette(d, h, palette); !why.empty())
            return Refuse(why);
    if (h.compression == BI_RLE4 || h.compression == BI_RLE8) {
        // Starting from index 0 gives pixels the run-length data skips the first palette colour,
        // not the picture's initial black.
        std::vector<uint8_t> indexes(static_cast<size_t>(width) * height, 0);
        if (std::string why = ReadRle(d, h, indexes); !why.empty())
            return Refuse(why);
        for (size_t i = 0; i < indexes.size(); ++i)
            out[i] = palette[indexes[i]];
        return result;
    }

    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which round up to 4 words, or
    // 16 bytes.
    const size_t stride = ((size_t{width} * h.bits + 31) / 32) * 4;
    // The last row must have its padding too. This one check covers all the row reads below.
    if (d.size() - h.dataAt < stride * height)
        return Refuse("BMP pixel data is truncated");
    for (UINT y = 0; y < height; ++y) {
        // Files store the bottom row first unless topDown is set, while row 0 of the output is the
        // top one.
        const uint8_t* row = &d[h.dataAt + stride * (h.topDown ? y : height - 1 - y)];
        D3DCOLOR* line = &out[size_t{y} * width];
        for (UINT x = 0; x < width; ++x) {
            switch (h.bits) {
            case 1:
                // The leftmost pixel sits in the highest bit, so x = 0 shifts by 7 and x = 7 by 0.
                line[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                line[x] = palette[(x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F];
                break;
            case 8:
                line[x] = palette[row[x]];
                break;
            case 24:
                line[x] = D3DCOLOR_XRGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            case 16:
                line[x] = MaskedPixel(row[2 * x] | (row[2 * x + 1] << 8), h);
                break;
            default:
                line[x] = MaskedPixel(ReadU32(TByteSpan(row + 4 * x, 4), 0), h);
                break;
            }
        }
    }
    return result;
}

} // namespace d3d
