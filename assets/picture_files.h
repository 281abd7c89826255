// Encoders of the picture formats the game reads: BMP, TGA, JPEG (libjpeg), DDS cube maps,
// plus PNG for the contact sheet; and the check that reads a file back. Encoders return the
// file's bytes; the decoder takes bytes and returns the picture or an error text that names
// the problem.
#pragma once

#include "image.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace assets {

using Bytes = std::vector<uint8_t>;

// Appends a pixel in the byte order of BMP, TGA, DDS and cursor files: blue, green, red, alpha.
inline void PutBgra(Bytes& out, const Pixel& p) {
    out.insert(out.end(), {p.b, p.g, p.r, p.a});
}

// 24-bit uncompressed BMP (alpha is dropped), rows bottom-up as the format stores them.
Bytes EncodeBmp(const Image& image);
// 32-bit uncompressed TGA with an 8-bit alpha channel.
Bytes EncodeTga(const Image& image);
// Baseline JPEG of the colour channels at the given quality (1..100).
Bytes EncodeJpeg(const Image& image, int quality = 90);
// Uncompressed A8R8G8B8 DDS cube map; faces in the order +X, -X, +Y, -Y, +Z, -Z, all square
// and of one size.
Bytes EncodeDdsCube(const std::array<Image, 6>& faces);
// 8-bit RGB PNG (zlib compressed).
Bytes EncodePng(const Image& image);

// The result of a decoder: the picture, or why the bytes are not one.
struct DecodeResult {
    Image image;
    std::string error; // empty on success
    bool HasAlpha = false;
    int faces = 1; // 6 for a cube map; image then holds the faces side by side
    bool Ok() const { return error.empty(); }
};

// Decodes with the game's own decoders (BMP, TGA, JPEG, DDS) and refuses a picture whose
// format is not the one its name's extension (any letter case) says.
DecodeResult DecodePicture(const std::string& fileName, const Bytes& data);

} // namespace assets
