/*
 * Builds the piece-square tables from small file and rank profiles, weighted per piece kind, plus
 * hand corrections to the middle-game part. Both sides come from one White calculation: init_pst
 * writes each value to White's square and to the rank-mirrored square for Black, so the profiles
 * need no side. pst holds zeros until init_pst has run.
 */
#include "pst.h"

#include <cstring>

#include "defs.h"

namespace quendel {

TPstValue pst[2][8][64];

namespace {

constexpr int32_t C2[8] = {-2, -1, 0, 1, 1, 0, -1, -2};
constexpr int32_t C3[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int32_t C4[8] = {-4, -2, 0, 1, 1, 0, -2, -4};
constexpr int32_t NR[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
constexpr int32_t KF[8] = {3, 4, 2, 0, 0, 2, 4, 3};
constexpr int32_t KR[8] = {1, 0, -2, -3, -4, -5, -6, -7};

TPstValue white_value(int32_t kind, int32_t f, int32_t r) {
    switch (kind) {
    case Pawn:
        return {5 * C3[f], 0};
    case Knight:
        // A knight on a1 gets 5 * -4 + 5 * -4 + 5 * -2 = -50 in the middle game and -40 in the end
        // game, which has no NR term.
        return {5 * C4[f] + 5 * C4[r] + 5 * NR[r], 5 * C4[f] + 5 * C4[r]};
    case Bishop:
        return {2 * C3[f] + 2 * C3[r], 3 * C3[f] + 3 * C3[r]};
    case Rook:
        return {3 * C2[f], 0};
    case Queen:
        return {0, 4 * C3[f] + 4 * C3[r]};
    case King:
        return {10 * KF[f] + 10 * KR[r], 12 * C3[f] + 12 * C3[r]};
    default:
        return {0, 0};
    }
}

// Hand corrections to White's middle-game values on top of the profiles.
int32_t white_correction(int32_t kind, int32_t f, int32_t r) {
    const bool centre_file = f == FileD || f == FileE;
    switch (kind) {
    case Pawn:
        if (!centre_file)
            return 0;
        return r == Rank2 ? -20 : r == Rank3 ? 5 : r == Rank4 ? 25 : r == Rank5 ? 15 : 0;
    case Bishop:
        return (r == Rank1 ? -10 : 0) + (f == r || f + r == 7 ? 4 : 0);
    case Queen:
        return r == Rank1 ? -5 : 0;
    default:
        return 0;
    }
}

} // namespace

void init_pst() {
    std::memset(pst, 0, sizeof pst);
    for (int32_t kind = Pawn; kind <= King; ++kind) {
        for (int32_t sq = 0; sq < 64; ++sq) {
            const int32_t f = file_of(sq), r = rank_of(sq);
            TPstValue value = white_value(kind, f, r);
            value.mg += white_correction(kind, f, r);
            pst[White][kind][sq] = value;
            // White's value for e2 (rank index 1) lands on e7 (rank index 6) for Black.
            pst[Black][kind][square_at(f, 7 - r)] = value;
        }
    }
}

} // namespace quendel
