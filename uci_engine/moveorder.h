// Move ordering scores for every search level and the small move tests the searches use
// to decide what to prune, search or extend.
#pragma once

#include <cstdint>

#include "defs.h"
#include "position.h"

namespace quendel {

// Ordering scores of the bands above the history counts.
constexpr int32_t HashMoveScore = 1 << 23;
constexpr int32_t MateKillerScore = 1 << 22;
constexpr int32_t GoodCaptureBonus = 1 << 21;
constexpr int32_t Killer1Score = 1 << 20;
constexpr int32_t Killer2Score = 1 << 19;
constexpr int32_t BadCapturePenalty = 1000;

// Scores the movcnt[ply] entries of M[ply] for `side`: hash move, mate killer, captures and
// promotions by victim and attacker (good ones lifted above the killers, losing ones
// lowered), the two killers, then quiet moves by their history count. The best entry is
// then brought to the front as sortmove over the whole list would do, so the first pick
// needs no search (see pick_move).
void prescore(int32_t side, int32_t ply);

// Scores the movcnt[ply] captures of M[ply] by victim and attacker alone, and brings the
// best to the front like prescore.
void qprescore(int32_t ply);

// Swaps the highest-scored entry of [first, end) to first (the earliest of equal scores;
// nothing moves when first already is it) and returns first; nullptr for an empty range.
inline TMoveEntry* sortmove(TMoveEntry* first, TMoveEntry* end) {
    if (first >= end)
        return nullptr;
    // Free of branches: where the best entry lies is hard to predict.
    TMoveEntry* best = first;
    int32_t best_score = first->score;
    for (TMoveEntry* e = first + 1; e < end; ++e) {
        const int32_t score = e->score;
        const bool better = score > best_score;
        best = better ? e : best;
        best_score = better ? score : best_score;
    }
    if (best != first) {
        const TMoveEntry taken = *best;
        *best = *first;
        *first = taken;
    }
    return first;
}

// The i-th pick from a list of n entries scored by prescore or qprescore: the same entry
// sortmove(list + i, list + n) gives, without searching for the first.
inline TMoveEntry* pick_move(TMoveEntry* list, int32_t i, int32_t n) {
    return i == 0 ? list : sortmove(list + i, list + n);
}

// 1 when the capture or promotion of `side` does not lose material: under-promotions
// never, capturing promotions and captures of an equal or bigger piece always, otherwise
// by static exchange.
int32_t captgood(Move m, int32_t side);

// 1 for captures of `side` that must not be pruned: a pawn that is passed on its target
// square, the capture of a queen, or the capture of a passed pawn. Asked after the move
// has been made.
int32_t capt_is_dangerous(Move m, int32_t side);

// 1 for a pawn move of `side` to a square where the pawn is passed.
int32_t move_is_dangerous(Move m, int32_t side);

// 1 when the king of side ^ 1 stands attacked by `side` (after a move of `side`).
int32_t gives_check(int32_t side);

// 1 when `side` has a lone king in a corner and every square it could step to is attacked.
int32_t simplestalemate(int32_t side);

} // namespace quendel
