/*
 * Builds picture files in memory byte by byte, so a test can feed a decoder an exact layout.
 * Pattern makes the source pixels, and the BMP, TGA and DDS writers store them behind a header;
 * JPEG is left to EncodeJpeg. WriteBmp and WriteTga encode the pixels first, because their headers
 * hold sizes known only afterwards, while the DDS writers get their header from the arguments and
 * append to it. Nothing is kept between calls.
 */
#include "picture_writers.h"

#include "d3d/picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace d3d {

namespace {

// Low byte first, as all these headers need: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Keeps the top five bits of each channel, and the top bit of alpha if asked. Opaque red
// 0xFFFF0000 gives 0x7C00, or 0xFC00 with the alpha bit.
uint32_t To555(D3DCOLOR c, bool alphaBit) {
    return (alphaBit && (c >> 31) ? 0x8000 : 0) | (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) |
           ((c >> 3) & 31);
}

} // namespace

// Alpha falls in steps of 30 along the diagonals, from 255 down to 45, so it does not reach zero.
// Pixel (1, 0) is 0xE12800D8 with alpha and 0xFF2800D8 without.
TestPicture Pattern(UINT width, UINT height, bool withAlpha) {
    TestPicture p{width, height, {}};
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            p.pixels.push_back(D3DCOLOR_ARGB(withAlpha ? 255 - 30 * ((x + y) % 8) : 255, 40 * x % 256,
                                             50 * y % 256, (200 + 16 * x + 8 * y) % 256));
    return p;
}

