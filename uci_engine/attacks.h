// Tactical questions about the current position: attacks on a square, sliders behind a
// piece, pins and the static exchange of a capture. None of them changes the position.
#pragma once

#include <cstdint>

#include "bits.h"
#include "defs.h"
#include "position.h"

namespace quendel {

// The questions below are asked at nearly every node: they live here so that the search,
// the move generator and the evaluation can inline them.

// 1 when a piece of `side` attacks the square given as a one-bit board, else 0. Whether
// the square is occupied, and by whom, does not matter.
inline int32_t isatt(int32_t side, Bitboard target) {
    const int32_t t = fastlsb(target);
    const Bitboard* p = pieces[side];
    if ((p[King] | p[Queen]) & kingmoves[t])
        return 1;
    // A bishop on a pawn-capture square touches the target diagonally.
    if ((p[Pawn] | p[Bishop]) & pawncaps[t][side ^ 1])
        return 1;
    if (p[Knight] & knightmoves[t])
        return 1;
    if ((p[Rook] | p[Queen]) & rook_attacks(t))
        return 1;
    if ((p[Bishop] | p[Queen]) & bishop_attacks(t))
        return 1;
    return 0;
}

// The pieces of `side` that attack the square.
inline Bitboard attackbit2(int32_t square, int32_t side) {
    const Bitboard* p = pieces[side];
    return (p[Pawn] & pawncaps[square][side ^ 1]) | (p[Knight] & knightmoves[square]) |
           ((p[Bishop] | p[Queen]) & bishop_attacks(square)) | ((p[Rook] | p[Queen]) & rook_attacks(square)) |
           (p[King] & kingmoves[square]);
}

// All pieces of both sides that attack the square; the sliding attacks are looked up once
// for both.
inline Bitboard attackbit(int32_t square) {
    const Bitboard* w = pieces[White];
    const Bitboard* b = pieces[Black];
    return (w[Pawn] & pawncaps[square][Black]) | (b[Pawn] & pawncaps[square][White]) |
           ((w[Knight] | b[Knight]) & knightmoves[square]) |
           ((w[Bishop] | w[Queen] | b[Bishop] | b[Queen]) & bishop_attacks(square)) |
           ((w[Rook] | w[Queen] | b[Rook] | b[Queen]) & rook_attacks(square)) |
           ((w[King] | b[King]) & kingmoves[square]);
}

// The first piece on the ray from `square` along `step` when it is a slider of that line's
// type (of either side, or of `side` alone); otherwise empty.
inline Bitboard behindfigure2(int32_t square, int32_t step, int32_t side) {
    const int32_t d = getdir_index(step);
    if (d == 0)
        return 0;
    return line_attacks(empty, square, step) & line_sliders(side, step) & dirA[d][square];
}
inline Bitboard behindfigure(int32_t square, int32_t step) {
    const int32_t d = getdir_index(step);
    if (d == 0)
        return 0;
    return line_attacks(empty, square, step) & (line_sliders(White, step) | line_sliders(Black, step)) &
           dirA[d][square];
}

// 1 when the piece on a is pinned against square b by a slider of side ^ 1.
int32_t is_bound(int32_t a, int32_t b, int32_t side);

// Static exchange value of `move` for `side`, the side making it, in pcval units.
int32_t swap(Move move, int32_t side);

} // namespace quendel
