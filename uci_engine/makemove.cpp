/*
 * Makes and takes back moves on the global boards and the history. domove toggles the boards,
 * rejects the move if the king is left attacked, and otherwise pushes a copy of the current
 * record, updating its scores and keys by differences. undomove steps back one record and applies
 * the same toggles again, so scores and keys need no reversal. The toggles read the en-passant
 * square from `status`, which must therefore point at the record from before the move both times.
 */
#include "makemove.h"

#include <cstdlib>

#include "attacks.h"
#include "bits.h"
#include "position.h"
#include "pst.h"

namespace quendel {

namespace {

// Square of the pawn taken en passant on `to` by `side`.
int32_t en_passant_victim(int32_t side, int32_t to) {
    return side == White ? to - 8 : to + 8;
}

// Other king moves change the square number by 1, 7, 8 or 9, so a difference of 2 can only be
// castling.
bool is_castling(int32_t piece, int32_t from, int32_t to) {
    return piece == King && std::abs(from - to) == 2;
}

// Rook squares of a castling move: king side h -> f, queen side a -> d.
void castling_rook(int32_t from, int32_t to, int32_t* rook_from, int32_t* rook_to) {
    // For e1-g1 (4 to 6) the rook goes 7 to 5, for e1-c1 (4 to 2) it goes 0 to 3; Black's squares
    // follow in the same way from 60.
    const bool king_side = to > from;
    *rook_from = king_side ? from + 3 : from - 4;
    *rook_to = king_side ? from + 1 : from - 1;
}

void toggle_piece(int32_t side, int32_t kind, int32_t sq) {
    pieces[side][kind] ^= bitmask000[sq];
    pieces[side][0] ^= bitmask000[sq];
}

} // namespace

namespace {

// The board changes of a move. Every change is an XOR toggle, so applying them again for
// the same move, from the same record, restores the boards.
void toggle_move(int32_t s, int32_t from, int32_t to, int32_t piece, int32_t captured, int32_t promotion) {
    const int32_t o = s ^ 1;
    toggle_piece(s, piece, from);
    toggle_piece(s, piece, to);
    // On a capture the target stays occupied, only by the other side, so just the origin changes
    // in the occupancy boards.
    if (captured == 0) {
        toggle_empty(empty, from);
        toggle_empty(empty, to);
    } else {
        toggle_piece(o, captured, to);
        toggle_empty(empty, from);
    }
    // The pawn was already moved to `to`, so it is swapped for the new piece there; the side's
    // combined board stays right. The en-passant branch needs no capture test: a pawn cannot be
    // pushed onto that square, since the pawn that has just double-stepped blocks the way.
    if (piece == Pawn && promotion != 0) {
        pieces[s][Pawn] ^= bitmask000[to];
        pieces[s][promotion] ^= bitmask000[to];
    } else if (piece == Pawn && to == status->epsq) {
        // The capture above marked an enemy pawn on the empty target square: take it back
        // there and remove the real pawn behind it.
        const int32_t victim = en_passant_victim(s, to);
        toggle_piece(o, Pawn, to);
        toggle_empty(empty, to);
        toggle_piece(o, Pawn, victim);
        toggle_empty(empty, victim);
    }
    if (is_castling(piece, from, to)) {
        int32_t rook_from, rook_to;
        castling_rook(from, to, &rook_from, &rook_to);
        toggle_piece(s, Rook, rook_from);
        toggle_piece(s, Rook, rook_to);
        toggle_empty(empty, rook_from);
        toggle_empty(empty, rook_to);
    }
}

} // namespace

// Returns the XOR of the piece keys that change and applies the move to the boards. Castling
// rights, en-passant square and side to move are left to domove. The pawn part is XORed into
// `*pawn_delta`, so the caller must initialise it.
uint64_t updateboards1(int32_t s, int32_t from, int32_t to, int32_t piece, int32_t captured,
                       int32_t promotion, uint64_t* pawn_delta) {
    const int32_t o = s ^ 1;
    uint64_t h = zobrist[s][piece][from] ^ zobrist[s][piece][to];
    uint64_t p = piece == Pawn ? zobrist[s][Pawn][from] ^ zobrist[s][Pawn][to] : 0;
    if (captured != 0) {
        h ^= zobrist[o][captured][to];
        if (captured == Pawn)
            p ^= zobrist[o][Pawn][to];
    }
    if (piece == Pawn && promotion != 0) {
        h ^= zobrist[s][Pawn][to] ^ zobrist[s][promotion][to];
        // The key for `to` cancels the one added above, leaving only the pawn's removal from
        // `from`.
        p ^= zobrist[s][Pawn][to];
    } else if (piece == Pawn && to == status->epsq) {
        // The captured pawn stands behind the target square, not on it.
        const uint64_t correction = zobrist[o][Pawn][to] ^ zobrist[o][Pawn][en_passant_victim(s, to)];
        p ^= correction;
        h ^= correction;
    }
    if (is_castling(piece, from, to)) {
        int32_t rook_from, rook_to;
        castling_rook(from, to, &rook_from, &rook_to);
        h ^= zobrist[s][Rook][rook_from] ^ zobrist[s][Rook][rook_to];
    }
    toggle_move(s, from, to, piece, captured, promotion);
    *pawn_delta ^= p;
    return h;
}

// Serves to take a move back, where the keys are not needed; `side` is the side that made the
// move.
void updateboards2(int32_t side, int32_t from, int32_t to, int32_t piece, int32_t captured,
                   int32_t promotion) {
    toggle_move(side, from, to, piece, captured, promotion);
}

int32_t islegalcastle(int32_t from, int32_t middle, int32_t to, int32_t side) {
    const int32_t o = side ^ 1;
    // The king may not start on, cross or reach an attacked square. For e1-g1 these are 4, 5 and
    // 6. The castling right itself is not tested here.
    if (isatt(o, bitmask000[from]) || isatt(o, bitmask000[to]) || isatt(o, bitmask000[middle]))
        return 0;
    if (!(empty[0] & bitmask000[middle]) || !(empty[0] & bitmask000[to]))
        return 0;
    // On the queen side the rook also crosses the b-file square, which must be empty but may be
    // attacked.
    if (from - to == 2 && !(empty[0] & bitmask000[to - 1]))
        return 0;
    return 1;
}

namespace {

void add_square_values(int32_t* mg, int32_t* eg, int32_t side, int32_t kind, int32_t from, int32_t to) {
    *mg += pst[side][kind][to].mg - pst[side][kind][from].mg;
    *eg += pst[side][kind][to].eg - pst[side][kind][from].eg;
}

int32_t new_en_passant_square(int32_t s, int32_t piece, int32_t from, int32_t to) {
    if (piece != Pawn || std::abs(to - from) != 16)
        return -1;
    // From e2 (12) to e4 (28) the square between is 20, e3.
    const int32_t ep = (from + to) / 2;
    // Only a square where an enemy pawn can really capture counts.
    return (pieces[s ^ 1][Pawn] & pawncaps[ep][s]) ? ep : -1;
}

} // namespace

int32_t domove(Move move, int32_t s) {
    // The new record is written to status[1], so one must be free. A full history gives 0, the
    // same answer as an illegal move.
    if (history_index() >= MaxHistory - 1)
        return 0;
    const int32_t o = s ^ 1;
    const int32_t from = move_from(move), to = move_to(move), piece = move_piece(move);
    const int32_t captured = move_captured(move), promotion = move_promotion(move);
    const bool castling = is_castling(piece, from, to);
    // Tested before the boards change, while king and rook still stand on their original squares.
    if (castling && !islegalcastle(from, (from + to) / 2, to, s))
        return 0;

    uint64_t pawn_delta = 0;
    const uint64_t h = updateboards1(s, from, to, piece, captured, promotion, &pawn_delta);
    // `status` has not moved yet, so the second toggle sees the same en-passant square and
    // restores the boards exactly.
    if (isatt(o, pieces[s][King])) {
        updateboards2(s, from, to, piece, captured, promotion);
        return 0;
    }

    THistory* old = status;
    // The move is stored in the record it was played from, where undomove finds it after stepping
    // back.
    old->move = move;
    status[1] = *old;
    ++status;
    THistory* n = status;
    n->move = 0;
    add_square_values(&n->mgscore[s], &n->egscore[s], s, piece, from, to);
    // Masking with both squares covers a piece leaving its square as well as one captured on it;
    // rights can only be lost.
    n->castle = old->castle & castlemask[to] & castlemask[from];
    n->epsq = new_en_passant_square(s, piece, from, to);
    n->fifty = (captured == 0 && piece != Pawn) ? old->fifty + 1 : 0;
    if (captured != 0) {
        // An en-passant capture also subtracts the value for `to` here, although the pawn stood
        // elsewhere; the branch below corrects that.
        n->mgscore[o] -= pcval[captured] + pst[o][captured][to].mg;
        n->egscore[o] -= endpcval[captured] + pst[o][captured][to].eg;
    }
    if (piece == Pawn && promotion != 0) {
        // The pawn's value on `to`, added by the move above, is exchanged for the new piece's
        // material and square value.
        n->mgscore[s] += pcval[promotion] - pcval[Pawn] - pst[s][Pawn][to].mg + pst[s][promotion][to].mg;
        n->egscore[s] +=
            endpcval[promotion] - endpcval[Pawn] - pst[s][Pawn][to].eg + pst[s][promotion][to].eg;
    } else if (piece == Pawn && to == old->epsq) {
        // Adds back the value for `to` and subtracts the one for the victim's square, so the net
        // change is the pawn that was really taken.
        add_square_values(&n->mgscore[o], &n->egscore[o], o, Pawn, en_passant_victim(s, to), to);
    }
    if (castling) {
        n->fifty = 0;
        int32_t rook_from, rook_to;
        castling_rook(from, to, &rook_from, &rook_to);
        add_square_values(&n->mgscore[s], &n->egscore[s], s, Rook, rook_from, rook_to);
    }
    // The copied hash still holds the old castling and en-passant keys; XOR removes them and adds
    // the new ones. Unchanged rights cancel out.
    n->hash ^= h ^ zobcastle[n->castle] ^ zobcastle[old->castle] ^ zobcolor;
    if (n->epsq != -1)
        n->hash ^= zobepsq[n->epsq];
    if (old->epsq != -1)
        n->hash ^= zobepsq[old->epsq];
    n->pawnhash ^= pawn_delta;
    return 1;
}

void undomove(int32_t side) {
    // Must come first: both the move and the en-passant square that the toggles need are in the
    // earlier record.
    --status;
    const Move m = status->move;
    updateboards2(side, move_from(m), move_to(m), move_piece(m), move_captured(m), move_promotion(m));
}

} // namespace quendel