Bytes WriteBmp(const TestPicture& p, int bits, bool rle, bool topDown) {
    std::vector<D3DCOLOR> palette;
    std::vector<uint8_t> index;
    if (bits <= 8) {
        for (D3DCOLOR c : p.pixels) {
            // Alpha is forced to opaque, so colours that differ only there share one palette
            // entry.
            auto at = std::find(palette.begin(), palette.end(), c | 0xFF000000);
            if (at == palette.end())
                at = palette.insert(palette.end(), c | 0xFF000000);
            index.push_back(static_cast<uint8_t>(at - palette.begin()));
        }
    }
    // Rows are padded to whole groups of four bytes: 5 pixels at 24 bits are 120 bits, which take
    // 16 bytes.
    const size_t stride = ((size_t{p.width} * bits + 31) / 32) * 4;
    Bytes data;
    auto row = [&](UINT y) { return topDown ? y : p.height - 1 - y; };
    if (rle) { // each row as one literal run of its first half and runs of single pixels
        for (UINT r = 0; r < p.height; ++r) {
            const UINT y = p.height - 1 - r;
            const UINT half = p.width / 2;
            // After a zero byte the values 0, 1 and 2 mean end of row, end of picture and a jump,
            // so a shorter literal run cannot be written. A row of width 8 gets a literal of 4 and
            // four runs of one.
            if (half >= 3) { // literal run (at least three pixels)
                data.push_back(0);
                data.push_back(static_cast<uint8_t>(half));
                Bytes literal;
                for (UINT x = 0; x < half; ++x) {
                    const uint8_t v = index[size_t{y} * p.width + x];
                    if (bits == 8)
                        literal.push_back(v);
                    else if (x % 2 == 0)
                        literal.push_back(static_cast<uint8_t>(v << 4));
                    else
                        literal.back() |= v;
                }
                // Literal runs are padded to an even number of bytes; the count above is in pixels
                // and leaves the padding out.
                if (literal.size() % 2)
                    literal.push_back(0);
                data.insert(data.end(), literal.begin(), literal.end());
            }
            for (UINT x = half >= 3 ? half : 0; x < p.width; ++x) {
                const uint8_t v = index[size_t{y} * p.width + x];
                data.push_back(1);
                // A 4-bit run alternates between the two halves of its byte, so both hold the same
                // index.
                data.push_back(bits == 8 ? v : static_cast<uint8_t>((v << 4) | v));
            }
            data.push_back(0);
            // Zero and 0 end a row, zero and 1 end the picture.
            data.push_back(r + 1 == p.height ? 1 : 0);
        }
    } else {
        for (UINT r = 0; r < p.height; ++r) {
            const UINT y = row(r);
            Bytes line(stride, 0);
            for (UINT x = 0; x < p.width; ++x) {
                const D3DCOLOR c = p.At(x, y);
                switch (bits) {
                case 1:
                case 4:
                case 8: {
                    const uint32_t v = index[size_t{y} * p.width + x];
                    const size_t bit = size_t{x} * bits;
                    // The leftmost pixel takes the highest bits: at 4 bits pixel 0 is shifted by 4
                    // and pixel 1 by 0, at 1 bit pixel 3 is shifted by 4.
                    line[bit / 8] |= static_cast<uint8_t>(v << (8 - bits - bit % 8));
                    break;
                }
                case 16:
                    line[2 * x] = static_cast<uint8_t>(To555(c, false));
                    line[2 * x + 1] = static_cast<uint8_t>(To555(c, false) >> 8);
                    break;
                default:
                    for (int ch = 0; ch < bits / 8; ++ch)
                        line[x * (bits / 8) + ch] = static_cast<uint8_t>(c >> (8 * ch));
                }
            }
            data.insert(data.end(), line.begin(), line.end());
        }
    }
    const uint32_t paletteBytes = static_cast<uint32_t>(palette.size() * 4);
    Bytes out = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header; the palette follows, then the
    // pixels.
    Put32(out, 54 + paletteBytes + static_cast<uint32_t>(data.size()));
    Put32(out, 0);
    Put32(out, 54 + paletteBytes);
    Put32(out, 40);
    Put32(out, p.width);
    // A negative height marks rows stored top first: 4 is written as 0xFFFFFFFC.
    Put32(out, topDown ? static_cast<uint32_t>(-static_cast<int32_t>(p.height)) : p.height);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, rle ? (bits == 8 ? 1 : 2) : 0);
    Put32(out, static_cast<uint32_t>(data.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(palette.size()));
    Put32(out, 0);
    // The fourth byte of an entry is reserved, so the opaque alpha set above is cleared.
    for (D3DCOLOR c : palette)
        Put32(out, c & 0xFFFFFF);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes WriteTga(const TestPicture& p, int bits, TgaKind kind, bool rle, bool topDown) {
    std::vector<D3DCOLOR> palette;
    // Encodes one pixel. For colour-mapped pictures it also adds new colours to the palette, which
    // is complete only when the last row has been encoded; the header must be written after that.
    auto value = [&](D3DCOLOR c) {
        Bytes v;
        if (kind == TgaKind::Grey) {
            v.push_back(static_cast<uint8_t>(c >> 8)); // the green channel as grey
        } else if (kind == TgaKind::ColourMapped) {
            auto at = std::find(palette.begin(), palette.end(), c);
            if (at == palette.end())
                at = palette.insert(palette.end(), c);
            v.push_back(static_cast<uint8_t>(at - palette.begin()));
        } else if (bits == 16) {
            Put16(v, To555(c, true));
        } else {
            for (int ch = 0; ch < bits / 8; ++ch)
                v.push_back(static_cast<uint8_t>(c >> (8 * ch)));
        }
        return v;
    };
    Bytes data;
    for (UINT r = 0; r < p.height; ++r) {
        const UINT y = topDown ? r : p.height - 1 - r;
        if (!rle) {
            for (UINT x = 0; x < p.width; ++x) {
                const Bytes v = value(p.At(x, y));
                data.insert(data.end(), v.begin(), v.end());
            }
            continue;
        }
        // A run packet of the first pixel repeated twice when the row starts with two equal
        // pixels, raw packets otherwise; the pattern has no repeats, so rows are written
        // as one run of the first pixel (count 1) and one raw packet of the rest.
        const Bytes first = value(p.At(0, y));
        // The low seven bits hold the count less one, so 0x80 is a run of one pixel.
        data.push_back(0x80);
        data.insert(data.end(), first.begin(), first.end());
        if (p.width > 1) {
            // The rest is width - 1 pixels, stored less one: width 5 writes 3. Above width 129 the
            // value would reach the run bit.
            data.push_back(static_cast<uint8_t>(p.width - 2));
            for (UINT x = 1; x < p.width; ++x) {
                const Bytes v = value(p.At(x, y));
                data.insert(data.end(), v.begin(), v.end());
            }
        }
    }
    // Run-length types are the plain ones plus 8, so true colour goes from 2 to 10.
    const int type = (kind == TgaKind::ColourMapped ? 1 : kind == TgaKind::Grey ? 3 : 2) + (rle ? 8 : 0);
    const int alphaBits = kind != TgaKind::TrueColour ? 0 : bits == 32 ? 8 : bits == 16 ? 1 : 0;
    Bytes out = {0, static_cast<uint8_t>(kind == TgaKind::ColourMapped ? 1 : 0), static_cast<uint8_t>(type)};
    Put16(out, 0);
    Put16(out, kind == TgaKind::ColourMapped ? static_cast<uint32_t>(palette.size()) : 0);
    out.push_back(kind == TgaKind::ColourMapped ? 32 : 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, p.width);
    Put16(out, p.height);
    out.push_back(static_cast<uint8_t>(bits));
    // The low four bits count the alpha bits and 0x20 says the top row comes first: 32-bit true
    // colour stored top first gives 0x28.
    out.push_back(
        static_cast<uint8_t>(alphaBits | (topDown ? 0x20 : 0) | (kind == TgaKind::ColourMapped ? 8 : 0)));
    for (D3DCOLOR c : palette)
        Put32(out, c);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

namespace {

// Writes 128 bytes, the four-byte mark and a 124-byte header. A non-zero fourCC leaves the colour
// masks zero, since blocks have no channel masks.
Bytes DdsHeader(UINT width, UINT height, UINT faces, UINT levels, uint32_t pfFlags, uint32_t fourCC,
                uint32_t bits, uint32_t alphaMask) {
    Bytes out = {'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (levels > 1 ? 0x20000 : 0));
    Put32(out, height);
    Put32(out, width);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, levels);
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, 32);
    Put32(out, pfFlags);
    Put32(out, fourCC);
    Put32(out, bits);
    Put32(out, fourCC ? 0 : 0xFF0000);
    Put32(out, fourCC ? 0 : 0xFF00);
    Put32(out, fourCC ? 0 : 0xFF);
    Put32(out, alphaMask);
    Put32(out, 0x1000 | (levels > 1 ? 0x400008 : 0));
    // Six faces mark a cube map with every face present.
    Put32(out, faces == 6 ? 0x200 | 0xFC00 : 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    return out;
}

} // namespace

// The size in the header comes from the first picture, so the list must not be empty and must
// start with the largest level. The pictures are written in the order given.
Bytes WriteDds(const std::vector<TestPicture>& images, UINT faces, UINT levels, D3DFORMAT format) {
    const uint32_t bits = format == D3DFMT_R8G8B8 ? 24 : 32;
    const bool alpha = format == D3DFMT_A8R8G8B8;
    Bytes out = DdsHeader(images[0].width, images[0].height, faces, levels, 0x40 | (alpha ? 1 : 0), 0, bits,
                          alpha ? 0xFF000000 : 0);
    for (const TestPicture& image : images)
        for (D3DCOLOR c : image.pixels)
            for (uint32_t ch = 0; ch < bits / 8; ++ch)
                out.push_back(static_cast<uint8_t>(c >> (8 * ch)));
    return out;
}

Bytes WriteDxtDds(D3DFORMAT format, UINT width, UINT height, UINT levels, const Bytes& block) {
    Bytes out = DdsHeader(width, height, 1, levels, 0x4, static_cast<uint32_t>(format), 0, 0);
    for (UINT level = 0; level < levels; ++level) {
        // Sizes halve down to 1 and blocks round up: 10x6 takes 6 blocks, its next level 5x3 takes
        // 2, and 2x1 takes 1.
        const UINT w = std::max(1u, width >> level), h = std::max(1u, height >> level);
        for (UINT i = 0; i < ((w + 3) / 4) * ((h + 3) / 4); ++i)
            out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

Bytes WriteJpeg(const TestPicture& p) {
    // JPEG is lossy, so a decoded picture can only be compared with the source within a tolerance.
    return EncodeJpeg(p.width, p.height, 95, [&](UINT x, UINT y) { return p.At(x, y); });
}

} // namespace d3d
