/*
 * Fills the lookup tables behind attack generation, pawn masks and position keys. build_tables
 * resets the key generator, clears the tables that need it, then runs build_square_tables and
 * build_line_tables for each square. Sliding attacks rest on one agreement: getbitmask puts a
 * square on a rotated board, getshiftmask tells where its line starts there, and line_attacks
 * walks the normal board counting squares in the same order. The tables are shared globals, so
 * code that reads them must run after build_tables.
 */
#include "tables.h"

#include <cstdlib>
#include <cstring>

#include "bits.h"

namespace quendel {

// Numbers the a1-h8 diagonals in turn from the a8 corner (bit 0) to the h1 corner (bit 63), each
// from its lower end upward. The long diagonal from a1 to h8 takes bits 28 to 35.
const int32_t r045map[64] = {
    28, 36, 43, 49, 54, 58, 61, 63, //
    21, 29, 37, 44, 50, 55, 59, 62, //
    15, 22, 30, 38, 45, 51, 56, 60, //
    10, 16, 23, 31, 39, 46, 52, 57, //
    6,  11, 17, 24, 32, 40, 47, 53, //
    3,  7,  12, 18, 25, 33, 41, 48, //
    1,  4,  8,  13, 19, 26, 34, 42, //
    0,  2,  5,  9,  14, 20, 27, 35,
};

// The r045map number of the lowest square on each square's diagonal: b2 and h8 both give 28, the
// bit of a1. The two tables must change together, or the shifts cut out the wrong bits.
const int32_t r045shift[64] = {
    28, 36, 43, 49, 54, 58, 61, 63, //
    21, 28, 36, 43, 49, 54, 58, 61, //
    15, 21, 28, 36, 43, 49, 54, 58, //
    10, 15, 21, 28, 36, 43, 49, 54, //
    6,  10, 15, 21, 28, 36, 43, 49, //
    3,  6,  10, 15, 21, 28, 36, 43, //
    1,  3,  6,  10, 15, 21, 28, 36, //
    0,  1,  3,  6,  10, 15, 21, 28,
};

// Each rook corner clears one bit and each king square two: h1 leaves 14, a1 leaves 13, and e1
// leaves 12, which lacks both bits.
const int32_t castlemask[64] = {
    13, 15, 15, 15, 12, 15, 15, 14, //
    15, 15, 15, 15, 15, 15, 15, 15, //
    15, 15, 15, 15, 15, 15, 15, 15, //
    15, 15, 15, 15, 15, 15, 15, 15, //
    15, 15, 15, 15, 15, 15, 15, 15, //
    15, 15, 15, 15, 15, 15, 15, 15, //
    15, 15, 15, 15, 15, 15, 15, 15, //
    7,  15, 15, 15, 3,  15, 15, 11,
};

const int32_t knightd[9] = {8, -17, -10, 6, 15, 17, 10, -6, -15};

Bitboard bitmask000[64], bitmask045[64], bitmask090[64], bitmask135[64];
int32_t shiftmask000[64], shiftmask045[64], shiftmask090[64], shiftmask135[64];
Bitboard slidemoves000[64][64], slidemoves045[64][64], slidemoves090[64][64], slidemoves135[64][64];
Bitboard knightmoves[64], kingmoves[64];
Bitboard pawnmoves[64][2], pawnmoves2[64][2], pawncaps[64][2];
Bitboard rankmask[64], filemask[64];
Bitboard passedpawnmask[2][64];
Bitboard promotemask[2];
int32_t direction[64][64];
int32_t runto[64][64];
Bitboard dirA[16][64];
uint64_t zobrist[2][8][64];
uint64_t zobcolor;
uint64_t zobcastle[16];
uint64_t zobepsq[64];
uint32_t rndseed = 1;

uint32_t rand32() {
    rndseed = rndseed * 1664525u + 1013904223u;
    return rndseed;
}

Bitboard getbitmask(int32_t orientation, int32_t square) {
    switch (orientation) {
    case 0:
        return Bitboard{1} << square;
    case 1:
        return Bitboard{1} << r045map[square];
    case 2:
        return Bitboard{1} << turn000to090(square);
    case 3:
        // Mirroring the files turns h1-a8 diagonals into a1-h8 ones, so one map serves both
        // boards: h1 mirrors to a1 and gets bit 28.
        return Bitboard{1} << r045map[turn045to135(square)];
    default:
        return 0;
    }
}

int32_t getshiftmask(int32_t orientation, int32_t square) {
    switch (orientation) {
    case 0:
        return 8 * rank_of(square);
    case 1:
        return r045shift[square];
    case 2:
        return 8 * (7 - file_of(square));
    case 3:
        return r045shift[turn045to135(square)];
    default:
        return 0;
    }
}

namespace {

// Zobrist keys use every second value of the generator.
uint64_t next_key() {
    rand32();
    return rand32();
}

// Targets of a list of offsets (count first) that stay on the board without wrapping.
Bitboard offset_targets(int32_t square, const int32_t* offsets) {
    Bitboard targets = 0;
    for (int32_t i = 1; i <= offsets[0]; ++i) {
        const int32_t t = square + offsets[i];
        // A step across the side edge lands at least six files away, while a true step changes the
        // file by two at most: h4 + 10 is b6, six files off, and is dropped.
        if (t >= 0 && t < 64 && std::abs(file_of(t) - file_of(square)) <= 2)
            targets |= Bitboard{1} << t;
    }
    return targets;
}

// One step along a line from sq, or -1 when it would leave the board or wrap around.
int32_t line_step(int32_t sq, int32_t step) {
    const int32_t next = sq + step;
    if (next < 0 || next > 63 || std::abs(file_of(next) - file_of(sq)) > 1)
        return -1;
    return next;
}

// Position of a square on its line: the number of steps toward the line's lower end.
int32_t line_position(int32_t sq, int32_t step) {
    int32_t position = 0;
    for (int32_t t = line_step(sq, -step); t >= 0; t = line_step(t, -step))
        ++position;
    return position;
}

// Attacks along a line for an 8-bit occupancy pattern indexed by line position.
Bitboard line_attacks(int32_t sq, int32_t step, int32_t occ) {
    Bitboard attacks = 0;
    for (const int32_t s : {step, -step}) {
        for (int32_t t = line_step(sq, s); t >= 0; t = line_step(t, s)) {
            attacks |= Bitboard{1} << t;
            // The blocker's square joins the attacks whatever its colour. Its position is measured
            // with the same step in both directions, because occ has one numbering: from a1 along
            // the rank, occ = 8 marks d1 and gives b1, c1 and d1.
            if (occ & (1 << line_position(t, step)))
                break;
        }
    }
    return attacks;
}

void build_square_tables(int32_t n) {
    const int32_t f = file_of(n), r = rank_of(n);
    static const int32_t wpawnd[] = {1, 8}, bpawnd[] = {1, -8};
    static const int32_t wpawnc[] = {2, 7, 9}, bpawnc[] = {2, -7, -9};
    static const int32_t wpawn2mov[] = {1, 16}, bpawn2mov[] = {1, -16};

    // Each key depends on its place in the sequence of draws, so adding or moving one changes the
    // keys after it.
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t kind = 0; kind < 7; ++kind)
            zobrist[side][kind][n] = next_key();

