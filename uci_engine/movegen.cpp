/*
 * Turns the global bitboards into move words for one side. Each of the four generators opens a
 * MoveWriter on M[ply], walks its pieces by taking the lowest set bit and clearing it with b &= b
 * - 1, and returns the writer's count; movcnt is left to the caller. The position itself is only
 * read. Square tables serve in both directions: the squares a knight reaches from the king are
 * also those from which a knight checks it. gen_evasions builds on addattack, whose lists name the
 * pieces that can reach a square.
 */
#include "movegen.h"

#include <cassert>

#include "attacks.h"
#include "bits.h"
#include "position.h"

namespace quendel {

namespace {

// Appends entries to one ply's slot, dropping any beyond its size.
class MoveWriter {
public:
    explicit MoveWriter(int32_t ply) : list_(M[ply]) { assert(ply >= 0 && ply < MaxPly); }

    // Writes the move word alone; the entry keeps its old score until prescore or qprescore sets a
    // new one. Once the slot is full the count stands still, so it never exceeds MaxMoves.
    void add(int32_t from, int32_t to, int32_t piece, int32_t captured = 0, int32_t promotion = 0) {
        assert(is_square(from) && is_square(to));
        if (count_ < MaxMoves)
            list_[count_++].move = make_move(from, to, piece, captured, promotion);
    }
    // The four promotions of a pawn step or capture: knight, bishop, rook, queen.
    void add_promotions(int32_t from, int32_t to, int32_t captured) {
        for (int32_t kind = Knight; kind <= Queen; ++kind)
            add(from, to, Pawn, captured, kind);
    }
    // promotemask[side] is tested against the origin square: a pawn standing there reaches the
    // last rank with its next move, so it yields four entries instead of one.
    void add_pawn(int32_t side, int32_t from, int32_t to, int32_t captured) {
        if (bitmask000[from] & promotemask[side])
            add_promotions(from, to, captured);
        else
            add(from, to, Pawn, captured);
    }
    int32_t count() const { return count_; }

private:
    TMoveEntry* list_;
    int32_t count_ = 0;
};

Bitboard bit(int32_t sq) {
    return bitmask000[sq];
}

// The square must not hold a piece of `side`: getpiece looks only at the other side's boards and
// falls through to King for an occupied square it cannot match. An empty square gives 0, which
// marks a quiet move.
int32_t captured_on(int32_t sq, int32_t side) {
    return getpiece(bit(sq), side ^ 1);
}

Bitboard piece_targets(int32_t kind, int32_t sq) {
    switch (kind) {
    case Knight:
        return knightmoves[sq];
    case Bishop:
        return bishop_attacks(sq);
    case Rook:
        return rook_attacks(sq);
    case Queen:
        return queen_attacks(sq);
    case King:
        return kingmoves[sq];
    default:
        return 0;
    }
}

// Knight to king moves of `side` onto the squares of `allowed`.
void add_piece_moves(MoveWriter& out, int32_t side, Bitboard allowed) {
    for (int32_t kind = Knight; kind <= King; ++kind)
        for (Bitboard b = pieces[side][kind]; b; b &= b - 1) {
            const int32_t from = fastlsb(b);
            for (Bitboard t = piece_targets(kind, from) & allowed; t; t &= t - 1) {
                const int32_t to = fastlsb(t);
                out.add(from, to, kind, captured_on(to, side));
            }
        }
}

// Looks backwards: the squares an enemy pawn on ep would attack are those from which an own pawn
// can capture onto it. The victim is given as Pawn outright, because ep itself is empty and
// captured_on would return 0.
void add_en_passant(MoveWriter& out, int32_t side) {
    const int32_t ep = status->epsq;
    if (ep == -1)
        return;
    for (Bitboard b = pieces[side][Pawn] & pawncaps[ep][side ^ 1]; b; b &= b - 1)
        out.add(fastlsb(b), ep, Pawn, Pawn);
}

struct CastlingMove {
    int32_t right;
    Move move;
};
// Indexed by side. 0x6184 holds from 4 in the low six bits, to 6 in the next six and kind 6 from
// bit 12: the king from e1 to g1.
constexpr CastlingMove castling_moves[2][2] = {
    {{CastleWhiteKing, 0x6184}, {CastleWhiteQueen, 0x6084}},
    {{CastleBlackKing, 0x6fbc}, {CastleBlackQueen, 0x6ebc}},
};

void add_castling(MoveWriter& out, int32_t side) {
    for (const CastlingMove& c : castling_moves[side])
        if (status->castle & c.right)
            out.add(move_from(c.move), move_to(c.move), King);
}

} // namespace

int32_t genmoves(int32_t s, int32_t ply) {
    MoveWriter out(ply);
    const Bitboard enemy = pieces[s ^ 1][0];
    for (Bitboard b = pieces[s][Pawn]; b; b &= b - 1) {
        const int32_t from = fastlsb(b);
        Bitboard pushes = pawnmoves[from][s] & empty[0];
        // The second square is considered only once the first is known to be empty, so a pawn
        // cannot jump over a piece. The other side's promotemask is the rank on which this side's
        // pawns start.
        if (pushes && (bit(from) & promotemask[s ^ 1]))
            pushes = (pawnmoves[from][s] | pawnmoves2[from][s]) & empty[0];
        for (Bitboard t = pushes | (pawncaps[from][s] & enemy); t; t &= t - 1) {
            const int32_t to = fastlsb(t);
            out.add_pawn(s, from, to, captured_on(to, s));
        }
    }
    add_piece_moves(out, s, ~pieces[s][0]);
    add_castling(out, s);
    add_en_passant(out, s);
    return out.count();
}

int32_t gencaps(int32_t s, int32_t ply) {
    MoveWriter out(ply);
    const Bitboard enemy = pieces[s ^ 1][0];
    for (Bitboard b = pieces[s][Pawn]; b; b &= b - 1) {
        const int32_t from = fastlsb(b);
        for (Bitboard t = pawncaps[from][s] & enemy; t; t &= t - 1) {
            const int32_t to = fastlsb(t);
            out.add_pawn(s, from, to, captured_on(to, s));
        }
    }
    add_piece_moves(out, s, enemy);
    add_en_passant(out, s);
    return out.count();
}

namespace {

// Moves of `kind` pieces onto the empty squares from which they would attack the king.
void add_direct_checks(MoveWriter& out, int32_t s, int32_t kind, int32_t king) {
    for (Bitboard t = piece_targets(kind, king) & empty[0]; t; t &= t - 1) {
        const int32_t to = fastlsb(t);
        for (Bitboard b = pieces[s][kind] & piece_targets(kind, to); b; b &= b - 1)
            out.add(fastlsb(b), to, kind);
    }
}

bool on_board(int32_t sq) {
    return sq >= 0 && sq < 64;
}
bool is_empty(int32_t sq) {
    return (empty[0] & bit(sq)) != 0;
}
bool own_pawn(int32_t s, int32_t sq) {
    return (pieces[s][Pawn] & bit(sq)) != 0;
}

// Pawn steps onto a square from which the pawn attacks the king. For White the check
// squares are k - 9 and k - 7; for Black k + 7 and k + 9.
void add_pawn_checks(MoveWriter& out, int32_t s, int32_t k) {
    const int32_t forward = s == White ? 8 : -8;
    const int32_t double_rank = s == White ? Rank5 : Rank4;
    struct Side {
        bool allowed;
        int32_t target;
    };
    // The file tests stop wrap-around: a king on a5 is square 32, and 32 - 9 = 23 would be h3.
    const Side sides[2] = {
        {file_of(k) != FileA, s == White ? k - 9 : k + 7},
        {file_of(k) != FileH, s == White ? k - 7 : k + 9},
    };
    for (const Side& c : sides) {
        const int32_t single = c.target - forward, twice = single - forward;
        if (!c.allowed || !on_board(c.target) || !on_board(single) || !is_empty(c.target))
            continue;
        if (own_pawn(s, single))
            out.add(single, c.target, Pawn);
        // A double step ends on one fixed rank, so the king must stand one rank beyond it. With
        // the king on e5 (36), a White pawn goes from d2 (11) over d3 (19) to d4 (27).
        if (rank_of(k) == double_rank && on_board(twice) && is_empty(single) && own_pawn(s, twice))
            out.add(twice, c.target, Pawn);
    }
}

Bitboard discovering_targets(int32_t s, int32_t kind, int32_t c) {
    if (kind != Pawn)
        return piece_targets(kind, c);
    // A push from this rank would promote, and gen_qchecks gives no promotions.
    if (bit(c) & promotemask[s])
        return 0;
    Bitboard targets = pawnmoves[c][s] & empty[0];
    if (targets && (bit(c) & promotemask[s ^ 1]))
        targets |= pawnmoves2[c][s] & empty[0];
    return targets;
}

void add_discovered_checks(MoveWriter& out, int32_t s, int32_t k) {
    if (!(pieces[s][Bishop] | pieces[s][Rook] | pieces[s][Queen]))
        return;
    // Candidates are the own pieces met first on the lines from the enemy king; is_bound, asked
    // for the enemy's side, keeps those with a slider of s behind them.
    for (Bitboard b = queen_attacks(k) & pieces[s][0]; b; b &= b - 1) {
        const int32_t c = fastlsb(b);
        if (!is_bound(c, k, s ^ 1))
            continue;
        const int32_t kind = getpiece(bit(c), s);
        // A piece that moves along this line still blocks it, so its squares are taken out of the
        // targets.
        const Bitboard line = dirA[getdir_index(direction[k][c])][k];
        for (Bitboard t = discovering_targets(s, kind, c) & empty[0] & ~line; t; t &= t - 1)
            out.add(c, fastlsb(t), kind);
    }
}

// Castling whose rook lands on the file of the enemy king with nothing in between.
void add_castling_checks(MoveWriter& out, int32_t s, int32_t k) {
    const int32_t base = s == White ? 0 : 56;
    const int32_t queen_right = s == White ? CastleWhiteQueen : CastleBlackQueen;
    const int32_t king_right = s == White ? CastleWhiteKing : CastleBlackKing;
    const Bitboard king = bit(k);
    if ((status->castle & queen_right) && file_of(k) == FileD && (file_attacks(empty, base + FileD) & king))
        out.add(base + FileE, base + FileC, King);
    if ((status->castle & king_right) && file_of(k) == FileF && (file_attacks(empty, base + FileF) & king))
        out.add(base + FileE, base + FileG, King);
}

} // namespace

int32_t gen_qchecks(int32_t s, int32_t ply) {
    MoveWriter out(ply);
    const int32_t k = fastlsb(pieces[s ^ 1][King]);
    for (int32_t kind : {Knight, Bishop, Rook, Queen})
        add_direct_checks(out, s, kind, k);
    add_pawn_checks(out, s, k);
    add_discovered_checks(out, s, k);
    add_castling_checks(out, s, k);
    return out.count();
}

int32_t addattack(int32_t square, int32_t side, int32_t include_pawns, Move* list) {
    Bitboard attackers = attackbit2(square, side);
    // A pawn's attack does not let it step onto an empty square, so add_interpositions leaves
    // pawns out here and adds their steps itself.
    if (!include_pawns)
        attackers &= ~pieces[side][Pawn];
    int32_t n = 0;
    for (int32_t kind = Pawn; kind <= King; ++kind)
        for (Bitboard b = attackers & pieces[side][kind]; b; b &= b - 1)
            list[n++] = static_cast<Move>(fastlsb(b) | kind << 12);
    return n;
}

namespace {

// Whether `side`'s king on `to` would be attacked, with the king's own square `from`
// treated as empty so that it cannot hide behind itself on a checking line.
bool king_step_attacked(int32_t side, int32_t from, int32_t to) {
    const int32_t o = side ^ 1;
    const Bitboard* p = pieces[o];
    Bitboard without_king[4] = {empty[0], empty[1], empty[2], empty[3]};
    // With a rook on e8 and the king going from e4 to e3, the king on e4 would otherwise block the
    // file and e3 would look unattacked.
    toggle_empty(without_king, from);
    return ((p[King] | p[Queen]) & kingmoves[to]) || (p[Pawn] & pawncaps[to][side]) ||
           (p[Knight] & knightmoves[to]) || ((p[Rook] | p[Queen]) & rook_attacks(without_king, to)) ||
           ((p[Bishop] | p[Queen]) & bishop_attacks(without_king, to));
}

// Moves of the listed pieces to `to`, taken from the last entry to the first; kings and
// pinned pieces are skipped.
void add_defences(MoveWriter& out, int32_t s, int32_t king, const Move* list, int32_t n, int32_t to,
                  int32_t captured) {
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t from = move_from(list[i]), kind = move_piece(list[i]);
        // A piece pinned by another slider can neither take the single checker nor block it
        // without opening its own line. King captures are already written by gen_evasions, after
        // king_step_attacked.
        if (kind == King || is_bound(from, king, s))
            continue;
        if (kind == Pawn)
            out.add_pawn(s, from, to, captured);
        else
            out.add(from, to, kind, captured);
    }
}

void add_evasion_en_passant(MoveWriter& out, int32_t s, int32_t k, int32_t checker) {
    const int32_t ep = status->epsq;
    const int32_t behind = s == White ? checker + 8 : checker - 8;
    // The pawn taken stands on the checker's square, not on ep, so this asks whether the checker
    // has just made its double step. Against White, a pawn on d5 (35) needs ep on d6 (43), and the
    // captors stand on e5 and c5.
    if (!(pieces[s ^ 1][Pawn] & bit(checker)) || rank_of(checker) != (s == White ? Rank5 : Rank4) ||
        ep != behind)
        return;
    if (file_of(checker) != FileH && own_pawn(s, checker + 1) && !is_bound(checker + 1, k, s))
        out.add(checker + 1, ep, Pawn, Pawn);
    if (file_of(checker) != FileA && own_pawn(s, checker - 1) && !is_bound(checker - 1, k, s))
        out.add(checker - 1, ep, Pawn, Pawn);
}

bool in_pawn_range(int32_t sq) {
    return sq >= 8 && sq <= 55;
}

void add_interpositions(MoveWriter& out, int32_t s, int32_t k, int32_t checker) {
    const int32_t forward = s == White ? 8 : -8;
    const int32_t double_rank = s == White ? Rank4 : Rank5;
    Move list[18];
    // Steps from the checker towards the king until runto gives -1; a checker next to the king
    // leaves no square to block.
    for (int32_t q = runto[k][checker]; q != -1; q = runto[k][q]) {
        int32_t n = addattack(q, s, 0, list);
        const int32_t single = q - forward, twice = single - forward;
        // Pawn steps go to the end of the list, and add_defences reads from the end, so they are
        // written before the pieces. The 18 entries are addattack's 16 and two for these steps.
        if (in_pawn_range(single) && own_pawn(s, single))
            list[n++] = static_cast<Move>(single | Pawn << 12);
        if (rank_of(q) == double_rank && in_pawn_range(twice) && is_empty(single) && own_pawn(s, twice))
            list[n++] = static_cast<Move>(twice | Pawn << 12);
        add_defences(out, s, k, list, n, q, 0);
    }
}

} // namespace

int32_t gen_evasions(int32_t s, int32_t ply) {
    MoveWriter out(ply);
    const int32_t k = fastlsb(pieces[s][King]);
    Move checkers[16];
    const int32_t checks = addattack(k, s ^ 1, 1, checkers);
    for (Bitboard t = kingmoves[k] & ~pieces[s][0]; t; t &= t - 1) {
        const int32_t to = fastlsb(t);
        if (!king_step_attacked(s, k, to))
            out.add(k, to, King, captured_on(to, s));
    }
    // No single capture or block answers two checkers, so only the king moves written above
    // remain.
    if (checks != 1)
        return out.count();

    const int32_t checker = move_from(checkers[0]), checker_kind = move_piece(checkers[0]);
    Move defenders[16];
    const int32_t n = addattack(checker, s, 1, defenders);
    add_evasion_en_passant(out, s, k, checker);
    add_defences(out, s, k, defenders, n, checker, checker_kind);
    if (checker_kind == Bishop || checker_kind == Rook || checker_kind == Queen)
        add_interpositions(out, s, k, checker);
    return out.count();
}

} // namespace quendel
