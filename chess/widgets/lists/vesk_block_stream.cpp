/*
 * Cuts data into blocks, compresses each by itself and stores them behind a total, and restores
 * them in the same order. The total counts the 4-byte length in front of each block as well as the
 * block, and the reader counts it down to zero to find the end.
 */
#include "vesk_block_stream.h"

#include "widgets/foundation/vesk_lzrw.h"

#include "vcl/sysutils.h"

#include <algorithm>
#include <vector>

namespace widgets {

namespace {

constexpr uint32_t MaxBlockLength = 65535;

[[noreturn]] void Damaged(const std::string& What) {
    throw vcl::EReadError("Compressed data damaged: " + What);
}

} // namespace

void CompressToStream(vcl::TStream& Source, vcl::TStream& Target, int64_t Size) {
    const int64_t totalAt = Target.Position();
    const uint32_t zero = 0;
    // Placeholder for the total, filled in at the end. With a Size of 0 it stays the only thing
    // written.
    Target.WriteBuffer(&zero, 4);
    std::vector<uint8_t> input(MaxStreamBlock);
    std::vector<uint8_t> output(MaxStreamBlock + LzrwSlack);
    uint32_t total = 0;
    for (int64_t left = Size; left > 0;) {
        // A Size of 40000 gives blocks of 32781 and 7219 bytes; both fit the 16-bit count.
        const auto n = static_cast<uint16_t>(std::min<int64_t>(left, MaxStreamBlock));
        Source.ReadBuffer(input.data(), n);
        const uint32_t length = CompressBlock(input.data(), output.data(), n);
        Target.WriteBuffer(&length, 4);
        Target.WriteBuffer(output.data(), static_cast<int32_t>(length));
        total += length + 4;
        left -= n;
    }
    const int64_t end = Target.Position();
    Target.SetPosition(totalAt);
    Target.WriteBuffer(&total, 4);
    Target.SetPosition(end);
}

void DecompressFromStream(vcl::TStream& Source, vcl::TMemoryStream& Target) {
    uint32_t total = 0;
    Source.ReadBuffer(&total, 4);
    if (total > Source.Size() - Source.Position())
        Damaged("the total runs past the end of the data");
    std::vector<uint8_t> block;
    std::vector<uint8_t> output(MaxStreamBlock);
    while (total > 0) {
        uint32_t length = 0;
        // Must come before the next check, where the unsigned total - 4 would wrap around.
        if (total < 4)
            Damaged("a block length is cut");
        Source.ReadBuffer(&length, 4);
        // The 65535 limit also keeps the 16-bit cast below exact.
        if (length > MaxBlockLength || length > total - 4)
            Damaged("a block is longer than the data left");
        block.resize(length);
        Source.ReadBuffer(block.data(), static_cast<int32_t>(length));
        const uint32_t n =
            DecompressBlock(block.data(), output.data(), static_cast<uint16_t>(length), MaxStreamBlock);
        Target.Seek(0, vcl::TSeekOrigin::soEnd);
        Target.WriteBuffer(output.data(), static_cast<int32_t>(n));
        // Cannot wrap, as length is at most total - 4; even an empty block takes 4 off, so the
        // loop ends.
        total -= length + 4;
    }
}

} // namespace widgets
