// Small bit functions used in the innermost loops of generation, evaluation and search.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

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

// Number of the lowest set square. An empty board gives 63.
constexpr int32_t fastlsb(Bitboard b) {
    if (std::is_constant_evaluated())
        return foldedTable[detail::fold_index(b)];
    return b ? std::countr_zero(b) : 63; // the bit scan every x86-64 has
}

namespace detail {
// The population-count instruction is not part of the x86-64 baseline the program is built
// for: ask the processor once and use it where it exists.
#if defined(__x86_64__) && !defined(__POPCNT__)
inline const bool hasPopcnt = __builtin_cpu_supports("popcnt");
#endif

constexpr int32_t popcount_swar(Bitboard b) {
    b = b - ((b >> 1) & 0x5555555555555555ull);
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int32_t>((b * 0x0101010101010101ull) >> 56);
}
} // namespace detail

constexpr int32_t bitcnt(Bitboard b) {
#if defined(__x86_64__) && !defined(__POPCNT__)
    if (std::is_constant_evaluated())
        return detail::popcount_swar(b);
    if (detail::hasPopcnt) {
        Bitboard count;
        asm("popcnt %1, %0" : "=r"(count) : "r"(b) : "cc");
        return static_cast<int32_t>(count);
    }
    return detail::popcount_swar(b);
#else
    return std::popcount(b);
#endif
}

constexpr uint32_t pow2(int32_t n) {
    return 1u << (n & 31);
}

} // namespace quendel
