/*
 * Turns the bytes of a BMP file into a QImage and back. Reading loads the rest of the stream,
 * parses and checks the headers, picks a pixel format, loads the palette for depths up to 8 bits,
 * then unpacks the rows by copy, nibble, mask or run-length decoding. The order matters, because
 * later steps index the buffer on the strength of earlier checks. Writing converts the image to
 * the wanted storage format, builds the whole file in memory and sends it to the stream in one
 * call.
 */
#include "vcl/bmp_codec.h"

#include "vcl/raster.h"
#include "vcl/streams.h"

#include <bit>
#include <cstring>
#include <vector>

namespace vcl {

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr int kMaxSide = 32768;

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

// File integers are little-endian; building them byte by byte works at odd addresses and whatever
// the host's byte order. The caller must have checked that four bytes are there.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Scales a masked channel value to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    // A zero mask has no lowest set bit: the shift would be 32 and the division below would be by
    // zero.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t max = mask >> shift;
    // Full scale maps to 255 and the division rounds down: with mask 0x7C00 the shift is 10 and
    // max is 31, so a field of 31 gives 255 and one of 16 gives 4080 / 31 = 131.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

struct Header {
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = BI_RGB;
    uint32_t colorsUsed = 0;
    uint32_t masks[3] = {0, 0, 0};
    size_t paletteOffset = 0;
    int paletteEntrySize = 4;
};

Header ParseHeader(const std::vector<uint8_t>& d) {
    // 26 bytes are the 14-byte file header plus the smallest info header of 12, so the reads up to
    // d[25] are in range.
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
        Invalid();
    Header h;
    const uint32_t infoSize = U32(&d[14]);
    if (infoSize == 12) {
        h.width = U16(&d[18]);
        h.height = static_cast<int16_t>(U16(&d[20]));
        h.bits = U16(&d[24]);
        h.paletteEntrySize = 3;
    } else if (infoSize >= 40 && d.size() >= 14 + 40) {
        h.width = static_cast<int32_t>(U32(&d[18]));
        h.height = static_cast<int32_t>(U32(&d[22]));
        h.bits = U16(&d[28]);
        h.compression = U32(&d[30]);
        h.colorsUsed = U32(&d[46]);
        if (h.compression == BI_BITFIELDS) {
            // The masks follow a 40-byte header and lie at the same place inside larger ones.
            if (d.size() < 54 + 12)
                Invalid();
            for (int i = 0; i < 3; ++i)
                h.masks[i] = U32(&d[54 + 4 * i]);
        }
    } else {
        Invalid();
    }
    // A 40-byte header with bit fields has its masks at 54 to 65, so the result is 66; without
    // them it is 54. The 12-byte header gives 26.
    h.paletteOffset = 14 + infoSize + (infoSize == 40 && h.compression == BI_BITFIELDS ? 12 : 0);
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide)
        Invalid();
    const bool rle = (h.compression == BI_RLE8 && h.bits == 8) || (h.compression == BI_RLE4 && h.bits == 4);
    if (rle && h.topDown)
        Invalid(); // run-length pictures are always stored bottom-up
    if (h.compression != BI_RGB && !rle && !(h.compression == BI_BITFIELDS && (h.bits == 16 || h.bits == 32)))
        throw EInvalidGraphic("Bitmap image is not valid: compression " + std::to_string(h.compression) +
                              " is not supported");
    if (h.bits == 16 && h.compression == BI_RGB) {
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    }
    if (h.bits == 32 && h.compression == BI_RGB) {
        h.masks[0] = 0xFF0000;
        h.masks[1] = 0x00FF00;
        h.masks[2] = 0x0000FF;
    }
    return h;
}

// Also refuses depths that ParseHeader lets through, such as 2, before ReadBmp sizes or copies
// rows. A 16-bit picture counts as pf16bit when its green mask is the six-bit 0x07E0; other masks
// fall to pf15bit.
TPixelFormat FormatFor(const Header& h) {
    switch (h.bits) {
    case 1:
        return TPixelFormat::pf1bit;
    case 4:
        return TPixelFormat::pf4bit;
    case 8:
        return TPixelFormat::pf8bit;
    case 16:
        return h.masks[1] == 0x07E0 ? TPixelFormat::pf16bit : TPixelFormat::pf15bit;
    case 24:
        return TPixelFormat::pf24bit;
    case 32:
        return TPixelFormat::pf32bit;
    default:
        Invalid();
    }
}

