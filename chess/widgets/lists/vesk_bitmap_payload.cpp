/*
 * Turns a list item's bitmap into stored bytes and back. A write goes either through the
 * framework's own SaveToStream or through BuildDIBImage, which converts a copy of the bitmap to
 * the wanted depth and lays out a BMP file image by hand. WriteBitmapPayload then puts that image
 * behind a length or through the block compressor, and ReadBitmapPayload removes the same wrapping
 * and lets the framework parse the image. The payload does not record whether it is compressed, so
 * a reader must pass the same Compressed value as the writer did.
 */
#include "vesk_bitmap_payload.h"

#include "vesk_block_stream.h"

#include "vcl/graphic.h"
#include "vcl/sysutils.h"

#include <cstring>
#include <limits>

namespace widgets {

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;

int OwnBits(vcl::TPixelFormat Format) {
    switch (Format) {
    case vcl::TPixelFormat::pf1bit:
        return 1;
    case vcl::TPixelFormat::pf4bit:
        return 4;
    case vcl::TPixelFormat::pf8bit:
        return 8;
    case vcl::TPixelFormat::pf15bit:
    case vcl::TPixelFormat::pf16bit:
        return 16;
    case vcl::TPixelFormat::pf24bit:
        return 24;
    default:
        return 32;
    }
}

// Any count not listed, such as -1, keeps the bitmap's own depth, except that 16 and 32 bits
// become 24: a pf32bit bitmap gives 24, a pf8bit one stays at 8.
int TargetBits(vcl::TBitmap* Bitmap, int32_t Colours) {
    switch (Colours) {
    case 2:
        return 1;
    case 16:
        return 4;
    case 256:
        return 8;
    case 65536:
        return 16;
    default: {
        const int bits = OwnBits(Bitmap->PixelFormat());
        return bits == 16 || bits == 32 ? 24 : bits;
    }
    }
}

vcl::TPixelFormat FormatForBits(int Bits) {
    switch (Bits) {
    case 1:
        return vcl::TPixelFormat::pf1bit;
    case 4:
        return vcl::TPixelFormat::pf4bit;
    case 8:
        return vcl::TPixelFormat::pf8bit;
    // An uncompressed 16-bit BMP is read as 5-5-5, so pf15bit is needed here; 5-6-5 pixels would
    // show wrong colours.
    case 16:
        return vcl::TPixelFormat::pf15bit;
    default:
        return vcl::TPixelFormat::pf24bit;
    }
}

// Low byte first whatever the host's order; higher bits are dropped, which Put32 relies on for its
// lower half.
void Put16(uint8_t* At, uint32_t Value) {
    At[0] = static_cast<uint8_t>(Value);
    At[1] = static_cast<uint8_t>(Value >> 8);
}

void Put32(uint8_t* At, uint32_t Value) {
    Put16(At, Value);
    Put16(At + 2, Value >> 16);
}

// One image row of Image (storage of Bits) packed into a BMP row.
void PackRow(const QImage& Image, int Y, int Bits, uint8_t* Out) {
    // Out must arrive zeroed: the 4-bit case ors into it, and the padding at the row's end is not
    // written.
    const uint8_t* in = Image.constScanLine(Y);
    const auto w = static_cast<size_t>(Image.width());
    switch (Bits) {
    case 1:
        std::memcpy(Out, in, (w + 7) / 8);
        break;
    case 4:
        // The image holds one index per byte and BMP two per byte, the left pixel in the high
        // half: indexes 3 and 10 become 0x3A.
        for (size_t x = 0; x < w; ++x)
            Out[x / 2] |= static_cast<uint8_t>((in[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
        break;
    case 8:
        std::memcpy(Out, in, w);
        break;
    case 16:
        std::memcpy(Out, in, w * 2);
        break;
    default:
        std::memcpy(Out, in, w * 3);
        break;
    }
}

} // namespace

int32_t ColourCount(TVeskSavePixelFormat Format) {
    // Indexed by the enum's value, so the entries must keep the order of TVeskSavePixelFormat,
    // here and in PixelFormatFlag.
    static const int32_t counts[] = {-1, 2, 16, 256, 65536};
    return counts[Format];
}

uint8_t PixelFormatFlag(TVeskSavePixelFormat Format) {
    static const uint8_t flags[] = {0x00, 0x10, 0x20, 0x40, 0x80};
    return flags[Format];
}

TVeskSavePixelFormat PixelFormatFromFlags(uint8_t Flags) {
    if (Flags & 0x10)
        return spfMono;
    if (Flags & 0x20)
        return spf4bit;
    if (Flags & 0x40)
        return spf8bit;
    if (Flags & 0x80)
        return spf16bit;
    return spfDefault;
}

std::vector<uint8_t> BuildDIBImage(vcl::TBitmap* Bitmap, vcl::HPALETTE, int32_t Colours) {
    // Palettes select nothing on this system's screens; the colour tables come from the
    // framework's formats.
    if (Bitmap == nullptr || Bitmap->Empty())
        throw vcl::Exception("Invalid bitmap");
    const int bits = TargetBits(Bitmap, Colours);
    const int64_t width = Bitmap->Width();
    const int64_t height = Bitmap->Height();
    // BMP rows are padded to multiples of 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 words, so 32 bytes.
    const int64_t stride = ((width * bits + 31) / 32) * 4;
    const int64_t imageSize = stride * height;
    const uint32_t tableEntries = bits <= 8 ? 1u << bits : 0;
    const uint32_t headerSize = InfoHeaderSize + 4 * tableEntries;
    // Summed in 64 bits and checked before any allocation, because the lengths in the streams are
    // signed 32-bit numbers.
    const int64_t total = FileHeaderSize + headerSize + imageSize;
    if (total > std::numeric_limits<int32_t>::max())
        throw vcl::EInvalidGraphic("Bitmap too large for one image");

    vcl::TBitmap converted;
    // The conversion works on a copy, so the caller's bitmap keeps its pixel format.
    converted.Assign(Bitmap);
    converted.SetPixelFormat(FormatForBits(bits));
    const QImage& image = converted.Image();

    std::vector<uint8_t> block(static_cast<size_t>(total), 0);
    uint8_t* b = block.data();
    b[0] = 'B';
    b[1] = 'M';
    Put32(b + 2, static_cast<uint32_t>(total));
    Put32(b + 10, FileHeaderSize + headerSize);
    uint8_t* info = b + FileHeaderSize;
    Put32(info, InfoHeaderSize);
    Put32(info + 4, static_cast<uint32_t>(width));
    Put32(info + 8, static_cast<uint32_t>(height));
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<uint32_t>(bits));
    const QList<QRgb> table = image.colorTable();
    // The table always has room for every index of the depth, 256 entries at 8 bits, which puts
    // the pixels at 14 + 40 + 1024 = 1078. Entries the image does not have stay zero.
    for (uint32_t i = 0; i < tableEntries && i < static_cast<uint32_t>(table.size()); ++i) {
        uint8_t* e = info + InfoHeaderSize + 4 * i;
        const QRgb c = table[static_cast<qsizetype>(i)];
        e[0] = static_cast<uint8_t>(qBlue(c));
        e[1] = static_cast<uint8_t>(qGreen(c));
        e[2] = static_cast<uint8_t>(qRed(c));
    }
    uint8_t* pixels = b + FileHeaderSize + headerSize;
    // A positive height means bottom-up rows, so the first row in the file is the image's last.
    for (int64_t y = 0; y < height; ++y)
        PackRow(image, static_cast<int>(height - 1 - y), bits, pixels + y * stride);
    return block;
}

void WriteDIBImage(vcl::TStream& Stream, vcl::TBitmap* Bitmap, vcl::HPALETTE Palette, bool WithLength,
                   int32_t Colours) {
    const std::vector<uint8_t> block = BuildDIBImage(Bitmap, Palette, Colours);
    const auto size = static_cast<int32_t>(block.size());
    if (WithLength)
        Stream.WriteBuffer(&size, 4);
    Stream.WriteBuffer(block.data(), size);
}

void WriteBitmapPayload(vcl::TStream& Stream, vcl::TBitmap* Bitmap, bool Compressed, int32_t Colours) {
    if (!Compressed) {
        if (Colours != -1) {
            WriteDIBImage(Stream, Bitmap, 0, true, Colours);
            return;
        }
        // The image's length is known only after saving, so a zero holds its place and is
        // overwritten afterwards. With the length at 100 and the end at 1182, 1078 is stored.
        // Stream must therefore be able to seek.
        const int64_t lengthAt = Stream.Position();
        const int32_t zero = 0;
        Stream.WriteBuffer(&zero, 4);
        Bitmap->SaveToStream(Stream);
        const int64_t end = Stream.Position();
        const auto length = static_cast<int32_t>(end - lengthAt - 4);
        Stream.SetPosition(lengthAt);
        Stream.WriteBuffer(&length, 4);
        Stream.SetPosition(end);
        return;
    }
    vcl::TMemoryStream image;
    // No length goes in front here, as the block stream brings its own total.
    if (Colours == -1)
        Bitmap->SaveToStream(image);
    else
        WriteDIBImage(image, Bitmap, 0, false, Bitmap->Monochrome() ? 2 : Colours);
    // CompressToStream reads from the current position, which is at the end after writing.
    image.SetPosition(0);
    CompressToStream(image, Stream, image.Size());
}

void ReadBitmapPayload(vcl::TStream& Stream, vcl::TBitmap* Bitmap, bool Compressed) {
    vcl::TMemoryStream image;
    if (Compressed) {
        DecompressFromStream(Stream, image);
    } else {
        int32_t length = 0;
        Stream.ReadBuffer(&length, 4);
        // Checked before SetSize, so a damaged length cannot cause a huge allocation.
        if (length < 0 || length > Stream.Size() - Stream.Position())
            throw vcl::EReadError(vcl::Format("Bitmap data damaged: %d bytes cannot follow", length));
        image.SetSize(length);
        if (length > 0)
            Stream.ReadBuffer(image.Memory(), length);
    }
    // Both branches leave the position behind the data. Bitmap is touched only from here on, once
    // the whole payload has been read.
    image.SetPosition(0);
    Bitmap->LoadFromStream(image);
}

} // namespace widgets
