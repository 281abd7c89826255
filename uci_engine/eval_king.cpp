#include "eval_king.h"

#include <algorithm>
#include <bit>

#include "bits.h"
#include "defs.h"
#include "position.h"
#include "tables.h"

namespace quendel {

namespace {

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

// Squares attacked by the pawns of `side`, once per pawn direction.
Bitboard pawn_attacks_left(Bitboard pawns, int32_t side) {
    constexpr Bitboard NotFileH = ~0x8080808080808080ull;
    return side == White ? (pawns << 7) & NotFileH : (pawns >> 9) & NotFileH;
}
Bitboard pawn_attacks_right(Bitboard pawns, int32_t side) {
    constexpr Bitboard NotFileA = ~0x0101010101010101ull;
    return side == White ? (pawns << 9) & NotFileA : (pawns >> 7) & NotFileA;
}

// Weighs the attacks on the squares around the king: the pieces' attacks as the caller
// collected them, and one for each enemy pawn attack on a square of the zone.
int32_t attack_penalty(int32_t king, int32_t side, const TZoneAttacks& enemy) {
    const int32_t other = side ^ 1;
    const Bitboard zone = kingmoves[king], pawns = pieces[other][Pawn];
    const int32_t pawn_attacks =
        bitcnt(pawn_attacks_left(pawns, other) & zone) + bitcnt(pawn_attacks_right(pawns, other) & zone);
    const int32_t weight = enemy.weight + pawn_attacks;
    return weight * atkweight[enemy.count > 15 ? 15 : enemy.count] * 10 / 256;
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

void king_safety(int32_t king, int32_t side, const TZoneAttacks& enemy, int32_t* mg) {
    mg[side] -= attack_penalty(king, side, enemy) + shelter_penalty(king, side) + storm_penalty(king, side);
}

} // namespace quendel
