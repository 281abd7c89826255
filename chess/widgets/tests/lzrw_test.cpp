// Block compression: the exact block bytes, the group and stored-form limits, round trips,
// and damaged blocks refused without touching memory outside the buffers.
#include "widgets/foundation/vesk_lzrw.h"

#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace widgets;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs byte vectors through CompressBlock and DecompressBlock and compares both the exact block
// and the restored data. A block starts with a flag byte: 0x80 means the source follows as it is,
// 0x40 means groups of a two-byte control word and up to sixteen items. Control bits are used from
// the highest down, where 0 marks a literal byte and 1 a copy or a run. Further tests cover the
// size limits and blocks that must be refused.
Bytes Compress(const Bytes& Source) {
    Bytes out(Source.size() + LzrwSlack);
    out.resize(CompressBlock(Source.data(), out.data(), static_cast<uint16_t>(Source.size())));
    return out;
}

Bytes Decompress(const Bytes& Block, uint32_t Capacity) {
    Bytes out(Capacity);
    // The capacity is the limit given to the decoder; the returned count then cuts the buffer to
    // what was really written.
    out.resize(DecompressBlock(Block.data(), out.data(), static_cast<uint16_t>(Block.size()), Capacity));
    return out;
}

Bytes Random(size_t N, uint32_t Seed) {
    std::mt19937 rng(Seed);
    Bytes b(N);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

struct BlockCase {
    std::string name;
    Bytes source;
    Bytes block;
};

TEST(LzrwBlock, ExactBytes) {
    const uint8_t b = 0x5A;
    // A run stores its length less 16, so 20 equal bytes give 4. Fifteen are too few for a run:
    // one literal is followed by the copy 0x001B, distance 1 and length 11 + 3 = 14.
    const BlockCase cases[] = {
        {"empty", {}, {0x80}},
        {"one byte", {b}, {0x80, b}},
        {"two bytes", {b, b}, {0x80, b, b}},
        {"run of 20", Bytes(20, b), {0x40, 0x80, 0x00, 0x00, 0x00, 0x04, b}},
        {"15 equal bytes: literal and copy", Bytes(15, b), {0x40, 0x40, 0x00, b, 0x00, 0x1B}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compress(c.source), c.block);
        EXPECT_EQ(Decompress(c.block, static_cast<uint32_t>(c.source.size())), c.source);
    }
}

// Sixteen runs of different bytes fill one control word; a seventeenth item opens a new one.
TEST(LzrwBlock, SeventeenthItemStartsANewControlWord) {
    Bytes sixteen;
    for (uint8_t v = 0; v < 16; ++v)
        sixteen.insert(sixteen.end(), 16, v);
    const Bytes one = Compress(sixteen);
    // One flag byte, two control bytes and sixteen runs of four bytes make 67.
    ASSERT_EQ(one.size(), 1u + 2 + 16 * 4);
    // All sixteen items are runs, so every control bit is set.
    EXPECT_EQ(one[1], 0xFF);
    EXPECT_EQ(one[2], 0xFF);

    Bytes seventeen = sixteen;
    // Four different bytes with no earlier match stay literals, which take one byte each.
    seventeen.push_back(0x77);
    seventeen.push_back(0x78);
    seventeen.push_back(0x79);
    seventeen.push_back(0x7A);
    const Bytes two = Compress(seventeen);
    // The second group adds its own control word and four literals, 67 + 2 + 4 = 73.
    ASSERT_EQ(two.size(), 1u + 2 + 16 * 4 + 2 + 4);
    const size_t second = 3 + 16 * 4;
    EXPECT_EQ(two[second], 0x00); // four literals: 0000 then the unused bits
    EXPECT_EQ(two[second + 1], 0x00);
    EXPECT_EQ(Decompress(two, static_cast<uint32_t>(seventeen.size())), seventeen);
}

TEST(LzrwBlock, IncompressibleDataIsStored) {
    for (size_t n : {3u, 4u, 100u, 4096u, 65529u}) {
        SCOPED_TRACE(n);
        const Bytes source = Random(n, static_cast<uint32_t>(n));
        const Bytes block = Compress(source);
        // Data that does not shrink costs just the flag byte, which limits the growth of any block
        // to one byte.
        ASSERT_EQ(block.size(), n + 1);
        EXPECT_EQ(block[0], 0x80);
        EXPECT_EQ(Decompress(block, static_cast<uint32_t>(n)), source);
    }
}

TEST(LzrwBlock, RoundTripsUpToTheLargestBlock) {
    std::mt19937 rng(7);
    for (size_t n : {3u, 17u, 18u, 19u, 255u, 4095u, 4097u, 32781u, 65528u, 65529u}) {
        SCOPED_TRACE(n);
        // Text-like data with repeats near and far, and runs of every length class.
        Bytes source;
        while (source.size() < n) {
            const auto kind = rng() % 4;
            if (kind == 0 && source.size() > 10) {
                // Distances reach up to 5000, beyond the 4095 that the copy's twelve distance bits
                // can express, so some repeats are too far away to copy.
                const size_t back = 1 + rng() % std::min<size_t>(source.size(), 5000);
                const size_t len = 1 + rng() % 30;
                for (size_t i = 0; i < len; ++i)
                    source.push_back(source[source.size() - back]);
            } else if (kind == 1) {
                source.insert(source.end(), 1 + rng() % 5000, static_cast<uint8_t>(rng()));
            } else {
                source.push_back(static_cast<uint8_t>('a' + rng() % 8));
            }
        }
        // The last piece may overshoot, so the data is cut to the exact size under test.
        source.resize(n);
        const Bytes block = Compress(source);
        EXPECT_LE(block.size(), n + 1);
        EXPECT_EQ(Decompress(block, static_cast<uint32_t>(n)), source);
    }
}

TEST(LzrwBlock, OversizedSourceIsRefused) {
    Bytes source(65530, 1);
    // The fill value 0xEE shows that the size is refused before the output's first byte is
    // written.
    Bytes out(source.size() + LzrwSlack, 0xEE);
    EXPECT_THROW(CompressBlock(source.data(), out.data(), 65530), vcl::EInvalidOperation);
    EXPECT_EQ(out[0], 0xEE);
}

// Each block is copied into a buffer of exactly its size, and the destination is exactly as
// large as allowed, so the address sanitizer sees any access beyond them. The error names
// the block as damaged and why.
TEST(LzrwBlock, DamagedBlocksRaiseTheReadError) {
    // The capacity is part of each case. The copy 0x002B reaches back two bytes when only one has
    // been written, and 0x001F would bring the output to 1 + 18 = 19 bytes where 10 are allowed.
    // The run's count of 0x100 means 272 bytes against 100.
    const struct {
        std::string name;
        Bytes block;
        uint32_t capacity;
    } cases[] = {
        {"no flag byte", {}, 8},
        {"no control word", {0x40, 0x00}, 8},
        {"copy from before the start", {0x40, 0x40, 0x00, 'x', 0x00, 0x2B}, 32},
        {"copy past the destination", {0x40, 0x40, 0x00, 'x', 0x00, 0x1F}, 10},
        {"run past the destination", {0x40, 0x80, 0x00, 0x00, 0x01, 0x00, 'r'}, 100},
        {"copy item cut by the block end", {0x40, 0x80, 0x00, 0x00}, 32},
        {"run item cut by the block end", {0x40, 0x80, 0x00, 0x00, 0x00, 0x04}, 32},
        {"literal past the destination", {0x40, 0x00, 0x00, 'a', 'b', 'c'}, 2},
        {"stored block larger than its destination", {0x80, 1, 2, 3}, 2},
        {"control word without items",
         [] {
             // Sixteen literals use up the first control word, and the two zero bytes then form a
             // second one with no item after it. The capacity of 64 leaves room, so the missing
             // items are the only reason to refuse the block.
             Bytes b{0x40, 0x00, 0x00};
             b.insert(b.end(), 16, 'q');
             b.push_back(0x00);
             b.push_back(0x00);
             return b;
         }(),
         64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_unique<uint8_t[]>(c.block.size());
        std::copy(c.block.begin(), c.block.end(), source.get());
        auto dest = std::make_unique<uint8_t[]>(c.capacity);
        try {
            DecompressBlock(source.get(), dest.get(), static_cast<uint16_t>(c.block.size()), c.capacity);
            ADD_FAILURE() << "no read error";
        } catch (const vcl::EReadError& error) {
            // The case names double as the expected message text, so rewording an error in the
            // decoder means changing the name here too.
            EXPECT_EQ(std::string(error.what()), "Damaged compressed block: " + c.name);
        }
    }
}

} // namespace
