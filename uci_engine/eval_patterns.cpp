/*
 * Subtracts fixed penalties for a handful of bad piece placements from the scores of the side that
 * has them. eval_patterns runs the same five tests for White and then for Black. The tests name
 * their squares from White's view, map them with mirror and look pieces up with has. They read the
 * shared board and do not depend on one another, so their deductions simply add up.
 */
#include "eval_patterns.h"

#include "attacks.h"
#include "defs.h"
#include "eval_geometry.h"
#include "position.h"
#include "tables.h"

namespace quendel {

namespace {

// Squares of Black's patterns are White's mirrored by rank.
constexpr int32_t mirror(int32_t sq, int32_t side) {
    // XOR with 56 flips the three rank bits and keeps the file: g6 (46) becomes g3 (22).
    return side == White ? sq : sq ^ 56;
}

bool has(int32_t side, int32_t kind, int32_t sq) {
    return (pieces[side][kind] >> sq) & 1;
}

// The traps' squares are named as White's and mirrored for Black.
void trapped_rooks(int32_t side, int32_t* mg) {
    struct Trap {
        int32_t king[2], rook[3];
    };
    static constexpr Trap traps[] = {{{squares::B1, squares::C1}, {squares::A1, squares::A2, squares::B1}},
                                     {{squares::F1, squares::G1}, {squares::H1, squares::H2, squares::G1}}};
    for (const Trap& t : traps) {
        const bool king =
            has(side, King, mirror(t.king[0], side)) || has(side, King, mirror(t.king[1], side));
        bool rook = false;
        for (int32_t sq : t.rook)
            rook = rook || has(side, Rook, mirror(sq, side));
        // One deduction per wing, even when two of the listed squares hold rooks. b1 and g1 stand
        // in both lists, which covers a king on c1 with a rook on b1.
        if (king && rook)
            mg[side] -= 50;
    }
}

// A bishop that took a pawn on the edge and may be shut in by the pawn beside it.
void trapped_bishops(int32_t side, int32_t* mg, int32_t* eg) {
    struct Trap {
        int32_t bishop, pawn, guard, penalty; // guard: -1 when only the exchange decides
    };
    static constexpr Trap traps[] = {{squares::H7, squares::G6, squares::F7, 100},
                                     {squares::A7, squares::B6, squares::C7, 100},
                                     {squares::A6, squares::B5, -1, 50},
                                     {squares::H6, squares::G5, -1, 50}};
    const int32_t other = side ^ 1;
    for (const Trap& t : traps) {
        const int32_t bishop = mirror(t.bishop, side), pawn = mirror(t.pawn, side);
        if (!has(side, Bishop, bishop) || !has(other, Pawn, pawn))
            continue;
        // The guard is compared with 0 first because has would otherwise shift by a negative
        // count. Without a guard pawn the bishop still counts as shut in when taking the pawn
        // starts a losing exchange.
        const bool shut_in = (t.guard >= 0 && has(other, Pawn, mirror(t.guard, side))) ||
                             swap(make_move(bishop, pawn, Bishop, Pawn), side) < 0;
        if (shut_in) {
            mg[side] -= t.penalty;
            eg[side] -= t.penalty;
        }
    }
}

void blocked_centre(int32_t side, int32_t* mg, int32_t* eg) {
    static constexpr int32_t pawns[][2] = {{squares::D2, squares::D3}, {squares::E2, squares::E3}};
    for (const auto& p : pawns) {
        // A piece of either colour on the square ahead blocks the pawn; with both centre pawns
        // blocked the deductions reach 100.
        if (has(side, Pawn, mirror(p[0], side)) && !(empty[0] & bitmask000[mirror(p[1], side)])) {
            mg[side] -= 50;
            eg[side] -= 50;
        }
    }
}

void trapped_knights(int32_t side, int32_t* mg) {
    const int32_t other = side ^ 1;
    const auto knight = [&](int32_t sq) { return has(side, Knight, mirror(sq, side)); };
    const auto pawn = [&](int32_t sq) { return has(other, Pawn, mirror(sq, side)); };
    if (knight(squares::A8) && pawn(squares::A7))
        mg[side] -= 100;
    if (knight(squares::H8) && pawn(squares::H7))
        mg[side] -= 100;
    // On a7 or h7 a second enemy pawn is required as well. The four tests are separate, so two
    // caught knights are both charged.
    if (knight(squares::A7) && pawn(squares::B7) && (pawn(squares::A6) || pawn(squares::C6)))
        mg[side] -= 50;
    if (knight(squares::H7) && pawn(squares::G7) && (pawn(squares::H6) || pawn(squares::F6)))
        mg[side] -= 50;
}

// The queen has left home while minor pieces still stand on their first squares.
void early_queen(int32_t side, int32_t* mg) {
    if (has(side, Queen, mirror(squares::D1, side)))
        return;
    const auto on = [&](int32_t kind, int32_t a, int32_t b) {
        return has(side, kind, mirror(a, side)) || has(side, kind, mirror(b, side));
    };
    // Charged once, whether one or all four minor pieces are still at home.
    if (on(Bishop, squares::C1, squares::F1) || on(Knight, squares::B1, squares::G1))
        mg[side] -= 25;
}

} // namespace

void eval_patterns(int32_t* mg, int32_t* eg) {
    for (int32_t side = White; side <= Black; ++side) {
        trapped_rooks(side, mg);
        trapped_bishops(side, mg, eg);
        blocked_centre(side, mg, eg);
        trapped_knights(side, mg);
        early_queen(side, mg);
    }
}

} // namespace quendel
