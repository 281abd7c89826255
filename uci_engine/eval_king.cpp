#include "eval_king.h"

#include <algorithm>
#include <bit>

#include "bits.h"
#include "defs.h"
#include "position.h"
#include "tables.h"

namespace quendel {

namespace {

// Weights of one attack on a square next to the king, by the attacking kind.
constexpr int32_t QueenWeight = 9, RookWeight = 5, MinorWeight = 3;

// Rank distance from `square` to the first pawn of `pawns` ahead of it for `side`, looking
// only at the second to seventh ranks; 0 when none is met.
int32_t first_pawn_ahead(int32_t square, int32_t side, Bitboard pawns) {
    constexpr Bitboard FileABits = 0x0101010101010101ull, SecondToSeventh = 0x00FFFFFFFFFFFF00ull;
    const int32_t rank = rank_of(square);
    const Bitboard file = (FileABits << file_of(square)) & SecondToSeventh & pawns;
    if (side == White) {
        const Bitboard ahead = rank < Rank8 ? file & (~Bitboard{0} << (8 * (rank + 1))) : 0;
        return ahead ? rank_of(std::countr_zero(ahead)) - rank : 0;
    }
    const Bitboard ahead = file & ((Bitboard{1} << (8 * rank)) - 1);
    return ahead ? rank - rank_of(63 - std::countl_zero(ahead)) : 0;
}

// Counts the attacks on the squares around the king. Sliding and knight attacks are
// symmetric, so each enemy piece's attack set is looked up once and met with the whole zone
// instead of asking every square of the zone which pieces reach it.
int32_t attack_penalty(int32_t king, int32_t side) {
    const int32_t other = side ^ 1;
    const Bitboard zone = kingmoves[king];
    int32_t count = 0, weight = 0;
    const auto add = [&](Bitboard attacked, int32_t w) {
        const int32_t n = bitcnt(attacked & zone);
        count += n;
        weight += n * w;
    };
    for (Bitboard b = pieces[other][Queen]; b; b &= b - 1)
        add(queen_attacks(fastlsb(b)), QueenWeight);
    for (Bitboard b = pieces[other][Rook]; b; b &= b - 1)
        add(rook_attacks(fastlsb(b)), RookWeight);
    for (Bitboard b = pieces[other][Bishop]; b; b &= b - 1)
        add(bishop_attacks(fastlsb(b)), MinorWeight);
    for (Bitboard b = pieces[other][Knight]; b; b &= b - 1)
        add(knightmoves[fastlsb(b)], MinorWeight);
    for (Bitboard b = zone; b; b &= b - 1)
        weight += bitcnt(pawncaps[fastlsb(b)][side] & pieces[other][Pawn]);
    return weight * atkweight[count > 15 ? 15 : count] * 10 / 256;
}

// Shelter of three files centred on `centre`'s file, the centre counting twice; measured
// from `centre`'s rank. A sum of 0 counts as 11.
int32_t shelter_sum(int32_t centre, int32_t side) {
    int32_t sum = 2 * shelter(centre, side);
    if (file_of(centre) < FileH)
        sum += shelter(centre + 1, side);
    if (file_of(centre) > FileA)
        sum += shelter(centre - 1, side);
    return sum == 0 ? 11 : sum;
}

int32_t shelter_penalty(int32_t king, int32_t side) {
    const int32_t now = shelter_sum(king, side);
    const int32_t back_rank = side == White ? Rank1 : Rank8;
    const int32_t castle = status->castle;
    int32_t best = now;
    if (castle & (side == White ? CastleWhiteQueen : CastleBlackQueen))
        best = std::min(best, shelter_sum(square_at(FileB, back_rank), side));
    if (castle & (side == White ? CastleWhiteKing : CastleBlackKing))
        best = std::min(best, shelter_sum(square_at(FileG, back_rank), side));
    return (now + best) / 2;
}

int32_t storm_penalty(int32_t king, int32_t side) {
    const int32_t own = file_of(king), enemy = file_of(fastlsb(pieces[side ^ 1][King]));
    const bool opposite_wings = (own <= FileC && enemy >= FileF) || (own >= FileF && enemy <= FileC);
    if (!opposite_wings)
        return 0;
    int32_t penalty = 0;
    for (int32_t f = own - 1; f <= own + 1; ++f)
        if (f >= FileA && f <= FileH)
            penalty += storm(square_at(f, rank_of(king)), side);
    return penalty;
}

} // namespace

int32_t shelter(int32_t square, int32_t side) {
    return sheltertable[first_pawn_ahead(square, side, pieces[side][Pawn])];
}

int32_t storm(int32_t square, int32_t side) {
    switch (first_pawn_ahead(square, side, pieces[side ^ 1][Pawn])) {
    case 4:
        return 10;
    case 3:
        return 30;
    case 2:
        return 60;
    default:
        return 0;
    }
}

void king_safety(int32_t king, int32_t side, int32_t* mg) {
    mg[side] -= attack_penalty(king, side) + shelter_penalty(king, side) + storm_penalty(king, side);
}

} // namespace quendel
