#include "files.h"
#include "picture_files.h"

#include <algorithm>
#include <cctype>

namespace assets {

namespace {

DecodeResult Fail(std::string why) {
    DecodeResult r;
    r.error = std::move(why);
    return r;
}

bool Plausible(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

} // namespace

DecodeResult DecodeBmp(const Bytes& data) {
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M')
        return Fail("not a BMP file (no BM signature)");
    const uint32_t offset = GetU32(data, 10);
    const int32_t w = static_cast<int32_t>(GetU32(data, 18));
    const int32_t rawH = static_cast<int32_t>(GetU32(data, 22));
    const uint32_t bits = GetU16(data, 28), compression = GetU32(data, 30);
    const bool topDown = rawH < 0;
    const int32_t h = topDown ? -rawH : rawH;
    if (!Plausible(w, h))
        return Fail("BMP has an implausible size");
    if ((bits != 24 && bits != 32) || compression != 0)
        return Fail("BMP is not uncompressed 24- or 32-bit");
    const size_t bpp = bits / 8, rowBytes = (static_cast<size_t>(w) * bpp + 3) & ~size_t{3};
    if (offset > data.size() || data.size() - offset < rowBytes * h)
        return Fail("BMP pixel data is truncated");
    DecodeResult r;
    r.image = Image(w, h);
    for (int y = 0; y < h; ++y) {
        size_t row = offset + rowBytes * (topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &data[row + x * bpp];
            r.image.At(x, y) = {p[2], p[1], p[0], 255};
        }
    }
    return r;
}

DecodeResult DecodeTga(const Bytes& data) {
    if (data.size() < 18)
        return Fail("TGA header is truncated");
    const size_t idLength = data[0];
    const int type = data[2], bits = data[16], descriptor = data[17];
    const int w = static_cast<int>(GetU16(data, 12)), h = static_cast<int>(GetU16(data, 14));
    if (data[1] != 0 || type != 2)
        return Fail("TGA is not uncompressed true colour");
    if (bits != 24 && bits != 32)
        return Fail("TGA is not 24- or 32-bit");
    if (!Plausible(w, h))
        return Fail("TGA has an implausible size");
    const size_t bpp = bits / 8, start = 18 + idLength;
    if (data.size() < start + bpp * w * h)
        return Fail("TGA pixel data is truncated");
    const bool topDown = (descriptor & 0x20) != 0;
    DecodeResult r;
    r.HasAlpha = bits == 32 && (descriptor & 0x0F) == 8;
    r.image = Image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &data[start + bpp * (static_cast<size_t>(topDown ? y : h - 1 - y) * w + x)];
            r.image.At(x, y) = {p[2], p[1], p[0], static_cast<uint8_t>(bpp == 4 ? p[3] : 255)};
        }
    return r;
}

DecodeResult DecodeDds(const Bytes& data) {
    if (data.size() < 128 || data[0] != 'D' || data[1] != 'D' || data[2] != 'S' || data[3] != ' ')
        return Fail("not a DDS file (no DDS signature)");
    const int h = static_cast<int>(GetU32(data, 12)), w = static_cast<int>(GetU32(data, 16));
    const uint32_t formatFlags = GetU32(data, 80), bits = GetU32(data, 88), caps2 = GetU32(data, 112);
    if (!Plausible(w, h))
        return Fail("DDS has an implausible size");
    if ((formatFlags & 0x40) == 0 || bits != 32)
        return Fail("DDS is not uncompressed 32-bit colour");
    const int faces = (caps2 & 0x200) ? 6 : 1;
    const size_t faceBytes = static_cast<size_t>(w) * h * 4;
    if (data.size() < 128 + faceBytes * faces)
        return Fail("DDS pixel data is truncated");
    DecodeResult r;
    r.faces = faces;
    r.HasAlpha = (formatFlags & 0x1) != 0;
    r.image = Image(w * faces, h);
    for (int f = 0; f < faces; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &data[128 + f * faceBytes + (static_cast<size_t>(y) * w + x) * 4];
                r.image.At(f * w + x, y) = {p[2], p[1], p[0], p[3]};
            }
    return r;
}

DecodeResult DecodePicture(const std::string& fileName, const Bytes& data) {
    std::string ext = fileName.substr(fileName.find_last_of('.') + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "bmp")
        return DecodeBmp(data);
    if (ext == "tga")
        return DecodeTga(data);
    if (ext == "jpg" || ext == "jpeg")
        return DecodeJpeg(data);
    if (ext == "dds")
        return DecodeDds(data);
    return Fail("no picture decoder for ." + ext);
}

} // namespace assets