// Unpacks run-length encoded 8- or 4-bit rows (bottom-up) into palette indexes; pixels
// the data skips keep index 0. Data running past the picture or the file is refused.
void DecodeRle(const std::vector<uint8_t>& d, size_t at, const Header& h, QImage& image) {
    const bool four = h.bits == 4;
    int x = 0;
    int y = h.height - 1;
    // Rows do not wrap: once x reaches the width, another pixel is refused until an end-of-line
    // code resets x. The same test covers skips, which move x and y unchecked.
    auto put = [&](uint8_t index) {
        if (x >= h.width || y < 0)
            Invalid();
        image.scanLine(y)[x++] = index;
    };
    // Data without an end-of-picture code runs into this test, so the endless loop below ends by
    // return or by exception.
    auto next = [&]() -> uint8_t {
        if (at >= d.size())
            Invalid();
        return d[at++];
    };
    for (;;) {
        const uint8_t count = next();
        const uint8_t value = next();
        if (count > 0) { // a run of one value (two alternating nibbles when 4-bit)
            // In 4-bit data the high nibble comes first: count 5 with value 0xA3 gives A, 3, A, 3,
            // A.
            for (int i = 0; i < count; ++i)
                put(four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            --y;
        } else if (value == 1) { // end of picture
            return;
        } else if (value == 2) { // skip
            x += next();
            y -= next();
        } else { // literal pixels, padded to a whole number of 16-bit words
            // Five 4-bit pixels take (5 + 1) / 2 = 3 bytes, and the step at the end of this branch
            // adds one pad byte to make 4.
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > d.size())
                Invalid();
            for (int i = 0; i < value; ++i) {
                const uint8_t b = d[at + static_cast<size_t>(four ? i / 2 : i)];
                put(four ? ((i % 2 == 0) ? b >> 4 : b & 0x0F) : b);
            }
            at += bytes + bytes % 2;
        }
    }
}

} // namespace

BmpPicture ReadBmp(TStream& Stream) {
    // Everything from the current position to the end of the stream counts as the picture, so file
    // offsets are relative to that position.
    const int64_t size = Stream.Size() - Stream.Position();
    if (size <= 0 || size > (int64_t{1} << 31))
        Invalid();
    std::vector<uint8_t> d(static_cast<size_t>(size));
    Stream.ReadBuffer(d.data(), static_cast<int32_t>(size));
    const Header h = ParseHeader(d);
    BmpPicture picture;
    picture.format = FormatFor(h);

    const uint32_t dataOffset = U32(&d[10]);
    // Rows are padded to 32 bits: a width of 5 at 24 bits is 120 bits, (120 + 31) / 32 = 4 words,
    // 16 bytes.
    const size_t stride = ((static_cast<size_t>(h.width) * h.bits + 31) / 32) * 4;
    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    // The offset is tested first so that the subtraction cannot wrap. Run-length data has no size
    // known in advance; DecodeRle checks its reads as it goes.
    if (dataOffset > d.size() || (!rle && stride * h.height > d.size() - dataOffset))
        Invalid();

    QImage image(h.width, h.height, StorageFormat(picture.format));
    if (h.bits <= 8) {
        const uint32_t count = h.colorsUsed != 0 ? h.colorsUsed : 1u << h.bits;
        // The palette must end at or before the pixel data, and dataOffset was just checked
        // against the buffer, which keeps the entry reads below in range.
        if (count > (1u << h.bits) || h.paletteOffset + count * h.paletteEntrySize > dataOffset)
            Invalid();
        QList<QRgb> palette;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = &d[h.paletteOffset + i * h.paletteEntrySize];
            palette.append(qRgb(e[2], e[1], e[0]));
        }
        // Short palettes are filled up with black, so an index the pixels may hold has an entry.
        while (palette.size() < (h.bits == 1 ? 2 : h.bits == 4 ? 16 : 256))
            palette.append(qRgb(0, 0, 0));
        image.setColorTable(palette);
    }
    if (rle) {
        // A new QImage holds undefined pixels, and run-length data may skip some.
        image.fill(0);
        DecodeRle(d, dataOffset, h, image);
        picture.image = image;
        return picture;
    }
    for (int y = 0; y < h.height; ++y) {
        // Finds the stored row for image row y, counted from the top: in a bottom-up picture of
        // height 10, row 0 is the tenth stored row.
        const uint8_t* row = &d[dataOffset + stride * (h.topDown ? y : h.height - 1 - y)];
        uint8_t* out = image.scanLine(y);
        switch (h.bits) {
        case 1:
            std::memcpy(out, row, static_cast<size_t>((h.width + 7) / 8));
            break;
        case 4:
            for (int x = 0; x < h.width; ++x)
                out[x] = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
            break;
        case 8:
            std::memcpy(out, row, static_cast<size_t>(h.width));
            break;
        case 24:
            std::memcpy(out, row, static_cast<size_t>(h.width) * 3);
            break;
        default: // 16 and 32 bits through their masks
            for (int x = 0; x < h.width; ++x) {
                const uint32_t p = h.bits == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
                image.setPixel(x, y,
                               qRgb(Channel(p, h.masks[0]), Channel(p, h.masks[1]), Channel(p, h.masks[2])));
            }
            break;
        }
    }
    picture.image = image;
    return picture;
}

