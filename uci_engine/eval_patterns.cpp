#include "eval_patterns.h"

#include "attacks.h"
#include "defs.h"
#include "position.h"
#include "tables.h"

namespace quendel {

namespace {

// Squares of Black's patterns are White's mirrored by rank.
constexpr int32_t mirror(int32_t sq, int32_t side) {
    return side == White ? sq : sq ^ 56;
}

bool has(int32_t side, int32_t kind, int32_t sq) {
    return (pieces[side][kind] >> sq) & 1;
}

// Squares named as White's, mirrored for Black.
constexpr int32_t A1 = 0, B1 = 1, C1 = 2, D1 = 3, F1 = 5, G1 = 6, H1 = 7;
constexpr int32_t A2 = 8, D2 = 11, E2 = 12, H2 = 15, D3 = 19, E3 = 20;
constexpr int32_t A6 = 40, C6 = 42, F6 = 45, H6 = 47, A7 = 48, B7 = 49, C7 = 50, F7 = 53, G7 = 54, H7 = 55;
constexpr int32_t A8 = 56, H8 = 63, B6 = 41, G6 = 46, B5 = 33, G5 = 38;

void trapped_rooks(int32_t side, int32_t* mg) {
    struct Trap {
        int32_t king[2], rook[3];
    };
    static constexpr Trap traps[] = {{{B1, C1}, {A1, A2, B1}}, {{F1, G1}, {H1, H2, G1}}};
    for (const Trap& t : traps) {
        const bool king =
            has(side, King, mirror(t.king[0], side)) || has(side, King, mirror(t.king[1], side));
        bool rook = false;
        for (int32_t sq : t.rook)
            rook = rook || has(side, Rook, mirror(sq, side));
        if (king && rook)
            mg[side] -= 50;
    }
}

// A bishop that took a pawn on the edge and may be shut in by the pawn beside it.
void trapped_bishops(int32_t side, int32_t* mg, int32_t* eg) {
    struct Trap {
        int32_t bishop, pawn, guard, penalty; // guard: -1 when only the exchange decides
    };
    static constexpr Trap traps[] = {
        {H7, G6, F7, 100}, {A7, B6, C7, 100}, {A6, B5, -1, 50}, {H6, G5, -1, 50}};
    const int32_t other = side ^ 1;
    for (const Trap& t : traps) {
        const int32_t bishop = mirror(t.bishop, side), pawn = mirror(t.pawn, side);
        if (!has(side, Bishop, bishop) || !has(other, Pawn, pawn))
            continue;
        const bool shut_in = (t.guard >= 0 && has(other, Pawn, mirror(t.guard, side))) ||
                             swap(make_move(bishop, pawn, Bishop, Pawn), side) < 0;
        if (shut_in) {
            mg[side] -= t.penalty;
            eg[side] -= t.penalty;
        }
    }
}

void blocked_centre(int32_t side, int32_t* mg, int32_t* eg) {
    static constexpr int32_t pawns[][2] = {{D2, D3}, {E2, E3}};
    for (const auto& p : pawns) {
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
    if (knight(A8) && pawn(A7))
        mg[side] -= 100;
    if (knight(H8) && pawn(H7))
        mg[side] -= 100;
    if (knight(A7) && pawn(B7) && (pawn(A6) || pawn(C6)))
        mg[side] -= 50;
    if (knight(H7) && pawn(G7) && (pawn(H6) || pawn(F6)))
        mg[side] -= 50;
}

// The queen has left home while minor pieces still stand on their first squares.
void early_queen(int32_t side, int32_t* mg) {
    if (has(side, Queen, mirror(D1, side)))
        return;
    const auto on = [&](int32_t kind, int32_t a, int32_t b) {
        return has(side, kind, mirror(a, side)) || has(side, kind, mirror(b, side));
    };
    if (on(Bishop, C1, F1) || on(Knight, B1, G1))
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
