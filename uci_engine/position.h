// The engine's one global position: the piece boards, the four rotated empty-square
// boards, the game history with its current record, and the per-ply move lists. Also the
// look-ups of sliding attacks on the current occupancy.
#pragma once

#include <cassert>
#include <cstdint>

#include "defs.h"
#include "tables.h"

namespace quendel {

constexpr int32_t MaxPly = 64;
// Records for the longest game the rules allow (the 75-move rule and fivefold repetition
// end every game within 17,697 plies) and the search's own line beyond it.
constexpr int32_t MaxHistory = 17700 + MaxPly + 1;
constexpr int32_t MaxMoves = 256;
// Move-list slot that the search never reaches; the UCI loop, the book and the game-end
// test generate into it.
constexpr int32_t SparePly = 63;

// One record per ply of the game and of the current search line.
struct THistory {
    Move move;          // played from this position; 0 until one is
    int32_t castle;     // castling-right bits
    int32_t epsq;       // en-passant target square, -1 when none
    int32_t fifty;      // half-moves since the last capture, pawn move or castling
    int32_t mgscore[2]; // per side: pcval plus middle-game square values
    int32_t egscore[2]; // per side: endpcval plus end-game square values
    uint64_t hash;      // Zobrist key of the position
    uint64_t pawnhash;  // Zobrist key of the pawns alone
};

struct TMoveEntry {
    Move move;
    int32_t score;
};

// pieces[side][0] is all that side's pieces, [1..6] one board per kind, [7] stays empty.
extern Bitboard pieces[2][8];
// EMPTY squares in the four orientations (bit set = empty).
extern Bitboard empty[4];
extern THistory H[MaxHistory];
// The record of the current position.
extern THistory* status;
extern TMoveEntry M[MaxPly][MaxMoves];
extern int32_t movcnt[MaxPly];

// Index of the current record in H.
inline int32_t history_index() {
    return static_cast<int32_t>(status - H);
}

// Kind 0..6 on a one-bit square board, looking only at `side`'s boards (pawn, rook,
// bishop, knight, queen, else king); 0 for an empty square.
inline int32_t getpiece(Bitboard square, int32_t side) {
    if (square & empty[0])
        return NoPiece;
    if (square & pieces[side][Pawn])
        return Pawn;
    if (square & pieces[side][Rook])
        return Rook;
    if (square & pieces[side][Bishop])
        return Bishop;
    if (square & pieces[side][Knight])
        return Knight;
    if (square & pieces[side][Queen])
        return Queen;
    return King;
}

// 0 when the square holds a white piece, otherwise 1 (also for an empty square).
inline int32_t getcolor(Bitboard square) {
    return (square & pieces[White][0]) ? White : Black;
}

// Flips the occupancy of a square in all four empty-square boards of `emp`.
inline void toggle_empty(Bitboard* emp, int32_t sq) {
    assert(is_square(sq));
    emp[0] ^= bitmask000[sq];
    emp[1] ^= bitmask045[sq];
    emp[2] ^= bitmask090[sq];
    emp[3] ^= bitmask135[sq];
}

// The 6-bit occupancy index of a rank or file (its shift is at most 57).
inline int32_t straight_index(Bitboard emp, int32_t shift) {
    return static_cast<int32_t>((~emp >> shift) & 63);
}
// The same for a diagonal. A corner square alone on its diagonal has the shift 64; its rows
// of the attack tables are empty at every index, so the shift is simply taken modulo 64.
inline int32_t diagonal_index(Bitboard emp, int32_t shift) {
    return static_cast<int32_t>((~emp >> (shift & 63)) & 63);
}

// Sliding attacks for the occupancy given by the four boards `emp`.
inline Bitboard rank_attacks(const Bitboard* emp, int32_t sq) {
    return slidemoves000[sq][straight_index(emp[0], shiftmask000[sq])];
}
inline Bitboard file_attacks(const Bitboard* emp, int32_t sq) {
    return slidemoves090[sq][straight_index(emp[2], shiftmask090[sq])];
}
inline Bitboard diag045_attacks(const Bitboard* emp, int32_t sq) {
    return slidemoves045[sq][diagonal_index(emp[1], shiftmask045[sq])];
}
inline Bitboard diag135_attacks(const Bitboard* emp, int32_t sq) {
    return slidemoves135[sq][diagonal_index(emp[3], shiftmask135[sq])];
}
inline Bitboard rook_attacks(const Bitboard* emp, int32_t sq) {
    return rank_attacks(emp, sq) | file_attacks(emp, sq);
}
inline Bitboard bishop_attacks(const Bitboard* emp, int32_t sq) {
    return diag045_attacks(emp, sq) | diag135_attacks(emp, sq);
}

// The same on the current position.
inline Bitboard rook_attacks(int32_t sq) {
    return rook_attacks(empty, sq);
}
inline Bitboard bishop_attacks(int32_t sq) {
    return bishop_attacks(empty, sq);
}
inline Bitboard queen_attacks(int32_t sq) {
    return rook_attacks(sq) | bishop_attacks(sq);
}

// Attacks along the one line of a step (±1 rank, ±8 file, ±9 and ±7 diagonals).
inline Bitboard line_attacks(const Bitboard* emp, int32_t sq, int32_t step) {
    switch (step) {
    case 1:
    case -1:
        return rank_attacks(emp, sq);
    case 8:
    case -8:
        return file_attacks(emp, sq);
    case 9:
    case -9:
        return diag045_attacks(emp, sq);
    case 7:
    case -7:
        return diag135_attacks(emp, sq);
    default:
        return 0;
    }
}

// Attacks along the one line of a step on the current occupancy with square `gone` taken
// off the board (it must be occupied).
inline Bitboard line_attacks_without(int32_t sq, int32_t step, int32_t gone) {
    const Bitboard without[4] = {empty[0] ^ bitmask000[gone], empty[1] ^ bitmask045[gone],
                                 empty[2] ^ bitmask090[gone], empty[3] ^ bitmask135[gone]};
    return line_attacks(without, sq, step);
}

// Sliders of `side` that move along the line of a step: rooks and queens for ranks and
// files, bishops and queens for diagonals.
inline Bitboard line_sliders(int32_t side, int32_t step) {
    const bool straight = step == 1 || step == -1 || step == 8 || step == -8;
    return pieces[side][straight ? Rook : Bishop] | pieces[side][Queen];
}

} // namespace quendel
