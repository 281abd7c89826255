#include "eval_material.h"

#include <algorithm>
#include <cstdlib>

#include "bits.h"
#include "eval_endgame.h"
#include "eval_geometry.h"
#include "position.h"
#include "tables.h"

namespace quendel {

namespace {

constexpr int32_t BishopPairBonus = 50;

struct TCount {
    int32_t pawns, knights, bishops, rooks, queens;

    int32_t total() const { return pawns + knights + bishops + rooks + queens; }
    int32_t non_pawns() const { return knights + bishops + rooks + queens; }
    int32_t majors() const { return rooks + 2 * queens; }
    int32_t minors() const { return knights + bishops; }
    // Material without pawns, a major counting twice.
    int32_t weight() const { return 2 * majors() + minors(); }
};

TCount count_side(int32_t side) {
    return {bitcnt(pieces[side][Pawn]), bitcnt(pieces[side][Knight]), bitcnt(pieces[side][Bishop]),
            bitcnt(pieces[side][Rook]), bitcnt(pieces[side][Queen])};
}

// The single piece kind of a side whose total is 1.
int32_t only_kind(const TCount& c) {
    return c.pawns ? Pawn : c.knights ? Knight : c.bishops ? Bishop : c.rooks ? Rook : Queen;
}

int32_t one_against_none(int32_t kind, int32_t bishop, int32_t knight, int32_t pawn) {
    return kind == Bishop ? bishop : kind == Knight ? knight : kind == Pawn ? pawn : NoClass;
}

int32_t one_against_one(int32_t w, int32_t b) {
    struct Pair {
        int32_t white, black, cls;
    };
    static constexpr Pair pairs[] = {
        {Queen, Queen, KQKQ}, {Queen, Pawn, KQKP},    {Pawn, Queen, KPKQ},    {Rook, Rook, KRKR},
        {Rook, Pawn, KRKP},   {Pawn, Rook, KPKR},     {Bishop, Bishop, KBKB}, {Bishop, Pawn, KBKP},
        {Pawn, Bishop, KPKB}, {Knight, Knight, KNKN}, {Knight, Pawn, KNKP},   {Pawn, Knight, KPKN},
    };
    for (const Pair& p : pairs)
        if (p.white == w && p.black == b)
            return p.cls;
    return NoClass;
}

// A piece and a pawn against nothing.
int32_t piece_and_pawn(const TCount& c, int32_t bishop_class, int32_t knight_class) {
    if (c.pawns != 1)
        return NoClass;
    return c.bishops ? bishop_class : c.knights ? knight_class : NoClass;
}

// Rook or bishop with a pawn against the same piece alone.
int32_t piece_and_pawn_against_piece(const TCount& more, const TCount& less, int32_t rook_class,
                                     int32_t bishop_class) {
    if (more.pawns != 1)
        return NoClass;
    if (more.rooks && less.rooks)
        return rook_class;
    if (more.bishops && less.bishops)
        return bishop_class;
    return NoClass;
}

int32_t material_class(const TCount& w, const TCount& b) {
    const int32_t tw = w.total(), tb = b.total();
    if (tw == 0 && tb == 0)
        return KK;
    if (tw == 1 && tb == 0)
        return one_against_none(only_kind(w), KBK, KNK, KPK);
    if (tw == 0 && tb == 1)
        return one_against_none(only_kind(b), KKB, KKN, KKP);
    if (tw == 1 && tb == 1)
        return one_against_one(only_kind(w), only_kind(b));
    if (tw == 2 && tb == 0)
        return piece_and_pawn(w, KBPK, KNPK);
    if (tw == 0 && tb == 2)
        return piece_and_pawn(b, KKBP, KKNP);
    if (tw == 2 && tb == 1)
        return piece_and_pawn_against_piece(w, b, KRPKR, KBPKB);
    if (tw == 1 && tb == 2)
        return piece_and_pawn_against_piece(b, w, KRKRP, KBKBP);
    return NoClass;
}

int32_t game_phase(const TCount& w, const TCount& b) {
    const int32_t m = w.minors() + b.minors() + 2 * (w.rooks + b.rooks) + 4 * (w.queens + b.queens);
    return (256 * m + 12) / 24;
}

// How much of its advantage side s (counts `s`) can win against o, by material alone.
int32_t general_multiplier(const TCount& s, const TCount& o) {
    const int32_t tot = s.weight();
    int32_t other = o.weight();
    if (s.pawns == 0) {
        if (tot == 1)
            return 0;
        if (tot == 2 && s.knights == 2)
            return o.pawns >= 1 && other == 0 ? 1 : 0;
        if (tot == 2 && s.bishops == 2 && o.knights == 1 && other == 1)
            return 8;
        return s.majors() < 3 && tot - other < 2 ? 2 : 16;
    }
    if (s.pawns == 1) {
        // The defender can give up a minor piece, or a rook, for the pawn.
        if (o.minors() > 0)
            other -= 1;
        else if (o.rooks > 0)
            other -= 2;
        else
            return 16;
        if (tot == 1 || (tot == 2 && s.knights == 2))
            return 4;
        return s.majors() < 3 && tot - other < 2 ? 8 : 16;
    }
    return 16;
}

int32_t king_square(int32_t side) {
    return fastlsb(pieces[side][King]);
}

// Whether a bishop of `side` stands on a square of `sq`'s colour.
bool bishop_on_color_of(int32_t side, int32_t sq) {
    for (Bitboard b = pieces[side][Bishop]; b; b &= b - 1)
        if (square_color(fastlsb(b)) == square_color(sq))
            return true;
    return false;
}

// Whether all pawns of `side` stand on the file of its lowest-numbered pawn.
bool pawns_on_one_file(int32_t side) {
    const Bitboard pawns = pieces[side][Pawn];
    return pawns && (pawns & ~filemask[fastlsb(pawns)]) == 0;
}

bool only_bishops_and_pawns(const TCount& c) {
    return c.knights == 0 && c.rooks == 0 && c.queens == 0;
}

// The king of `defender` stands on the pawn's file ahead of it, seen from the pawn's side.
bool king_in_front(int32_t defender, int32_t pawn) {
    const int32_t king = king_square(defender);
    if (file_of(king) != file_of(pawn))
        return false;
    return defender == Black ? rank_of(king) > rank_of(pawn) : rank_of(king) < rank_of(pawn);
}

void lower(int32_t* mul, int32_t value) {
    *mul = std::min(*mul, value);
}

// White's rook pawn (exactly one) with bishops that do not cover the corner.
void white_rook_pawn(const TCount& w, int32_t* mul) {
    if (w.pawns != 1 || !only_bishops_and_pawns(w))
        return;
    const int32_t pawn = fastlsb(pieces[White][Pawn]);
    const int32_t promotion = file_of(pawn) + 56;
    if ((file_of(pawn) == FileA || file_of(pawn) == FileH) && distance(king_square(Black), promotion) <= 1 &&
        !bishop_on_color_of(White, promotion))
        lower(mul, 0);
}

// Black's rook pawns (any number, all on one rook file) with bishops that do not cover the
// corner. Unlike White's rule this one allows several pawns.
void black_rook_pawns(const TCount& b, int32_t* mul) {
    if (!only_bishops_and_pawns(b) || !pawns_on_one_file(Black))
        return;
    const int32_t file = file_of(fastlsb(pieces[Black][Pawn]));
    if ((file == FileA || file == FileH) && distance(king_square(White), file) <= 1 &&
        !bishop_on_color_of(Black, file))
        lower(mul, 0);
}

// Pawns on one file, at most one bishop, and the enemy king in front of them.
void blocked_file(int32_t side, const TCount& s, const TCount& o, int32_t* mul) {
    if (!only_bishops_and_pawns(s) || s.bishops > 1 || o.non_pawns() == 0 || !pawns_on_one_file(side))
        return;
    const int32_t defender = side ^ 1;
    if (king_in_front(defender, fastlsb(pieces[side][Pawn])) &&
        !bishop_on_color_of(side, king_square(defender)))
        lower(mul, 1);
}

// Knight and pawn with the enemy king in front; the rank limits of the two sides differ.
void knight_and_pawn(int32_t side, const TCount& s, const TCount& o, int32_t* mul) {
    if (s.knights != 1 || s.pawns != 1 || s.total() != 2 || o.non_pawns() == 0)
        return;
    const int32_t pawn = fastlsb(pieces[side][Pawn]);
    const bool within_limit = side == White ? rank_of(pawn) <= Rank6 : rank_of(pawn) <= Rank3;
    if (within_limit && king_in_front(side ^ 1, pawn))
        lower(mul, 1);
}

void opposite_bishops(const TCount& w, const TCount& b, int32_t* mul) {
    const bool bishops_only = w.queens + w.rooks + w.knights + b.queens + b.rooks + b.knights == 0;
    if (!bishops_only || w.bishops != 1 || b.bishops != 1 || std::abs(w.pawns - b.pawns) > 2)
        return;
    if (square_color(fastlsb(pieces[White][Bishop])) == square_color(fastlsb(pieces[Black][Bishop])))
        return;
    for (int32_t s = White; s <= Black; ++s)
        if (mul[s] == 16)
            mul[s] = 8;
}

void special_rules(const TCount& w, const TCount& b, int32_t* mul) {
    white_rook_pawn(w, &mul[White]);
    blocked_file(White, w, b, &mul[White]);
    knight_and_pawn(White, w, b, &mul[White]);
    black_rook_pawns(b, &mul[Black]);
    blocked_file(Black, b, w, &mul[Black]);
    knight_and_pawn(Black, b, w, &mul[Black]);
    opposite_bishops(w, b, mul);
}

} // namespace

int32_t material_comp_info(int32_t* mul, int32_t* mg, int32_t* eg, int32_t* phase, int32_t side) {
    const TCount count[2] = {count_side(White), count_side(Black)};
    const int32_t cls = material_class(count[White], count[Black]);
    *phase = game_phase(count[White], count[Black]);

    mul[White] = general_multiplier(count[White], count[Black]);
    mul[Black] = general_multiplier(count[Black], count[White]);
    special_rules(count[White], count[Black], mul);
    apply_draw_recogniser(cls, side, mul);

    for (int32_t s = White; s <= Black; ++s) {
        if (count[s].bishops >= 2) {
            mg[s] += BishopPairBonus;
            eg[s] += BishopPairBonus;
        }
    }
    return cls;
}

} // namespace quendel