    for (int32_t t = 0; t < 64; ++t) {
        const Bitboard bit = Bitboard{1} << t;
        if (rank_of(t) == r)
            rankmask[n] |= bit;
        if (file_of(t) == f)
            filemask[n] |= bit;
        if (std::abs(file_of(t) - f) <= 1) {
            if (rank_of(t) > r)
                passedpawnmask[White][n] |= bit;
            if (rank_of(t) < r)
                passedpawnmask[Black][n] |= bit;
        }
    }

    bitmask000[n] = getbitmask(0, n);
    bitmask045[n] = getbitmask(1, n);
    bitmask090[n] = getbitmask(2, n);
    bitmask135[n] = getbitmask(3, n);
    // The added 1 skips the line's first square: a piece on either end has nothing behind it to
    // shield, so the six inner squares suffice as index.
    shiftmask000[n] = getshiftmask(0, n) + 1;
    shiftmask045[n] = getshiftmask(1, n) + 1;
    shiftmask090[n] = getshiftmask(2, n) + 1;
    shiftmask135[n] = getshiftmask(3, n) + 1;

    knightmoves[n] = offset_targets(n, knightd);
    kingmoves[n] = offset_targets(n, kingd);
    pawnmoves[n][White] = offset_targets(n, wpawnd);
    pawnmoves[n][Black] = offset_targets(n, bpawnd);
    pawncaps[n][White] = offset_targets(n, wpawnc);
    pawncaps[n][Black] = offset_targets(n, bpawnc);
    pawnmoves2[n][White] = offset_targets(n, wpawn2mov);
    pawnmoves2[n][Black] = offset_targets(n, bpawn2mov);
    if (r == Rank7)
        promotemask[White] |= Bitboard{1} << n;
    if (r == Rank2)
        promotemask[Black] |= Bitboard{1} << n;

