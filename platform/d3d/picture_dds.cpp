// DDS files: uncompressed 24- and 32-bit colour and DXT1/3/5 blocks, 2D or cube maps,
// with their stored mip levels.
#include "formats.h"
#include "picture_bytes.h"

#include <algorithm>

namespace d3d {

namespace {

constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;
// The 4-byte signature and the 124-byte header; pixel data starts here, and the header offsets
// used below count from the start of the file.
constexpr size_t kHeaderEnd = 128;

// The stored format, or D3DFMT_UNKNOWN for one this decoder does not read.
D3DFORMAT StoredFormat(TByteSpan d) {
    // These reads go up to byte 107, so the caller must have checked the header's length first.
    const uint32_t flags = ReadU32(d, 80), fourCC = ReadU32(d, 84), bits = ReadU32(d, 88);
    const uint32_t r = ReadU32(d, 92), g = ReadU32(d, 96), b = ReadU32(d, 100), a = ReadU32(d, 104);
    if (flags & DDPF_FOURCC) {
        // The D3DFMT_DXT values are the four-character codes themselves, so they compare directly
        // with the file's field.
        for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
            if (fourCC == static_cast<uint32_t>(f))
                return f;
        return D3DFMT_UNKNOWN;
    }
    // Only red, green, blue from high to low is accepted, because ReadLevel takes the bytes at
    // fixed places and applies no masks.
    if (!(flags & DDPF_RGB) || r != 0xFF0000 || g != 0xFF00 || b != 0xFF)
        return D3DFMT_UNKNOWN;
    if (bits == 24)
        return D3DFMT_R8G8B8;
    // Without both the alpha flag and the usual top-byte mask, the fourth byte is treated as
    // unused and the pixels become opaque.
    if (bits == 32)
        return (flags & DDPF_ALPHAPIXELS) && a == 0xFF000000 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    return D3DFMT_UNKNOWN;
}

// Unpacks one stored level; `at` points at its first byte, which the caller has checked.
TPictureImage ReadLevel(TByteSpan d, size_t at, D3DFORMAT format, UINT width, UINT height, bool& anyAlpha) {
    TPictureImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(size_t{width} * height);
    const uint8_t* p = &d[at];
    if (IsDxtFormat(format)) {
        const size_t bytes = size_t{FormatPitch(format, width)} * FormatRows(format, height);
        // The blocks are kept as stored beside the unpacked pixels.
        image.Blocks.assign(p, p + bytes);
        // Partial blocks count as whole ones: a width of 5 needs (5 + 3) / 4 = 2 columns.
        const UINT blockBytes = FormatLayout(format).BytesPerBlock, columns = (width + 3) / 4;
        for (UINT by = 0; by < (height + 3) / 4; ++by)
            for (UINT bx = 0; bx < columns; ++bx) {
                D3DCOLOR texels[16];
                DecodeDxtBlock(format, p + (size_t{by} * columns + bx) * blockBytes, texels);
                for (UINT i = 0; i < 16; ++i) {
                    // Texel 6 of the block in column 1, row 0 lands at x = 4 + 2 = 6, y = 1.
                    const UINT x = bx * 4 + i % 4, y = by * 4 + i / 4;
                    // Blocks at the right and bottom edges may reach beyond the picture, as in a
                    // 2x2 level. Their outer texels are dropped and do not count towards anyAlpha.
                    if (x < width && y < height) {
                        image.Pixels[size_t{y} * width + x] = texels[i];
                        anyAlpha = anyAlpha || (texels[i] >> 24) != 0xFF;
                    }
                }
            }
        return image;
    }
    // Texels are stored blue, green, red and, at 32 bits, a fourth byte; the rows are read with no
    // padding between them.
    const size_t bpp = format == D3DFMT_R8G8B8 ? 3 : 4;
    for (size_t i = 0; i < image.Pixels.size(); ++i, p += bpp)
        image.Pixels[i] = D3DCOLOR_ARGB(format == D3DFMT_A8R8G8B8 ? p[3] : 0xFF, p[2], p[1], p[0]);
    return image;
}

} // namespace

// Validates the header before touching pixel data, then reads every level of every face in file
// order, which is also the face-major order TPicture::Image expects. One truncated level refuses
// the whole file.
TPictureResult DecodeDds(TByteSpan d) {
    if (d.size() < 4 || d[0] != 'D' || d[1] != 'D' || d[2] != 'S' || d[3] != ' ')
        return Refuse("not a DDS file (no DDS signature)");
    if (d.size() < kHeaderEnd)
        return Refuse("DDS header is truncated");
    const uint32_t height = ReadU32(d, 12), width = ReadU32(d, 16), caps2 = ReadU32(d, 112);
    if (!PlausibleSize(width, height))
        return Refuse("DDS has an implausible size");
    if (caps2 & DDSCAPS2_VOLUME)
        return Refuse("DDS volume textures are not supported");
    const bool cube = (caps2 & DDSCAPS2_CUBEMAP) != 0;
    if (cube && (caps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES)
        return Refuse("DDS cube map lacks some of its six faces");
    if (cube && width != height)
        return Refuse("DDS cube map faces are not square");
    const D3DFORMAT format = StoredFormat(d);
    if (format == D3DFMT_UNKNOWN)
        return Refuse("DDS pixel format is not A8R8G8B8, X8R8G8B8, R8G8B8, DXT1, DXT3 or DXT5");
    const uint32_t storedLevels = (ReadU32(d, 8) & DDSD_MIPMAPCOUNT) ? ReadU32(d, 28) : 1;
    // A stored count of 0 becomes 1, and a count beyond the full chain is cut to it, so a damaged
    // header cannot demand endless levels.
    const UINT levels = std::clamp<UINT>(storedLevels, 1, FullMipChainLength(width, height));

    TPictureResult result;
    TPicture& picture = result.Picture;
    picture.Info = {width,      height, 1, levels, format, cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE,
                    D3DXIFF_DDS};
    picture.Faces = cube ? 6 : 1;
    bool anyAlpha = false;
    size_t at = kHeaderEnd;
    for (UINT face = 0; face < picture.Faces; ++face)
        for (UINT level = 0; level < levels; ++level) {
            // A side stops at 1 while the other goes on halving: 8x2 has a level 2 of 2x1.
            const UINT w = std::max(1u, width >> level), h = std::max(1u, height >> level);
            const size_t bytes = size_t{FormatPitch(format, w)} * FormatRows(format, h);
            // at moves only after this check has passed, so it never exceeds the file size and the
            // subtraction cannot wrap.
            if (d.size() - at < bytes)
                return Refuse("DDS pixel data is truncated (face " + std::to_string(face) + ", level " +
                              std::to_string(level) + ")");
            picture.Images.push_back(ReadLevel(d, at, format, w, h, anyAlpha));
            at += bytes;
        }
    // DXT3 and DXT5 count as having alpha whatever their texels hold, but DXT1 only when a visible
    // texel is not opaque.
    picture.HasAlpha =
        format == D3DFMT_A8R8G8B8 || (IsDxtFormat(format) && (format != D3DFMT_DXT1 || anyAlpha));
    return result;
}

} // namespace d3d
