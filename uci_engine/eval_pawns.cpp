/*
 * Scores pawns in two stages. pawn_structure visits each pawn of both sides, charges isolated,
 * backward and doubled ones, rewards candidates and collects the passers in one bitboard; it reads
 * nothing but pawn placement. passed_pawns then scores a set of passers with the rest of the board
 * in view: supporting pawns, rooks behind, kings, blockers and the side to move. A term that needs
 * other pieces therefore belongs in the second stage, or the first would no longer depend on the
 * pawns alone.
 */
#include "eval_pawns.h"

#include <initializer_list>

#include "attacks.h"
#include "bits.h"
#include "eval_geometry.h"
#include "position.h"
#include "tables.h"

namespace quendel {

namespace {

// The squares of the pawn's file ahead of it.
Bitboard file_ahead(int32_t sq, int32_t side) {
    return passedpawnmask[side][sq] & filemask[sq];
}

// Enemy pawns that would attack a pawn of `side` standing on any of `squares`.
bool attacked_by_pawns(std::initializer_list<int32_t> squares, int32_t side, Bitboard enemy) {
    // Pawn captures are symmetric: an enemy pawn attacks t exactly when it stands where a pawn of
    // `side` on t could capture.
    for (int32_t t : squares)
        if (pawncaps[t][side] & enemy)
            return true;
    return false;
}

// Whether a pawn that is not isolated lags behind its neighbours and cannot safely catch up.
bool is_backward(int32_t sq, int32_t side, Bitboard own, Bitboard enemy) {
    // A neighbour level with the pawn or behind it can still come up to protect it, so the pawn is
    // not backward.
    const Bitboard beside_or_behind = neighbour_files(sq) & ~passedpawnmask[side][sq];
    if (own & beside_or_behind)
        return false;
    const Bitboard pawns = own | enemy;
    const int32_t r = relative_rank(sq, side);
    // From the seventh rank step2 lies off the board. That does no harm, as both squares serve as
    // indexes only after the rank tests below.
    const int32_t step1 = square_ahead(sq, side), step2 = square_ahead(step1, side);

    // A neighbour is one rank ahead, so a single step draws level. With pawns on e3 and d4, an
    // enemy pawn on d5 (hitting e4) or on d6 (hitting e5) makes e3 backward.
    if (own & pawncaps[sq][side]) {
        if (r > 4)
            return true;
        const bool can_advance =
            !(pawns & bitmask000[step1]) && !attacked_by_pawns({step1, step2}, side, enemy);
        return !can_advance;
    }
    const Bitboard two_or_three_ahead = relative_bit(sq, side, -1, 2) | relative_bit(sq, side, 1, 2) |
                                        relative_bit(sq, side, -1, 3) | relative_bit(sq, side, 1, 3);
    // From its first square the pawn can use the double step: e2-e4 draws level with a pawn on d4,
    // or protects one on d5. Both squares must be free of pawns, and e3, e4 and e5 free of enemy
    // pawn attacks.
    if (r == 1 && (own & two_or_three_ahead)) {
        const int32_t step3 = square_ahead(step2, side);
        const bool path_clear = !(pawns & (bitmask000[step1] | bitmask000[step2]));
        return !(path_clear && !attacked_by_pawns({step1, step2, step3}, side, enemy));
    }
    return true;
}

void score_pawn(int32_t sq, int32_t side, TPawnStructure& result) {
    const Bitboard own = pieces[side][Pawn], enemy = pieces[side ^ 1][Pawn];
    const int32_t r = relative_rank(sq, side);
    int32_t& mg = result.mg[side];
    int32_t& eg = result.eg[side];

    const bool open = !(enemy & file_ahead(sq, side));
    const bool passed = open && !(enemy & passedpawnmask[side][sq]);
    if (passed)
        result.passed |= bitmask000[sq];

    // Isolation is tested first because is_backward assumes a neighbour exists; a pawn pays for
    // one of the two at most.
    if (!(own & neighbour_files(sq))) {
        mg -= open ? 20 : 10;
        eg -= 20;
    } else if (is_backward(sq, side, own, enemy)) {
        mg -= open ? 16 : 8;
        eg -= 10;
    }
    // The rear pawn pays, so three pawns on a file cost two deductions.
    if (own & file_ahead(sq, side)) {
        mg -= 10;
        eg -= 20;
    }
    // A candidate has a clear file but enemy pawns on the neighbouring files. Defenders and
    // attackers are counted for its present square, and a tie, even 0 to 0, is enough.
    if (open && !passed) {
        const int32_t defenders = bitcnt(own & pawncaps[sq][side ^ 1]);
        const int32_t attackers = bitcnt(enemy & pawncaps[sq][side]);
        if (defenders >= attackers) {
            mg += quad(5, 55, r);
            eg += quad(10, 110, r);
        }
    }
}

// Own pawns beside or diagonally behind the passer, each worth v/2, or v/4 when an enemy
// king or minor piece stands on one of the squares it would advance through.
int32_t support(int32_t sq, int32_t side, int32_t v) {
    struct Neighbour {
        int32_t df, dr;
    };
    static constexpr Neighbour neighbours[] = {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}};
    const int32_t other = side ^ 1;
    const Bitboard blockers = pieces[other][King] | pieces[other][Bishop] | pieces[other][Knight];
    const Bitboard front = relative_bit(sq, side, 0, 1);
    int32_t score = 0;
    for (const Neighbour& n : neighbours) {
        if (!(relative_bit(sq, side, n.df, n.dr) & pieces[side][Pawn]))
            continue;
        // The front square belongs to every neighbour's test, so a blocker there halves all the
        // support. With v = 40 a neighbour brings 20, or 10 when hindered.
        const Bitboard advance = relative_bit(sq, side, n.df, n.dr + 1) | front;
        score += (advance & blockers) ? v / 4 : v / 2;
    }
    return score;
}

// Rooks on the pawn's file behind it: an own one helps, an enemy one hinders.
int32_t rook_behind(int32_t sq, int32_t side, int32_t v) {
    // The other side's mask runs the opposite way, so it selects the squares behind this pawn.
    const Bitboard behind = file_attacks(empty, sq) & filemask[sq] & passedpawnmask[side ^ 1][sq];
    int32_t score = 0;
    if (behind & pieces[side][Rook])
        score += v / 4;
    if (behind & pieces[side ^ 1][Rook])
        score -= v / 4;
    return score;
}

// Whether the passer promotes by force against a bare king: it runs out of the defending
// king's square, or its own king escorts it.
bool unstoppable(int32_t sq, int32_t side, int32_t to_move) {
    const int32_t other = side ^ 1;
    const int32_t own_king = fastlsb(pieces[side][King]), enemy_king = fastlsb(pieces[other][King]);
    const int32_t promotion = square_at(file_of(sq), side == White ? Rank8 : Rank1);
    const bool path_occupied = (~empty[0] & file_ahead(sq, side)) != 0;
    if (!path_occupied) {
        // A pawn on its first square is counted from one step further on, because the double step
        // saves a move. From e5 three ranks are left: the enemy king must be more than 3 steps
        // from e8, or more than 4 if it moves first.
        const int32_t start = relative_rank(sq, side) == 1 ? square_ahead(sq, side) : sq;
        const int32_t ranks_left = 7 - relative_rank(start, side);
        if (distance(enemy_king, promotion) > ranks_left + (to_move == other ? 1 : 0))
            return true;
    }
    // Being next to both squares, the king guards the way, as on d7 with a pawn on e6. On a rook
    // file a king on the same file would stand in its own pawn's way.
    const bool rook_file = file_of(sq) == FileA || file_of(sq) == FileH;
    return distance(own_king, promotion) <= 1 && distance(own_king, sq) <= 1 &&
           !(rook_file && file_of(own_king) == file_of(sq));
}

// The passer's step ahead does not lose material.
bool free_passer(int32_t sq, int32_t side) {
    const int32_t front = square_ahead(sq, side);
    if (!(empty[0] & bitmask000[front]))
        return false;
    const int32_t promotion = relative_rank(front, side) == 7 ? Queen : NoPiece;
    return swap(make_move(sq, front, Pawn, NoPiece, promotion), side) >= 0;
}

int32_t endgame_delta(int32_t sq, int32_t side, int32_t to_move) {
    const int32_t other = side ^ 1;
    const int32_t front = square_ahead(sq, side);
    // Kings are measured to the square ahead of the pawn, the enemy's distance weighing four times
    // as much. The sum before bonuses is at least 85: enemy king on that square, own king seven
    // steps away.
    int32_t delta = 120 + 20 * distance(fastlsb(pieces[other][King]), front) -
                    5 * distance(fastlsb(pieces[side][King]), front);
    // Pawns are left out, so a defender with king and pawns still counts as bare.
    const bool bare_king = (pieces[other][0] & ~pieces[other][Pawn] & ~pieces[other][King]) == 0;
    if (bare_king && unstoppable(sq, side, to_move))
        delta += 800;
    else if (free_passer(sq, side))
        delta += 60;
    return delta;
}

} // namespace

