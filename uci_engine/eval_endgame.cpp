/*
 * Recognises drawn endings by material class and lowers both score multipliers for them.
 * apply_draw_recogniser settles some classes outright; for the others draw_init_list writes the
 * squares in a fixed order, pawn side first, mirrored so that the pawn moves up the board on files
 * a to d. The recognisers read the list by position, so each depends on that order. In all of them
 * turn 0 means that the pawn side is to move.
 */
#include "eval_endgame.h"

#include "bits.h"
#include "eval_geometry.h"
#include "eval_material.h"
#include "position.h"
#include "tables.h"

namespace quendel {

namespace {

// Order of the kinds in the square list.
constexpr int32_t ListKinds[] = {Queen, Rook, Bishop, Knight, Pawn};

// Writes the king, then the other pieces in ListKinds order, and returns the place after the last
// one, where the next side goes on.
int32_t* append_side(int32_t* out, int32_t side) {
    *out++ = fastlsb(pieces[side][King]);
    for (int32_t kind : ListKinds)
        for (Bitboard b = pieces[side][kind]; b; b &= b - 1)
            *out++ = fastlsb(b);
    return out;
}

bool on_file(int32_t sq, int32_t file) {
    return file_of(sq) == file;
}

bool either_of(int32_t sq, int32_t a, int32_t b) {
    return sq == a || sq == b;
}

// The pawn's path: the squares of its file ahead of it, on the real board.
Bitboard pawn_path(int32_t pawn, int32_t side) {
    return passedpawnmask[side][pawn] & filemask[pawn];
}

// Whether a bishop or knight on `guard` stands on the path or attacks a square of it.
bool guards_path(int32_t guard, int32_t kind, Bitboard path) {
    const Bitboard reach = kind == Bishop ? bishop_attacks(guard) : knightmoves[guard];
    // The guard's own square counts as well, so a piece that blocks the pawn is enough.
    return ((bitmask000[guard] | reach) & path) != 0;
}

// Limit of draw_kpkq for a pawn on a7; -1 when the placement is not one of the drawn ones.
int32_t kpkq_limit_a7(int32_t king, int32_t queen, int32_t turn) {
    // The limit is the distance from the promotion square that the queen's king must exceed for a
    // draw. It is one lower when the pawn side is to move, which makes more positions drawn.
    if (either_of(king, squares::B7, squares::B8))
        return turn == 0 ? 3 : 4;
    if (king == squares::A8 || (either_of(king, squares::C7, squares::C8) && queen != squares::A8))
        return turn == 1 && !on_file(queen, FileB) ? -1 : 4;
    return -1;
}

// Limit of draw_kpkq for a pawn on c7; -1 when the placement is not one of the drawn ones.
int32_t kpkq_limit_c7(int32_t king, int32_t queen, int32_t turn) {
    const int32_t pawn_to_move = turn == 0 ? 1 : 0;
    // True when queen and king lie in the same direction from c7. The kings it is used for, on b7,
    // b8, d7 and d8, touch the pawn, so the queen is then the farther of the two.
    const bool queen_behind_king =
        direction[squares::C7][queen] == direction[squares::C7][king] && direction[squares::C7][king] != 0;
    if (king == squares::C8)
        return 5 - pawn_to_move;
    if (either_of(king, squares::B7, squares::B8))
        return (queen_behind_king ? 4 : 3) - pawn_to_move;
    if (either_of(king, squares::D7, squares::D8))
        return (queen_behind_king ? 5 : 4) - pawn_to_move;
    // Comes after the adjacent kings on purpose: for those a queen on c8 does not rule out the
    // draw.
    if (queen == squares::C8)
        return -1;
    if (either_of(king, squares::A7, squares::A8))
        return turn == 1 && !on_file(queen, FileB) ? -1 : 3;
    if (either_of(king, squares::E7, squares::E8))
        return turn == 1 && !on_file(queen, FileD) ? -1 : 4;
    return -1;
}

bool draw_knpk(const int32_t* list) {
    // The list is [pawn king, knight, pawn, defending king].
    return list[2] == squares::A7 && distance(list[3], squares::A8) <= 1;
}

// Rook and pawn against rook; list [pawn king, rook, pawn, rook king, rook].
bool draw_krpkr(const int32_t* list) {
    const int32_t king = list[0], rook = list[1], pawn = list[2], defender = list[3], rook2 = list[4];
    // Adding a8 to the file gives the promotion square, as the mirrored pawn always moves up.
    const int32_t f = file_of(pawn), promotion = f + squares::A8;
    if (defender == promotion && file_of(rook2) > f)
        return true;
    // On the same file a higher square number means a higher rank, so the defending king stands in
    // front of the pawn.
    if (on_file(defender, f) && defender > pawn)
        return true;
    if (rook != promotion || rank_of(pawn) != Rank7 || !either_of(defender, squares::G7, squares::H7) ||
        !on_file(rook2, f))
        return false;
    // Reached only with the stronger side's rook in front of its own pawn on the seventh rank and
    // the other rook on that file. The pawn's king must be more than 1 away from the pawn when
    // that rook is on ranks 1 to 3, and more than 2 otherwise.
    return distance(king, pawn) > (rank_of(rook2) <= Rank3 ? 1 : 2);
}

// Pawn against a bishop or a knight; list [pawn king, pawn, piece king, piece].
bool draw_pawn_minor(const int32_t* list, int32_t mask, int32_t pawn_side, int32_t kind) {
    // A second XOR with the mask undoes the mirroring, since the path and the attacks are taken on
    // the real board.
    const int32_t pawn = list[1] ^ mask;
    return guards_path(list[3] ^ mask, kind, pawn_path(pawn, pawn_side));
}

// Opposite bishops with one pawn; list [pawn king, bishop, pawn, defender, bishop].
bool draw_kbpkb(const int32_t* list, int32_t mask, int32_t pawn_side) {
    // Mirroring changes the colour of both bishops' squares or of neither, so the comparison holds
    // on the mirrored list.
    if (square_color(list[1]) == square_color(list[4]))
        return false;
    const int32_t pawn = list[2] ^ mask;
    return guards_path(list[4] ^ mask, Bishop, pawn_path(pawn, pawn_side));
}

// The side that owns the pawn in the classes that have a recogniser.
int32_t pawn_side_of(int32_t cls) {
    switch (cls) {
    case KPK:
    case KBPK:
    case KPKQ:
    case KPKR:
    case KPKB:
    case KPKN:
    case KNPK:
    case KRPKR:
    case KBPKB:
        return White;
    default:
        // Also reached by classes without a recogniser; the side does not matter there, because
        // pawn_ending_drawn returns false for them.
        return Black;
    }
}

// Whether the pawn ending of class `cls` is drawn, on the list of the pawn side.
bool pawn_ending_drawn(int32_t cls, const int32_t* list, int32_t mask, int32_t pawn_side, int32_t turn) {
    switch (cls) {
    case KPK:
    case KKP:
        return kpk_draw(list[1], list[0], list[2], turn);
    case KBPK:
    case KKBP:
        return kbpk_draw(list[2], list[1], list[3]);
    case KPKQ:
    case KQKP:
        return draw_kpkq(list, turn);
    case KPKR:
    case KRKP:
        return draw_kpkr(list, turn);
    case KPKB:
    case KBKP:
        return draw_pawn_minor(list, mask, pawn_side, Bishop);
    case KPKN:
    case KNKP:
        return draw_pawn_minor(list, mask, pawn_side, Knight);
    case KNPK:
    case KKNP:
        return draw_knpk(list);
    case KRPKR:
    case KRKRP:
        return draw_krpkr(list);
    case KBPKB:
    case KBKBP:
        return draw_kbpkb(list, mask, pawn_side);
    default:
        return false;
    }
}

// The value both multipliers take when the class's ending is drawn.
int32_t drawn_multiplier(int32_t cls) {
    switch (cls) {
    case KPK:
    case KKP:
    case KBPK:
    case KKBP:
        // 0 makes the position an exact draw, while the 1 below keeps a sixteenth of the score, so
        // that the search still sees which side is better.
        return 0;
    default:
        return 1;
    }
}

} // namespace

int32_t draw_init_list(int32_t* list, int32_t c) {
    int32_t* end = append_side(list, c);
    end = append_side(end, c ^ 1);
    *end = 0;

    int32_t mask = 0;
    // The lowest pawn decides the left-right mirroring. A black pawn on e7 (52) gets the mask 7 |
    // 56 = 63 and becomes 52 ^ 63 = 11, which is d2.
    if (pieces[c][Pawn] && file_of(fastlsb(pieces[c][Pawn])) >= FileE)
        mask |= 7;
    if (c == Black)
        mask |= 56;
    // The loop stops before the closing 0, which stays unmirrored.
    for (int32_t* sq = list; sq != end; ++sq)
        *sq ^= mask;
    return mask;
}

// Expects mirrored squares: the pawn moves up on files a to d, and the file tests below look only
// at file a for a rook pawn.
int32_t kpk_draw(int32_t pawn, int32_t own_king, int32_t defending_king, int32_t turn) {
    const int32_t f = file_of(pawn), r = rank_of(pawn);
    if (defending_king == pawn + 8) {
        if (r < Rank7)
            return 1;
        // On the seventh rank it is also a draw with the pawn's king diagonally behind: for a pawn
        // on d7 (51) that is e6 (44) or c6 (42). File a is tested first, so pawn - 9 cannot wrap
        // round the board edge.
        return f == FileA || turn == 1 || own_king == pawn - 7 || own_king == pawn - 9;
    }
    if (defending_king == pawn + 16)
        return 1;

    // The kings face each other with one rank between them and the pawn side has to move, so it
    // must give way.
    if (turn == 0 && defending_king == own_king + 16) {
        // The rank test is needed because pawn - 1 of a4 (24) is h3 (23).
        const bool beside = rank_of(own_king) == r && (own_king == pawn - 1 || own_king == pawn + 1);
        const bool just_ahead = r < Rank5 && rank_of(own_king) == r + 1 && distance(own_king, pawn + 8) <= 1;
        if (beside || just_ahead)
            return 1;
    }
    if (f != FileA)
        return 0;
    if (distance(defending_king, squares::A8) <= 1)
        return 1;
    // A pawn on its second rank can move two squares, so it counts as one on the third: in both
    // cases the defending king must be on c4 or higher.
    const int32_t pawn_rank = r == Rank2 ? Rank3 : r;
    return on_file(own_king, FileA) && on_file(defending_king, FileC) && rank_of(defending_king) > pawn_rank;
}

int32_t kbpk_draw(int32_t pawn, int32_t bishop, int32_t defending_king) {
    // a1 and a8 differ in colour, so a bishop on a1's colour can never control the promotion
    // square of the a-pawn.
    return on_file(pawn, FileA) && distance(defending_king, squares::A8) <= 1 &&
           square_color(bishop) == square_color(0);
}

int32_t draw_kpkq(const int32_t* list, int32_t turn) {
    const int32_t king = list[0], pawn = list[1], defender = list[2], queen = list[3];
    int32_t limit = -1, corner = 0;
    if (pawn == squares::A7) {
        limit = kpkq_limit_a7(king, queen, turn);
        corner = squares::A8;
    } else if (pawn == squares::C7) {
        limit = kpkq_limit_c7(king, queen, turn);
        corner = squares::C8;
    }
    // With the pawn on a7, its king on b7 and a defending king on e8, 4 away from a8, it is a draw
    // if the pawn side moves (limit 3) but not if the queen's side does (limit 4).
    return limit >= 0 && distance(defender, corner) > limit;
}

int32_t draw_kpkr(const int32_t* list, int32_t turn) {
    const int32_t king = list[0], pawn = list[1], defender = list[2], rook = list[3];
    const int32_t f = file_of(pawn), r = rank_of(pawn), promotion = f + squares::A8;

    // A king that does not touch the pawn is accepted only two files away and at most one rank
    // off; with the rook's side to move, the rook must also stand on the file between them.
    if (distance(king, pawn) != 1) {
        const int32_t rank_gap = rank_of(king) > r ? rank_of(king) - r : r - rank_of(king);
        if (distance(king, pawn) != 2 || rank_gap > 1)
            return 0;
        if (turn == 1 && file_of(rook) != (file_of(king) + f) / 2)
            return 0;
    }
    // Estimates the moves the pawn side needs: king and pawn to the promotion square, and one more
    // when the king stands there and has to step off.
    int32_t n = distance(king, promotion) + distance(pawn, promotion) + (king == promotion ? 1 : 0);
    if (king == pawn + 8) {
        if (f == FileA)
            return 0;
        ++n;
    }
    const int32_t rook_helps = rank_of(rook) == Rank8 || on_file(rook, f) ? 1 : 0;
    const int32_t pawn_to_move = turn == 0 ? 1 : 0;
    // For n = 3 and no help from the rook's place, the defending king must be more than 1 away
    // from the promotion square if the pawn side moves, else more than 2.
    return distance(defender, promotion) > n - 1 + rook_helps - pawn_to_move;
}

void apply_draw_recogniser(int32_t cls, int32_t side, int32_t* mul) {
    switch (cls) {
    case KK:
    case KQKQ:
    case KRKR:
    case KBKB:
        mul[White] = mul[Black] = 0;
        return;
    case NoClass:
    case KBK:
    case KKB:
    case KNK:
    case KKN:
    case KNKN:
        // These classes keep the multipliers the caller has set.
        return;
    default:
        break;
    }
    const int32_t pawn_side = pawn_side_of(cls);
    int32_t list[DrawListSize];
    const int32_t mask = draw_init_list(list, pawn_side);
    const int32_t turn = side == pawn_side ? 0 : 1;
    // Without a recognised draw the multipliers stay as they were.
    if (pawn_ending_drawn(cls, list, mask, pawn_side, turn))
        mul[White] = mul[Black] = drawn_multiplier(cls);
}

} // namespace quendel
