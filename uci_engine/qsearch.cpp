/*
 * Resolves captures and checks until a position is quiet enough for its static value. qsearch
 * first settles draws, mate bounds and stand pat, then capture_loop tries captures or evasions,
 * and check_loop may add quiet checks. Both loops hand a made move to search_made_move, which
 * recurses, takes it back and updates the shared TQNode; its Outcome tells them whether to go on.
 * They must set ischeck for the next ply before recursing, since the child reads it instead of
 * testing for check.
 */
#include "qsearch.h"

#include <algorithm>

#include "attacks.h"
#include "eval.h"
#include "eval_cache.h"
#include "gameend.h"
#include "makemove.h"
#include "movegen.h"
#include "moveorder.h"
#include "pv.h"
#include "search_control.h"

namespace quendel {

namespace {

// Margin of delta pruning above the captured and promoted material.
constexpr int32_t DeltaMargin = 100;

// The state a quiescence node carries through its two move loops.
struct TQNode {
    Move* pv;
    int32_t alpha;
    int32_t beta;
    int32_t side;
    int32_t ply;
    int32_t checks;
    int32_t best = NoValue;
    int32_t searched = 0;
};

enum class Outcome { Next, Cutoff, Stopped };

// Searches one move that has been made on the board, takes it back and folds its value
// into the node.
Outcome search_made_move(TQNode& node, Move m, bool pv_on_any_improvement) {
    TPv childpv;
    const int32_t value =
        -qsearch(childpv, -node.beta, -node.alpha, node.side ^ 1, node.ply + 1, node.checks - 1);
    // Taken back before the stop test, so that a stopped search still unwinds the board; the value
    // of a stopped child is dropped.
    undomove(node.side);
    ++node.searched;
    if (rsi.thinking == Idle)
        return Outcome::Stopped;
    if (value <= node.best)
        return Outcome::Next;
    node.best = value;
    if (pv_on_any_improvement)
        updatepv(m, node.ply, node.pv, childpv);
    if (value <= node.alpha)
        return Outcome::Next;
    if (!pv_on_any_improvement)
        updatepv(m, node.ply, node.pv, childpv);
    node.alpha = value;
    return value >= node.beta ? Outcome::Cutoff : Outcome::Next;
}

// Captures (every evasion when in check), delta-pruned in null windows.
Outcome capture_loop(TQNode& node, bool in_check, bool null_window) {
    const int32_t ply = node.ply, side = node.side;
    TMoveEntry* list = M[ply];
    for (int32_t i = 0; i < movcnt[ply]; ++i) {
        const Move m = pick_move(list, i, movcnt[ply])->move;
        if (!in_check && !captgood(m, side))
            continue;
        if (!domove(m, side))
            continue;
        cache_prefetch(ct, pt, status);
        ischeck[ply + 1] = gives_check(side);
        if (null_window && !in_check && evalvalue[ply] < node.alpha && !ischeck[ply + 1] &&
            !capt_is_dangerous(m, side)) {
            const int32_t v =
                evalvalue[ply] + pcval[move_captured(m)] + pcval[move_promotion(m)] + DeltaMargin;
            // With evalvalue -500, alpha 0 and 300 of material won, v is -500 + 300 + 100 = -100,
            // so the move is skipped; best rises to at least -100, so the result still allows for
            // what the skipped move might have gained.
            if (v <= node.alpha) {
                node.best = std::max(node.best, v);
                undomove(side);
                continue;
            }
        }
        const Outcome outcome = search_made_move(node, m, true);
        if (outcome != Outcome::Next)
            return outcome;
    }
    return Outcome::Next;
}

// Quiet checks whose static exchange does not lose.
Outcome check_loop(TQNode& node) {
    const int32_t ply = node.ply, side = node.side;
    // Overwrites the move list of this ply, so it may run only after capture_loop is done with it.
    movcnt[ply] = gen_qchecks(side, ply);
    prescore(side, ply);
    TMoveEntry* list = M[ply];
    for (int32_t i = 0; i < movcnt[ply]; ++i) {
        const Move m = pick_move(list, i, movcnt[ply])->move;
        if (swap(m, side) < 0 || !domove(m, side))
            continue;
        ischeck[ply + 1] = gives_check(side);
        const Outcome outcome = search_made_move(node, m, false);
        if (outcome != Outcome::Next)
            return outcome;
    }
    return Outcome::Next;
}

} // namespace

bool draw_or_mate_distance(int32_t ply, int32_t* alpha, int32_t* beta, int32_t* value) {
    if (reps(1)) {
        *value = 0;
        return true;
    }
    // No line from here can end sooner than a mate by the next move, nor worse than being
    // mated right here (ply - 32767).
    if (*beta > 32766 - ply) {
        *beta = 32766 - ply;
        // At ply 4 beta falls to at most 32762; an alpha already that high means an equally short
        // mate is known and nothing here can improve on it.
        if (*alpha >= *beta) {
            *value = *beta;
            return true;
        }
    }
    if (*alpha < ply - Infinity) {
        *alpha = ply - Infinity;
        if (*alpha >= *beta) {
            *value = *alpha;
            return true;
        }
    }
    return false;
}

int32_t qsearch(Move* pv, int32_t alpha, int32_t beta, int32_t side, int32_t ply, int32_t checks) {
    rsi.seldepth = std::max(rsi.seldepth, ply);
    ++qnodes;
    if (!count_node())
        return alpha;
    evalvalue[ply] = NoValue;
    pv[ply] = 0;
    extended[ply + 1] = 0;
    const bool null_window = beta == alpha + 1;

    int32_t decided;
    if (draw_or_mate_distance(ply, &alpha, &beta, &decided))
        return decided;
    if (ply > MaxPly - 2 || history_index() > MaxHistory - 2)
        return eval(side);

    TQNode node{pv, alpha, beta, side, ply, checks};
    const bool in_check = ischeck[ply] != 0;
    if (!in_check) {
        // Only captures are generated below, so an empty list would not reveal a stalemate.
        if (simplestalemate(side))
            return 0;
        const int32_t e = eval(side);
        evalvalue[ply] = e;
        if (e >= beta)
            return e;
        // Standing pat: the side may decline every capture, so e is the floor of the result.
        node.best = e;
        node.alpha = std::max(node.alpha, e);
        movcnt[ply] = gencaps(side, ply);
        qprescore(ply);
    } else {
        movcnt[ply] = gen_evasions(side, ply);
        if (movcnt[ply] == 0)
            return ply - Infinity;
        prescore(side, ply);
        // Offsets the decrement for the child, so answering a check costs no budget: a node at 0
        // passes -1, the evasion node restores 0 and passes -1 on.
        ++node.checks;
    }

    Outcome outcome = capture_loop(node, in_check, null_window);
    // Measured after the captures, which may have raised alpha: a window of (0, 50) with alpha now
    // at 49 no longer counts as open.
    const bool open_window = node.beta - node.alpha >= 2;
    if (outcome == Outcome::Next && !in_check && (node.checks >= 0 || (node.checks >= -1 && open_window)))
        outcome = check_loop(node);
    if (outcome == Outcome::Stopped)
        return alpha;
    if (outcome == Outcome::Cutoff)
        return node.best;
    // In check neither captgood nor delta pruning skips a move, so a searched count of 0 means
    // that no evasion was legal, which is mate.
    if (node.searched > 0 || !in_check)
        return node.best;
    return ply - Infinity;
}

} // namespace quendel