TPawnStructure pawn_structure() {
    TPawnStructure result;
    for (int32_t side = White; side <= Black; ++side)
        for (Bitboard b = pieces[side][Pawn]; b; b &= b - 1)
            score_pawn(fastlsb(b), side, result);
    return result;
}

// `side` is the side to move, not the owner of the pawns; `passed` may mix both colours, so each
// owner is looked up on the board.
void passed_pawns(Bitboard passed, int32_t side, int32_t* mg, int32_t* eg) {
    for (; passed; passed &= passed - 1) {
        const int32_t sq = fastlsb(passed);
        const int32_t s = getcolor(bitmask000[sq]);
        const int32_t r = relative_rank(sq, s);
        const int32_t v = quad(10, 70, r);

        int32_t score = v + support(sq, s, v) + rook_behind(sq, s, v);
        // The enemy king anywhere ahead on the pawn's file or a neighbouring one costs half the
        // base value.
        if (pieces[s ^ 1][King] & passedpawnmask[s][sq])
            score -= v / 2;
        mg[s] += score;
        eg[s] += 20 + 2 * score;

        const int32_t delta = endgame_delta(sq, s, side);
        if (delta > 0)
            eg[s] += (delta * bonus[r] + 128) / 256;
    }
}

} // namespace quendel
