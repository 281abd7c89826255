/*
 * Adds the middlegame and endgame terms of rooks, bishops, knights and queens to score arrays
 * indexed by side. For one side at a time, the loops at the end look up a piece's attack set, pass
 * it or the square to the term function of its kind, and count the same set against the squares
 * around the enemy king. The global boards are only read, and both kings must stand on them, since
 * each king's square is taken from its bitboard.
 */
#include "eval_pieces.h"

#include "bits.h"
#include "defs.h"
#include "eval_geometry.h"
#include "position.h"
#include "pst.h"
#include "tables.h"

namespace quendel {

namespace {

// The rank of the enemy's pawns on which a rook or queen presses, and the rank behind it.
bool on_seventh(int32_t sq, int32_t side, int32_t enemy_king) {
    const int32_t other = side ^ 1;
    const int32_t seventh = side == White ? Rank7 : Rank2, eighth = side == White ? Rank8 : Rank1;
    if (rank_of(sq) != seventh)
        return false;
    // Holding the rank pays only with a target: an enemy pawn on the same rank, or the enemy king
    // shut in on the rank behind it.
    return (pieces[other][Pawn] & rankmask[square_at(FileA, seventh)]) || rank_of(enemy_king) == eighth;
}

int32_t mobility(Bitboard attacks, int32_t side) {
    // Index 0 holds all pieces of a side, so own-occupied squares drop out while captures still
    // count.
    return bitcnt(attacks & ~pieces[side][0]);
}

void rook_terms(int32_t sq, Bitboard attacks, int32_t side, int32_t enemy_king, bool attacking, int32_t* mg,
                int32_t* eg) {
    const int32_t other = side ^ 1;
    const int32_t m = mobility(attacks, side);
    // Seven reachable squares are neutral; 14 give +14 here and +28 in the endgame.
    mg[side] += 2 * m - 14;
    eg[side] += 2 * (2 * m - 14);

    int32_t open = 0;
    // An own pawn on the file gives 0; otherwise an enemy pawn makes it 10 and no pawn at all 20.
    if (!(pieces[side][Pawn] & filemask[sq]))
        open = (pieces[other][Pawn] & filemask[sq]) ? 10 : 20;
    mg[side] += open;
    eg[side] += 2 * open;

    const int32_t file_gap = file_of(enemy_king) - file_of(sq);
    // Charged to the enemy's score, middlegame only: 20 when the rook shares the king's file, 10
    // on a neighbouring file.
    if (attacking && file_gap >= -1 && file_gap <= 1)
        mg[other] -= file_gap == 0 ? 20 : 10;

    if (on_seventh(sq, side, enemy_king)) {
        mg[side] += 20;
        eg[side] += 40;
    }
}

void bishop_terms(Bitboard attacks, int32_t side, int32_t* mg, int32_t* eg) {
    const int32_t m = mobility(attacks, side);
    mg[side] += 5 * m - 30;
    eg[side] += 5 * m - 30;
}

// A knight that no enemy pawn can drive away gains half its square value for each own
// pawn that supports it and for an enemy pawn that shields it from the front.
int32_t outpost(int32_t sq, int32_t side) {
    const int32_t other = side ^ 1;
    // Without its own file, the mask leaves the neighbouring files ahead, from where an enemy pawn
    // could come to attack the knight.
    if (pieces[other][Pawn] & passedpawnmask[side][sq] & ~filemask[sq])
        return 0;
    // A square value of 20 gives half = 10, so two supporters and a shielding pawn add 30. A
    // negative square value turns the bonus into a penalty.
    const int32_t half = pst[side][Knight][sq].mg / 2;
    const Bitboard own = pieces[side][Pawn];
    int32_t bonus = 0;
    if (own & relative_bit(sq, side, -1, -1))
        bonus += half;
    if (own & relative_bit(sq, side, 1, -1))
        bonus += half;
    // On the last two ranks no enemy pawn can stand in front, and from the last one the step would
    // leave the board.
    const bool has_front = side == White ? rank_of(sq) < Rank7 : rank_of(sq) > Rank2;
    if (has_front && (pieces[other][Pawn] & relative_bit(sq, side, 0, 1)))
        bonus += half;
    return bonus;
}

void knight_terms(int32_t sq, int32_t side, int32_t* mg, int32_t* eg) {
    const int32_t m = mobility(knightmoves[sq], side);
    mg[side] += 4 * m - 16 + outpost(sq, side);
    eg[side] += 4 * m - 16;
}

void queen_terms(int32_t sq, int32_t side, int32_t enemy_king, int32_t* mg, int32_t* eg) {
    if (on_seventh(sq, side, enemy_king)) {
        mg[side] += 10;
        eg[side] += 20;
    }
    const int32_t d = distance(sq, enemy_king);
    // Nearness counts double in the endgame: at distance 1 the queen earns 9 and 18.
    mg[side] += 10 - d;
    eg[side] += 2 * (10 - d);
}

} // namespace

bool can_attack(int32_t side) {
    // King and queen alone make 2 and fail; one more knight, bishop or rook makes 3 and passes.
    return pieces[side][Queen] && bitcnt(pieces[side][0] & ~pieces[side][Pawn]) > 2;
}

void eval_pieces(const bool* attacking, int32_t* mg, int32_t* eg, TZoneAttacks* zone) {
    for (int32_t side = White; side <= Black; ++side) {
        const int32_t enemy_king = fastlsb(pieces[side ^ 1][King]);
        const bool attacks_king = attacking[side];
        // Without the attack on the king, the zone stays empty and nothing is counted.
        const Bitboard king_zone = attacks_king ? kingmoves[enemy_king] : 0;
        TZoneAttacks& collected = zone[side];
        const auto count_zone = [&](Bitboard attacks, int32_t weight) {
            const int32_t n = bitcnt(attacks & king_zone);
            // A square hit by two pieces counts twice. The totals are added to what zone[side]
            // already holds, so it must start cleared.
            collected.count += n;
            collected.weight += n * weight;
        };
        for (Bitboard b = pieces[side][Rook]; b; b &= b - 1) {
            const int32_t sq = fastlsb(b);
            const Bitboard attacks = rook_attacks(sq);
            rook_terms(sq, attacks, side, enemy_king, attacks_king, mg, eg);
            count_zone(attacks, RookZoneWeight);
        }
        for (Bitboard b = pieces[side][Bishop]; b; b &= b - 1) {
            const Bitboard attacks = bishop_attacks(fastlsb(b));
            bishop_terms(attacks, side, mg, eg);
            count_zone(attacks, MinorZoneWeight);
        }
        for (Bitboard b = pieces[side][Knight]; b; b &= b - 1) {
            const int32_t sq = fastlsb(b);
            knight_terms(sq, side, mg, eg);
            count_zone(knightmoves[sq], MinorZoneWeight);
        }
        for (Bitboard b = pieces[side][Queen]; b; b &= b - 1) {
            const int32_t sq = fastlsb(b);
            queen_terms(sq, side, enemy_king, mg, eg);
            // The queen's own terms need no attack set, so the lookup is skipped when the zone is
            // empty.
            if (attacks_king)
                count_zone(queen_attacks(sq), QueenZoneWeight);
        }
    }
}

} // namespace quendel
