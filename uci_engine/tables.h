// The precomputed tables of the engine: rotated-bitboard layouts, sliding, leaper and pawn
// attacks, masks, line tables and Zobrist keys. All are built once by initarr and never
// change afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "defs.h"

namespace quendel {

// Rotated layouts. Orientation 0 is the normal numbering, 1 the 45-degree board (a1-h8
// diagonals are runs of bits), 2 the 90-degree board (files are runs), 3 the 135-degree
// board (h1-a8 diagonals are runs).
extern const int32_t r045map[64];
extern const int32_t r045shift[64];

constexpr int32_t turn000to090(int32_t sq) {
    return (7 - file_of(sq)) * 8 + rank_of(sq);
}
constexpr int32_t turn045to135(int32_t sq) {
    return rank_of(sq) * 8 + (7 - file_of(sq));
}

// One-bit board of each square in each orientation.
extern Bitboard bitmask000[64], bitmask045[64], bitmask090[64], bitmask135[64];
// Right shift that brings the six inner squares of a square's line to bits 0..5; 64 for
// the two squares alone on their diagonal.
extern int32_t shiftmask000[64], shiftmask045[64], shiftmask090[64], shiftmask135[64];

// Sliding attacks by [square][6-bit occupancy index]: along the rank (000), the a1-h8
// diagonal (045), the file (090) and the h1-a8 diagonal (135).
extern Bitboard slidemoves000[64][64], slidemoves045[64][64], slidemoves090[64][64], slidemoves135[64][64];

extern Bitboard knightmoves[64], kingmoves[64];
extern Bitboard pawnmoves[64][2], pawnmoves2[64][2], pawncaps[64][2];

extern Bitboard rankmask[64], filemask[64];
extern Bitboard passedpawnmask[2][64];
// [0] rank 7, [1] rank 2: a pawn of side s on promotemask[s] promotes with its next step.
extern Bitboard promotemask[2];
// Castling rights that survive a move from or to the square.
extern const int32_t castlemask[64];

// Line step from the first square toward the second; 0 when they share no line.
extern int32_t direction[64][64];
// The square before the second on the way from the first; -1 when adjacent or unrelated.
extern int32_t runto[64][64];
// Rays by direction number 1..8 (the order of kingd); rows 0 and 9..15 stay empty.
extern Bitboard dirA[16][64];
// Steps of the direction numbers 1..8; index 0 unused.
inline constexpr int32_t kingd[9] = {8, -9, -1, 7, 8, 9, 1, -7, -8};
extern const int32_t knightd[9];

// Zobrist keys; only the low 32 bits are random.
extern uint64_t zobrist[2][8][64];
extern uint64_t zobcolor;
extern uint64_t zobcastle[16];
extern uint64_t zobepsq[64];
extern uint32_t rndseed;

// Linear congruential generator behind the Zobrist keys.
uint32_t rand32();

// The square's one-bit board in orientation 0..3; 0 for any other orientation.
Bitboard getbitmask(int32_t orientation, int32_t square);
// Bit number at which the square's whole line starts in orientation 0..3; 0 otherwise.
int32_t getshiftmask(int32_t orientation, int32_t square);
// Direction number 1..8 of a line step, 0 for any other value.
namespace detail {
constexpr std::array<int8_t, 19> make_direction_numbers() {
    std::array<int8_t, 19> numbers{};
    for (int32_t d = 1; d <= 8; ++d)
        numbers[kingd[d] + 9] = static_cast<int8_t>(d);
    return numbers;
}
inline constexpr std::array<int8_t, 19> directionNumbers = make_direction_numbers();
} // namespace detail

constexpr int32_t getdir_index(int32_t step) {
    return step >= -9 && step <= 9 ? detail::directionNumbers[step + 9] : 0;
}

// Builds every table above and the piece-square tables. Called by initarr.
void build_tables();

} // namespace quendel