    for (int32_t i = 0; i < 64; ++i) {
        // Index bit 0 stands for line position 1, hence the shift: i = 4 gives occ = 8, a blocker
        // at position 3. On short diagonals the pattern bits past the end have no effect, as the
        // walk stops at the edge.
        const int32_t occ = i << 1;
        slidemoves000[n][i] = line_attacks(n, 1, occ);
        slidemoves090[n][i] = line_attacks(n, 8, occ);
        slidemoves045[n][i] = line_attacks(n, 9, occ);
        slidemoves135[n][i] = line_attacks(n, 7, occ);
    }
}

void build_line_tables(int32_t n) {
    for (int32_t d = 1; d <= 8; ++d) {
        const int32_t step = kingd[d];
        int32_t before = -1;
        for (int32_t t = line_step(n, step); t >= 0; t = line_step(t, step)) {
            direction[n][t] = step;
            dirA[d][n] |= Bitboard{1} << t;
            // The neighbour of n gets -1, and each later square gets the one passed just before
            // it: from a1 to d1 the entry is c1.
            runto[n][t] = before;
            before = t;
        }
    }
}

} // namespace

void build_tables() {
    std::memset(slidemoves000, 0, sizeof slidemoves000);
    std::memset(slidemoves045, 0, sizeof slidemoves045);
    std::memset(slidemoves090, 0, sizeof slidemoves090);
    std::memset(slidemoves135, 0, sizeof slidemoves135);
    std::memset(knightmoves, 0, sizeof knightmoves);
    std::memset(kingmoves, 0, sizeof kingmoves);
    std::memset(pawnmoves, 0, sizeof pawnmoves);
    std::memset(pawncaps, 0, sizeof pawncaps);
    std::memset(pawnmoves2, 0, sizeof pawnmoves2);
    std::memset(zobrist, 0, sizeof zobrist);
    std::memset(rankmask, 0, sizeof rankmask);
    std::memset(filemask, 0, sizeof filemask);
    std::memset(passedpawnmask, 0, sizeof passedpawnmask);
    std::memset(direction, 0, sizeof direction);
    std::memset(dirA, 0, sizeof dirA);
    std::memset(promotemask, 0, sizeof promotemask);

    rndseed = 1;
    zobcolor = next_key();
    for (auto& key : zobcastle)
        key = next_key();
    for (auto& key : zobepsq)
        key = next_key();

    // build_line_tables writes just the pairs that share a line. The others must already hold -1,
    // since 0 would mean a1.
    for (auto& row : runto)
        for (auto& entry : row)
            entry = -1;
    for (int32_t n = 0; n < 64; ++n)
        build_square_tables(n);
    for (int32_t n = 0; n < 64; ++n)
        build_line_tables(n);
}

} // namespace quendel
