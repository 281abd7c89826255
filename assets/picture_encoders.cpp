/*
 * Serialises images into complete BMP, TGA, DDS and PNG files in memory. Each encoder appends
 * header fields in file order to a byte vector and then the pixels, so the sequence of the Put
 * calls is the file layout and can't be rearranged. BMP and TGA write the bottom row first, PNG
 * the top row first. PNG alone goes through zlib and wraps its parts in checksummed chunks.
 */
#include "files.h"
#include "picture_files.h"

#include <stdexcept>
#include <zlib.h>

namespace assets {

Bytes EncodeBmp(const Image& image) {
    const int w = image.Width(), h = image.Height();
    // Rounds a row up to a multiple of four bytes, as BMP requires: a width of 5 needs 15 bytes
    // and gets 16, so one padding byte follows each row.
    const int rowBytes = (w * 3 + 3) & ~3;
    const uint32_t dataSize = static_cast<uint32_t>(rowBytes * h);
    Bytes out;
    out.reserve(54 + dataSize);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; it counts towards the file size
    // here and is the pixel offset below.
    PutU32(out, 54 + dataSize);
    PutU32(out, 0);
    PutU32(out, 54);
    PutBitmapInfoHeader(out, w, h, 24, dataSize); // positive height: bottom-up rows
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Pixel& p = image.At(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (int pad = w * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

Bytes EncodeTga(const Image& image) {
    const int w = image.Width(), h = image.Height();
    Bytes out;
    out.reserve(18 + static_cast<size_t>(w) * h * 4);
    out.push_back(0); // no id
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    // The colour map description, all zero as there is no map; the two 16-bit zeros after it are
    // the image origin.
    for (int i = 0; i < 5; ++i)
        out.push_back(0);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<uint32_t>(w));
    PutU16(out, static_cast<uint32_t>(h));
    out.push_back(32);
    out.push_back(8); // 8 alpha bits, rows bottom-up
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            PutBgra(out, image.At(x, y));
    return out;
}

Bytes EncodeDdsCube(const std::array<Image, 6>& faces) {
    const int size = faces[0].Width();
    // Checked before anything is written, because the header has a single size for all six faces
    // and the reader finds each face by that size.
    for (const Image& face : faces)
        if (face.Width() != size || face.Height() != size)
            throw std::invalid_argument("cube map faces must be square and of one size");
    Bytes out;
    out.push_back('D');
    out.push_back('D');
    out.push_back('S');
    out.push_back(' ');
    // The header's own size, which leaves out the four magic bytes before it; pixels thus start at
    // byte 128.
    PutU32(out, 124);
    PutU32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // caps, height, width, pitch, pixel format
    PutU32(out, static_cast<uint32_t>(size));
    PutU32(out, static_cast<uint32_t>(size));
    PutU32(out, static_cast<uint32_t>(size * 4)); // pitch
    PutU32(out, 0);                               // depth
    PutU32(out, 0);                               // mip levels: just the top one
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    // Pixel format: 32-bit ARGB with alpha.
    PutU32(out, 32);
    PutU32(out, 0x41); // alpha pixels + RGB
    PutU32(out, 0);
    PutU32(out, 32);
    // Masks for red, green, blue and alpha. Read as little-endian 32-bit values, they match the
    // blue, green, red, alpha bytes that PutBgra appends.
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, 0xFF000000);
    PutU32(out, 0x1000 | 0x8);   // texture, complex
    PutU32(out, 0x200 | 0xFC00); // cube map with all six faces
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    // Faces follow each other without padding, in the order of the array.
    for (const Image& face : faces)
        for (const Pixel& p : face.Pixels())
            PutBgra(out, p);
    return out;
}

namespace {

// PNG stores its integers with the high byte first, unlike the other formats here.
void PutBigU32(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the checksum covers type and data, hence the joined
// copy. Empty data is valid: IEND has length 0 and a checksum over its four letters. The type must
// have at least four characters.
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBigU32(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBigU32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

} // namespace

Bytes EncodePng(const Image& image) {
    const int w = image.Width(), h = image.Height();
    Bytes raw;
    raw.reserve(static_cast<size_t>(h) * (w * 3 + 1));
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter byte, which is why the reserve counts w * 3 + 1 bytes a
        // row.
        raw.push_back(0); // no filter
        for (int x = 0; x < w; ++x) {
            const Pixel& p = image.At(x, y);
            raw.push_back(p.r);
            raw.push_back(p.g);
            raw.push_back(p.b);
        }
    }
    // An upper bound for the buffer; compress2 overwrites it with the size really used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("PNG compression failed");
    // Must come before PutChunk, which takes the chunk length from the vector's size.
    packed.resize(packedSize);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBigU32(header, static_cast<uint32_t>(w));
    PutBigU32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

} // namespace assets
