/*
 * Packs a block of bytes into literals, copies of earlier bytes and runs of one byte, and unpacks
 * it again. A block starts with a flag byte; compressed data follows in groups of up to 16 items,
 * each group led by a control word whose bits, highest first, are 0 for a literal and 1 for a copy
 * or run. CompressBlock falls back to storing the input when packing does not pay, and
 * DecompressBlock checks each item against both buffers before writing.
 */
#include "vesk_lzrw.h"

#include "vcl/sysutils.h"

#include <cstring>
#include <memory>
#include <new>

namespace widgets {

namespace {

constexpr uint8_t FlagCompressed = 0x40;
constexpr uint8_t FlagStored = 0x80;
// Cannot be a real position, since a block of at most 65535 bytes has positions up to 65534.
constexpr uint16_t EmptySlot = 0xFFFF;
constexpr int TableSize = 4096;
// The limits follow from the two-byte copy item: 12 bits of offset, and 4 bits holding the length
// less 3, so 15 + 3 = 18 at most.
constexpr int MaxOffset = 4095;
constexpr int MinMatch = 3;
constexpr int MaxMatch = 18;
constexpr int MinRun = 16;
// Keeps run - 16 below 4096, so the top four bits of the count word are 0. Together with the zero
// byte before it they read as offset 0, which marks a run.
constexpr int MaxRun = 4095;

// The slot of the three bytes at P; the product is taken in 16 bits.
uint16_t HashSlot(const uint8_t* P) {
    const uint16_t key = static_cast<uint16_t>((((P[0] << 4) ^ P[1]) << 4) ^ P[2]);
    const uint16_t product = static_cast<uint16_t>(key * 40543u);
    // Twelve bits, 0 .. 4095, matching TableSize.
    return static_cast<uint16_t>((product >> 4) & 0xFFF);
}

void PutWord(uint8_t* At, uint16_t Value) {
    At[0] = static_cast<uint8_t>(Value >> 8);
    At[1] = static_cast<uint8_t>(Value);
}

uint16_t GetWord(const uint8_t* At) {
    return static_cast<uint16_t>((At[0] << 8) | At[1]);
}

[[noreturn]] void DamagedBlock(const char* What) {
    throw vcl::EReadError(std::string("Damaged compressed block: ") + What);
}

} // namespace

uint16_t CompressBlock(const uint8_t* Source, uint8_t* Dest, uint16_t Size) {
    if (Size > MaxLzrwBlockSize)
        throw vcl::EInvalidOperation("LZRW block too large: " + std::to_string(Size) + " bytes");
    std::unique_ptr<uint16_t[]> table(new (std::nothrow) uint16_t[TableSize]);
    if (!table)
        throw vcl::EInvalidPointer("LZRW Error!");
    std::fill_n(table.get(), TableSize, EmptySlot);

    const uint32_t size = Size;
    Dest[0] = FlagCompressed;
    // Byte 0 is the flag, and bytes 1 and 2 are kept free for the first control word, which is
    // known only when its group is complete.
    uint32_t y = 3; // output position
    uint32_t z = 1; // position of the current control word
    int k = 0;      // items in the current group
    uint16_t w = 0; // control word
    uint32_t p = 0; // input position
    // Stops once the output outgrows the input. An item begun at y = size can still add a control
    // word and four bytes, so Dest needs room for Size + 6 bytes.
    while (p < size && y <= size) {
        // A new control word is opened only when another item follows, so none stands at the end
        // without items.
        if (k == 16) {
            PutWord(Dest + z, w);
            z = y;
            y += 2;
            k = 0;
        }
        uint32_t run = 1;
        while (run < MaxRun && p + run < size && Source[p + run] == Source[p])
            ++run;
        if (run >= MinRun) {
            // Twenty equal bytes become 0, 0, 4 and the byte itself.
            Dest[y] = 0;
            PutWord(Dest + y + 1, static_cast<uint16_t>(run - MinRun));
            Dest[y + 3] = Source[p];
            y += 4;
            p += run;
            w = static_cast<uint16_t>((w << 1) | 1);
        } else {
            uint32_t match = 0;
            uint32_t offset = 0;
            // Positions less than three bytes before the end cannot match; they are not hashed.
            if (p + MinMatch <= size) {
                uint16_t& slot = table[HashSlot(Source + p)];
                const uint16_t q = slot;
                slot = static_cast<uint16_t>(p);
                // Different bytes can share a slot, so the loop below compares them. q lies before
                // p, so a copy has an offset of at least 1 and cannot be taken for a run.
                if (q != EmptySlot && p - q <= MaxOffset) {
                    offset = p - q;
                    while (match < MaxMatch && p + match < size && Source[p + match] == Source[q + match])
                        ++match;
                }
            }
            if (match >= MinMatch) {
                // Offset 5 with length 7 gives 0x0054.
                PutWord(Dest + y, static_cast<uint16_t>((offset << 4) | (match - MinMatch)));
                y += 2;
                p += match;
                w = static_cast<uint16_t>((w << 1) | 1);
            } else {
                Dest[y++] = Source[p++];
                w = static_cast<uint16_t>(w << 1);
            }
        }
        ++k;
    }
    // Moves a partly filled group to the top bits, where decoding starts: 3 items are shifted by
    // 13. k is 0 only for empty input.
    PutWord(Dest + z, k == 0 ? 0 : static_cast<uint16_t>(w << (16 - k)));
    // If y is within size, the loop ended because all input was consumed. Otherwise the input is
    // stored whole, one byte longer than before; an empty block becomes the flag alone.
    if (y > size) {
        if (size > 0)
            std::memmove(Dest + 1, Source, size);
        Dest[0] = FlagStored;
        y = size + 1;
    }
    return static_cast<uint16_t>(y);
}

uint32_t DecompressBlock(const uint8_t* Source, uint8_t* Dest, uint16_t Size, uint32_t DestSize) {
    if (Size == 0)
        DamagedBlock("no flag byte");
    if (Source[0] == FlagStored) {
        const uint32_t n = Size - 1u;
        if (n > DestSize)
            DamagedBlock("stored block larger than its destination");
        if (n > 0)
            std::memcpy(Dest, Source + 1, n);
        return n;
    }
    if (Size < 3)
        DamagedBlock("no control word");
    uint32_t i = 3;
    uint16_t w = GetWord(Source + 1);
    int bits = 16;
    uint32_t o = 0;
    while (i < Size) {
        if (bits == 0) {
            if (i + 2 >= Size)
                DamagedBlock("control word without items");
            w = GetWord(Source + i);
            i += 2;
            bits = 16;
        }
        if ((w & 0x8000) == 0) {
            if (o >= DestSize)
                DamagedBlock("literal past the destination");
            Dest[o++] = Source[i++];
        } else {
            if (i + 1 >= Size)
                DamagedBlock("copy item cut by the block end");
            const uint32_t offset = (static_cast<uint32_t>(Source[i]) << 4) | (Source[i + 1] >> 4);
            if (offset == 0) {
                if (i + 3 >= Size)
                    DamagedBlock("run item cut by the block end");
                // Reverses the bias of MinRun: a stored 4 means 20 bytes.
                const uint32_t count = ((static_cast<uint32_t>(Source[i + 1]) << 8) | Source[i + 2]) + MinRun;
                // o does not pass DestSize, so the subtraction cannot wrap, whereas o + count
                // might.
                if (count > DestSize - o)
                    DamagedBlock("run past the destination");
                std::memset(Dest + o, Source[i + 3], count);
                o += count;
                i += 4;
            } else {
                const uint32_t length = (Source[i + 1] & 0x0F) + MinMatch;
                if (offset > o)
                    DamagedBlock("copy from before the start");
                if (length > DestSize - o)
                    DamagedBlock("copy past the destination");
                // Byte by byte: an offset below the length repeats the last bytes.
                for (uint32_t n = 0; n < length; ++n, ++o)
                    Dest[o] = Dest[o - offset];
                i += 2;
            }
        }
        // Brings the next item's bit to the top; after 16 items the next control word is read.
        w = static_cast<uint16_t>(w << 1);
        --bits;
    }
    // The number of bytes written, which may be less than DestSize without an error.
    return o;
}

} // namespace widgets