void WriteBmp(TStream& Stream, const QImage& Image, TPixelFormat Format) {
    const QImage image =
        Image.format() == StorageFormat(Format) ? Image : Image.convertToFormat(StorageFormat(Format));
    int bits = 32;
    switch (Format) {
    case TPixelFormat::pf1bit:
        bits = 1;
        break;
    case TPixelFormat::pf4bit:
        bits = 4;
        break;
    case TPixelFormat::pf8bit:
        bits = 8;
        break;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit:
        bits = 16;
        break;
    case TPixelFormat::pf24bit:
        bits = 24;
        break;
    default:
        bits = 32;
        break;
    }
    // Uncompressed 16-bit files carry no masks and are read as 5-5-5 by ParseHeader, so 5-6-5 data
    // must bring its own.
    const bool bitFields = Format == TPixelFormat::pf16bit;
    const int w = image.width();
    const int h = image.height();
    const uint32_t paletteCount = bits <= 8 ? 1u << bits : 0;
    const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    // An 8-bit file has 54 + 256 * 4 = 1078 bytes before its pixels, a pf16bit file 54 + 12 = 66.
    const uint32_t headerSize = 14 + 40 + (bitFields ? 12 : 0) + paletteCount * 4;
    const uint32_t imageSize = static_cast<uint32_t>(stride * h);

    std::vector<uint8_t> b;
    b.reserve(headerSize + imageSize);
    b.push_back('B');
    b.push_back('M');
    Put32(b, headerSize + imageSize);
    Put32(b, 0);
    Put32(b, headerSize);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));
    Put16(b, 1);
    Put16(b, static_cast<uint16_t>(bits));
    Put32(b, bitFields ? BI_BITFIELDS : BI_RGB);
    Put32(b, imageSize);
    Put32(b, 3780); // 96 dpi in pixels per metre
    Put32(b, 3780);
    Put32(b, paletteCount);
    Put32(b, 0);
    if (bitFields) {
        Put32(b, 0xF800);
        Put32(b, 0x07E0);
        Put32(b, 0x001F);
    }
    const QList<QRgb> palette = image.colorTable();
    for (uint32_t i = 0; i < paletteCount; ++i) {
        const QRgb c = i < static_cast<uint32_t>(palette.size()) ? palette[static_cast<qsizetype>(i)] : 0;
        b.push_back(static_cast<uint8_t>(qBlue(c)));
        b.push_back(static_cast<uint8_t>(qGreen(c)));
        b.push_back(static_cast<uint8_t>(qRed(c)));
        b.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        // Starting from a zeroed row keeps the padding bytes zero and lets the 4-bit case build
        // each byte with two ORs.
        std::vector<uint8_t> row(stride, 0);
        const uint8_t* in = image.constScanLine(y);
        switch (bits) {
        case 1:
            std::memcpy(row.data(), in, static_cast<size_t>((w + 7) / 8));
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                row[static_cast<size_t>(x / 2)] |=
                    static_cast<uint8_t>((in[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
            break;
        case 8:
            std::memcpy(row.data(), in, static_cast<size_t>(w));
            break;
        case 16:
            std::memcpy(row.data(), in, static_cast<size_t>(w) * 2);
            break;
        case 24:
            std::memcpy(row.data(), in, static_cast<size_t>(w) * 3);
            break;
        default:
            std::memcpy(row.data(), in, static_cast<size_t>(w) * 4);
            break;
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    Stream.WriteBuffer(b.data(), static_cast<int32_t>(b.size()));
}

} // namespace vcl
