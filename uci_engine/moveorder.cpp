/*
 * Gives each entry of a ply's list a score and answers yes-or-no questions about single moves. The
 * search fills M[ply] and movcnt[ply] first; prescore or qprescore then scores the list and puts
 * the best entry in front, where pick_move expects it. The scores form bands set by the constants
 * in the header, and static exchange is run only for moves that cheaper tests leave open.
 */
#include "moveorder.h"

#include "attacks.h"
#include "bits.h"
#include "search_state.h"
#include "tables.h"

namespace quendel {

namespace {

constexpr bool is_under_promotion(Move m) {
    return move_promotion(m) == Knight || move_promotion(m) == Bishop || move_promotion(m) == Rook;
}

// The factor 6 lets the victim outweigh the attacker, whose kind runs from 1 to 6: pawn takes
// queen gives 6 * 5 - 1 = 29, queen takes pawn 6 - 5 = 1.
constexpr int32_t victim_attacker_score(Move m) {
    return move_promotion(m) + 6 * move_captured(m) - move_piece(m);
}

// Captures that cannot lose: a promotion on a capture, or a victim worth at least the
// mover. Everything else is judged by static exchange.
bool wins_outright(Move m) {
    return (move_captured(m) && move_promotion(m)) ||
           (move_captured(m) && pcval[move_captured(m)] >= pcval[move_piece(m)]);
}

int32_t tactical_score(Move m, int32_t side) {
    int32_t score = victim_attacker_score(m);
    // Tested before wins_outright, so that a capturing under-promotion is lowered too; captgood
    // keeps the same order and so agrees with this banding.
    if (is_under_promotion(m))
        return score - BadCapturePenalty;
    if (wins_outright(m))
        return score + GoodCaptureBonus;
    return swap(m, side) >= 0 ? score + GoodCaptureBonus : score - BadCapturePenalty;
}

bool is_passed(int32_t side, int32_t square) {
    return (passedpawnmask[side][square] & pieces[side ^ 1][Pawn]) == 0;
}

} // namespace

namespace {

int32_t prescore_one(Move m, int32_t side, int32_t ply) {
    // The first match decides: a hash move that is also a capture or killer gets the top score,
    // and no exchange is computed for it.
    if (m == hashmv[ply])
        return HashMoveScore;
    if (m == matekiller[ply])
        return MateKillerScore;
    if (!is_quiet(m))
        return tactical_score(m, side);
    if (m == killer1[ply])
        return Killer1Score;
    if (m == killer2[ply])
        return Killer2Score;
    return history[history_slot(side, m)];
}

// Moves the entry at `best` to the front as sortmove would, the front entry taking its place.
void bring_to_front(TMoveEntry* list, int32_t best) {
    if (best != 0) {
        const TMoveEntry taken = list[best];
        list[best] = list[0];
        list[0] = taken;
    }
}

} // namespace

void prescore(int32_t side, int32_t ply) {
    TMoveEntry* list = M[ply];
    int32_t best = 0;
    for (int32_t i = 0; i < movcnt[ply]; ++i) {
        list[i].score = prescore_one(list[i].move, side, ply);
        // Strictly greater, so the earliest of equal scores wins, as in sortmove. An empty list
        // leaves best at 0 and nothing is moved.
        if (list[i].score > list[best].score)
            best = i;
    }
    bring_to_front(list, best);
}

void qprescore(int32_t ply) {
    TMoveEntry* list = M[ply];
    int32_t best = 0;
    for (int32_t i = 0; i < movcnt[ply]; ++i) {
        list[i].score = victim_attacker_score(list[i].move);
        if (list[i].score > list[best].score)
            best = i;
    }
    bring_to_front(list, best);
}

int32_t captgood(Move m, int32_t side) {
    if (is_under_promotion(m))
        return 0;
    if (wins_outright(m))
        return 1;
    return swap(m, side) >= 0 ? 1 : 0;
}

int32_t capt_is_dangerous(Move m, int32_t side) {
    if (move_piece(m) == Pawn && is_passed(side, move_to(m)))
        return 1;
    if (move_captured(m) == Queen)
        return 1;
    if (move_captured(m) == Pawn && (passedpawnmask[side ^ 1][move_to(m)] & pieces[side][Pawn]) == 0)
        return 1;
    return 0;
}

int32_t move_is_dangerous(Move m, int32_t side) {
    return move_piece(m) == Pawn && is_passed(side, move_to(m)) ? 1 : 0;
}

int32_t gives_check(int32_t side) {
    return isatt(side, pieces[side ^ 1][King]);
}

// The king's own square is not tested, so the caller must already know that `side` is not in
// check.
int32_t simplestalemate(int32_t side) {
    constexpr Bitboard Corners = 0x8100000000000081ull;
    const Bitboard king = pieces[side][King];
    if (pieces[side][0] != king || !(king & Corners))
        return 0;
    Bitboard squares = kingmoves[fastlsb(king)];
    while (squares) {
        const Bitboard square = squares & (~squares + 1);
        if (!isatt(side ^ 1, square))
            return 0;
        squares ^= square;
    }
    return 1;
}

} // namespace quendel
