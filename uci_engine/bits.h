// Small bit functions used in the innermost loops of generation, evaluation and search.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "defs.h"

namespace quendel {

namespace detail {
constexpr uint32_t fold_index(Bitboard b) {
    const Bitboard x = b ^ (b - 1);
    const uint32_t f = static_cast<uint32_t>(x) ^ static_cast<uint32_t>(x >> 32);
    return (f * 0x78291ACFu) >> 26;
}

constexpr std::array<int32_t, 64> make_folded_table() {
    std::array<int32_t, 64> table{};
    for (int32_t s = 0; s < 64; ++s)
        table[fold_index(Bitboard{1} << s)] = s;
    return table;
}
} // namespace detail

// fastlsb's look-up: the square whose single bit folds to each index.
inline constexpr std::array<int32_t, 64> foldedTable = detail::make_folded_table();

// Number of the lowest set square; without a bit-scan instruction. An empty board gives 63.
constexpr int32_t fastlsb(Bitboard b) {
    return foldedTable[detail::fold_index(b)];
}

constexpr int32_t bitcnt(Bitboard b) {
    return std::popcount(b);
}

constexpr uint32_t pow2(int32_t n) {
    return 1u << (n & 31);
}

} // namespace quendel
