// Small square measures shared by the evaluation terms.
#pragma once

#include <cstdint>

#include "defs.h"
#include "tables.h"

namespace quendel {

// The squares by name, for the terms that look at given squares (A1 = 0, H8 = 63).
namespace squares {
constexpr int32_t A1 = 0, B1 = 1, C1 = 2, D1 = 3, E1 = 4, F1 = 5, G1 = 6, H1 = 7;
constexpr int32_t A2 = 8, B2 = 9, C2 = 10, D2 = 11, E2 = 12, F2 = 13, G2 = 14, H2 = 15;
constexpr int32_t A3 = 16, B3 = 17, C3 = 18, D3 = 19, E3 = 20, F3 = 21, G3 = 22, H3 = 23;
constexpr int32_t A4 = 24, B4 = 25, C4 = 26, D4 = 27, E4 = 28, F4 = 29, G4 = 30, H4 = 31;
constexpr int32_t A5 = 32, B5 = 33, C5 = 34, D5 = 35, E5 = 36, F5 = 37, G5 = 38, H5 = 39;
constexpr int32_t A6 = 40, B6 = 41, C6 = 42, D6 = 43, E6 = 44, F6 = 45, G6 = 46, H6 = 47;
constexpr int32_t A7 = 48, B7 = 49, C7 = 50, D7 = 51, E7 = 52, F7 = 53, G7 = 54, H7 = 55;
constexpr int32_t A8 = 56, B8 = 57, C8 = 58, D8 = 59, E8 = 60, F8 = 61, G8 = 62, H8 = 63;
} // namespace squares

// King-step distance: the larger of the file and rank differences.
constexpr int32_t distance(int32_t a, int32_t b) {
    const int32_t df = file_of(a) - file_of(b), dr = rank_of(a) - rank_of(b);
    const int32_t f = df < 0 ? -df : df, r = dr < 0 ? -dr : dr;
    return f > r ? f : r;
}

// Square colour: 0 for a1's colour, 1 for a8's.
constexpr int32_t square_color(int32_t sq) {
    return (rank_of(sq) + file_of(sq)) & 1;
}

// Rank counted from `side`'s own first rank.
constexpr int32_t relative_rank(int32_t sq, int32_t side) {
    return side == White ? rank_of(sq) : 7 - rank_of(sq);
}

// The square one step ahead for `side` (up for White, down for Black).
constexpr int32_t square_ahead(int32_t sq, int32_t side) {
    return side == White ? sq + 8 : sq - 8;
}

// The square df files and dr ranks away from sq as seen by `side` (dr > 0 is ahead);
// -1 when it is off the board.
constexpr int32_t relative_square(int32_t sq, int32_t side, int32_t df, int32_t dr) {
    const int32_t f = file_of(sq) + df, r = rank_of(sq) + (side == White ? dr : -dr);
    return f < FileA || f > FileH || r < Rank1 || r > Rank8 ? -1 : square_at(f, r);
}

// The one-bit board of relative_square; empty off the board.
inline Bitboard relative_bit(int32_t sq, int32_t side, int32_t df, int32_t dr) {
    const int32_t target = relative_square(sq, side, df, dr);
    return target < 0 ? 0 : bitmask000[target];
}

// Squares of the neighbouring files of the square's file, all ranks.
inline Bitboard neighbour_files(int32_t sq) {
    Bitboard files = 0;
    if (file_of(sq) > FileA)
        files |= filemask[sq - 1];
    if (file_of(sq) < FileH)
        files |= filemask[sq + 1];
    return files;
}

} // namespace quendel
