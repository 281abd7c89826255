#include "search.h"

#include <algorithm>
#include <cassert>

#include "bits.h"
#include "eval.h"
#include "eval_cache.h"
#include "makemove.h"
#include "movegen.h"
#include "moveorder.h"
#include "pv.h"
#include "qsearch.h"
#include "search_control.h"
#include "tables.h"
#include "trans.h"

namespace quendel {

namespace {

// The null-move search runs this much shallower than a normal child (depth - 4).
constexpr int32_t NullReduction = 4;
// The verification of a null-move cut-off runs at depth - 5.
constexpr int32_t VerifyReduction = 5;
// A best value from here up is a mate the side to move gives: its move becomes the mate killer.
constexpr int32_t MateKillerBound = 32704;

// Pieces of `side` other than pawns, the king included.
int32_t officers(int32_t side) {
    return bitcnt(pieces[side][0] & ~pieces[side][Pawn]);
}

// Gives the move to the other side: no en-passant square, the side key folded in, a fresh
// fifty-move count (so no repetition is seen through it).
void make_null_move(int32_t ply) {
    assert(ply + 1 < PlySlots && history_index() < MaxHistory - 1);
    status->move = 0;
    status[1] = status[0];
    ++status;
    if (status->epsq != -1) {
        status->hash ^= zobepsq[status->epsq];
        status->epsq = -1;
    }
    status->hash ^= zobcolor;
    status->fifty = 0;
    ischeck[ply + 1] = 0;
    extended[ply + 1] = 0;
}

void unmake_null_move() {
    --status;
}

// The bounds that a table entry gives a node, deep enough for it or void.
struct TTableBounds {
    int32_t lower;
    int32_t upper;
};

// Mate values count from the root, but a position can recur at another ply: the table
// keeps them counted from the position itself. The bounds that stand for "none" (-32767
// for a lower, 32767 for an upper bound) pass unchanged.
int32_t mate_to_table(int32_t value, int32_t ply) {
    return value > MateBound ? value + ply : value < -MateBound ? std::max(value - ply, NoValue) : value;
}
int32_t mate_from_table(int32_t value, int32_t ply) {
    return value > MateBound ? value - ply : value < -MateBound ? value + ply : value;
}

TTableBounds usable_bounds(const TTransProbe& probe, int32_t depth, int32_t ply) {
    TTableBounds b{probe.lower == NoValue ? NoValue : mate_from_table(probe.lower, ply),
                   probe.upper == Infinity ? Infinity : mate_from_table(probe.upper, ply)};
    if (probe.lowerdepth < depth && b.lower <= MateBound)
        b.lower = NoValue;
    if (probe.upperdepth < depth && b.upper >= -MateBound)
        b.upper = Infinity;
    return b;
}

// Relative rank of a square for `side`: 0 is its first rank.
int32_t relative_rank(int32_t side, int32_t square) {
    return side == White ? rank_of(square) : 7 - rank_of(square);
}

// Sets a new killer, the history count and, after a quiet cut-off, the pruning counters.
void reward(int32_t side, int32_t ply, int32_t depth, Move best_move, int32_t best, int32_t beta,
            const Move* tried, int32_t tried_count) {
    if (best >= MateKillerBound) {
        matekiller[ply] = best_move;
    } else if (is_quiet(best_move) && best_move != killer1[ply]) {
        killer2[ply] = killer1[ply];
        killer1[ply] = best_move;
    }
    if (!is_quiet(best_move))
        return;
    int32_t& count = history[history_slot(side, best_move)];
    count += depth * depth;
    if (count > Infinity)
        for (int32_t& h : history)
            h = (h + 1) / 2;
    if (best < beta)
        return;
    for (int32_t i = 0; i < tried_count; ++i)
        if (is_quiet(tried[i]))
            ++histtot[history_slot(side, tried[i])];
    ++histhit[history_slot(side, best_move)];
}

void store(int32_t ply, int32_t depth, Move best_move, int32_t best, int32_t alpha_at_entry, int32_t beta,
           int32_t mate_threat) {
    const int32_t lower = best > alpha_at_entry ? mate_to_table(best, ply) : NoValue;
    const int32_t upper = best < beta ? mate_to_table(best, ply) : Infinity;
    trans_store(tt, status, best_move, depth, lower, upper, mate_threat);
}

// Generates the moves of the node (evasions in check) and scores them. Returns the
// count; sets *single_reply for exactly one evasion.
int32_t generate_scored(int32_t side, int32_t ply, bool in_check, int32_t* single_reply) {
    movcnt[ply] = in_check ? gen_evasions(side, ply) : genmoves(side, ply);
    *single_reply = in_check && movcnt[ply] == 1 ? 1 : 0;
    prescore(side, ply);
    return movcnt[ply];
}

// What the move loop of search decides for one move before it is searched.
enum class Pruning { Search, Skip };

struct TNode {
    int32_t side;
    int32_t depth;
    int32_t ply;
    int32_t pvnode;
    bool in_check;
    int32_t mate_threat;
    int32_t alpha;
    int32_t beta;
    int32_t best = NoValue;
};

// History pruning, late-move reduction and futility for a made move with the given
// ordering score and count of legal moves so far. May lower *newdepth and set reduced.
Pruning prune_or_reduce(TNode& node, Move m, int32_t score, int32_t tried, int32_t* newdepth) {
    const int32_t depth = node.depth, ply = node.ply, side = node.side;
    if (node.pvnode || node.in_check || node.mate_threat || *newdepth >= depth || score > Infinity)
        return Pruning::Search;
    const uint32_t h = histhit[history_slot(side, m)];
    const uint32_t t = histtot[history_slot(side, m)];
    const bool quiet_ordinary = is_quiet(m) && !move_is_dangerous(m, side);
    if (depth <= 4 && tried >= 4 && h < t / static_cast<uint32_t>(depth + 4) && quiet_ordinary)
        return Pruning::Skip;
    if (depth >= 3 && tried >= 4 && quiet_ordinary) {
        if (h < 3 * t / 5) {
            --*newdepth;
            reduced[ply] = 1;
            if (depth >= 5 && h < 3 * t / 10)
                --*newdepth;
        }
        return Pruning::Search;
    }
    if (depth > 2 || evalvalue[ply] >= node.alpha)
        return Pruning::Search;
    const bool quiet = is_quiet(m);
    if (quiet ? !quiet_ordinary : capt_is_dangerous(m, side) != 0)
        return Pruning::Search;
    if (depth == 1 && !quiet)
        return Pruning::Skip;
    const int32_t v =
        evalvalue[ply] + pcval[move_captured(m)] + pcval[move_promotion(m)] + (depth == 1 ? 100 : 300);
    if (v > node.alpha)
        return Pruning::Search;
    node.best = std::max(node.best, v);
    return Pruning::Skip;
}

// The principal-variation search of one made move; the move is still on the board.
int32_t search_child(TNode& node, Move* childpv, int32_t newdepth, bool first) {
    const int32_t other = node.side ^ 1, ply = node.ply;
    if (!node.pvnode || first)
        return -search(childpv, -node.beta, -node.alpha, other, newdepth, ply + 1, node.pvnode);
    const int32_t value = -search(childpv, -node.alpha - 1, -node.alpha, other, newdepth, ply + 1, 0);
    if (rsi.thinking == Idle || value <= node.alpha)
        return value;
    return -search(childpv, -node.beta, -node.alpha, other, newdepth, ply + 1, 1);
}

bool null_move_allowed(const TNode& node) {
    return !node.pvnode && node.depth > 1 && !node.in_check && !ischeck[node.ply - 1] && !node.mate_threat &&
           node.beta > -MateBound && evalvalue[node.ply] >= node.beta && officers(node.side) >= 2;
}

// Internal iterative deepening: a half-depth search to find a move to try first. Returns
// true with *value set when that search already decides the node.
bool internal_deepening(const TNode& node, int32_t* value) {
    TPv localpv;
    const int32_t half = node.depth / 2;
    int32_t v = search(localpv, node.alpha, node.beta, node.side, half, node.ply, 1);
    if (rsi.thinking != Idle && !is_mate_value(v) && v <= node.alpha)
        v = search(localpv, NoValue, node.beta, node.side, half, node.ply, 1);
    if (rsi.thinking == Idle || is_mate_value(v)) {
        *value = rsi.thinking == Idle ? node.alpha : v;
        return true;
    }
    hashmv[node.ply] = localpv[node.ply];
    return false;
}

} // namespace

int32_t extensions(int32_t pvnode, Move m, int32_t side, int32_t ply, int32_t depth, int32_t single_reply) {
    const int32_t check = gives_check(side);
    ischeck[ply + 1] = check;
    extended[ply + 1] = 1;
    const int32_t captured = move_captured(m);
    if (captured >= Knight && captured <= Queen) {
        const int32_t left = officers(White) + officers(Black);
        if (left == 2)
            return depth + 2;
        if (left == 4)
            return depth + 1;
    }
    if (single_reply || check)
        return depth;
    if (pvnode) {
        const Move previous = history_index() >= 2 ? (status - 2)->move : 0;
        const bool recapture = previous != 0 && move_captured(previous) && move_to(previous) == move_to(m);
        const bool pawn = move_piece(m) == Pawn;
        const bool far_push = pawn && relative_rank(side, move_to(m)) >= Rank7;
        const bool early_capture = captured && rsi.ext_horizon - ply > 5;
        if (recapture || far_push || (pawn && move_is_dangerous(m, side)) || early_capture)
            return depth;
    }
    extended[ply + 1] = 0;
    return depth - 1;
}

int32_t nonullsearch(Move* pv, int32_t alpha, int32_t beta, int32_t side, int32_t depth, int32_t ply,
                     int32_t pvnode) {
    rsi.seldepth = std::max(rsi.seldepth, ply);
    pv[ply] = 0;
    reduced[ply] = 0;
    const bool in_check = ischeck[ply] != 0;
    int32_t single_reply;
    const int32_t n = generate_scored(side, ply, in_check, &single_reply);
    if (n == 0 && in_check)
        return ply - Infinity;
    int32_t best = NoValue;
    bool any_legal = false;
    TPv childpv;
    for (int32_t i = 0; i < n; ++i) {
        const Move m = pick_move(M[ply], i, n)->move;
        if (!domove(m, side))
            continue;
        any_legal = true;
        const int32_t newdepth = extensions(pvnode, m, side, ply, depth, single_reply);
        const int32_t value = -search(childpv, -beta, -alpha, side ^ 1, newdepth, ply + 1, pvnode);
        undomove(side);
        if (rsi.thinking == Idle)
            return alpha;
        if (value > best) {
            best = value;
            if (value > alpha) {
                alpha = value;
                updatepv(m, ply, pv, childpv);
            }
        }
        if (value >= beta)
            return value;
    }
    if (any_legal)
        return best;
    return in_check ? ply - Infinity : 0;
}

int32_t search(Move* pv, int32_t alpha, int32_t beta, int32_t side, int32_t depth, int32_t ply,
               int32_t pvnode) {
    if (depth < 1)
        return qsearch(pv, alpha, beta, side, ply, 0);
    rsi.seldepth = std::max(rsi.seldepth, ply);
    TPv childpv;
    pv[ply] = 0;
    childpv[ply] = 0;
    evalvalue[ply] = NoValue;
    reduced[ply] = 0;
    matekiller[ply + 2] = killer1[ply + 2] = killer2[ply + 2] = 0;
    if (!count_node())
        return alpha;

    const int32_t alpha_at_entry = alpha;
    int32_t decided;
    if (draw_or_mate_distance(ply, &alpha, &beta, &decided))
        return decided;

    TTransProbe probe;
    trans_probe(tt, status, &probe);
    hashmv[ply] = probe.move;
    if (!pvnode) {
        const TTableBounds b = usable_bounds(probe, depth, ply);
        if (b.lower >= beta)
            return b.lower;
        if (b.upper <= alpha)
            return b.upper;
        if (b.lower == b.upper)
            return b.lower;
    }
    if (ply > MaxPly - 2 || history_index() > MaxHistory - 2)
        return eval(side);

    TNode node{side, depth, ply, pvnode, ischeck[ply] != 0, probe.flag, alpha, beta};
    if (!pvnode && !node.in_check)
        evalvalue[ply] = eval(side);

    Move best_move = 0;
    Move tried[MaxMoves];
    int32_t tried_count = 0;
    if (null_move_allowed(node)) {
        make_null_move(ply);
        trans_prefetch(tt, status->hash);
        cache_prefetch(ct, pt, status);
        const int32_t value = -search(childpv, -beta, 1 - beta, side ^ 1, depth - NullReduction, ply + 1, 0);
        unmake_null_move();
        if (rsi.thinking == Idle)
            return alpha;
        if (value < -MateBound)
            node.mate_threat = 1;
        if (value >= beta && (depth < 6 || officers(side) > 3)) {
            store(ply, depth, 0, std::min(value, MateBound), alpha_at_entry, beta, node.mate_threat);
            return std::min(value, MateBound);
        }
        if (value >= beta) {
            const int32_t verified = nonullsearch(pv, alpha, beta, side, depth - VerifyReduction, ply, 0);
            if (rsi.thinking == Idle)
                return alpha;
            if (verified >= beta) {
                best_move = pv[ply];
                tried[tried_count++] = best_move;
                if (best_move)
                    reward(side, ply, depth, best_move, verified, beta, tried, tried_count);
                store(ply, depth, best_move, verified, alpha_at_entry, beta, node.mate_threat);
                return verified;
            }
        }
    }

    if (pvnode && hashmv[ply] == 0 && depth > 2) {
        int32_t value;
        if (internal_deepening(node, &value))
            return value;
    }

    int32_t single_reply;
    const int32_t n = generate_scored(side, ply, node.in_check, &single_reply);
    if (n == 0 && node.in_check)
        return ply - Infinity;

    for (int32_t i = 0; i < n; ++i) {
        TMoveEntry* entry = pick_move(M[ply], i, n);
        const Move m = entry->move;
        reduced[ply] = 0;
        if (!domove(m, side))
            continue;
        trans_prefetch(tt, status->hash);
        cache_prefetch(ct, pt, status);
        tried[tried_count++] = m;
        int32_t newdepth = extensions(pvnode, m, side, ply, depth, single_reply);
        if (prune_or_reduce(node, m, entry->score, tried_count, &newdepth) == Pruning::Skip) {
            undomove(side);
            continue;
        }
        int32_t value = search_child(node, childpv, newdepth, tried_count == 1);
        if (rsi.thinking != Idle && reduced[ply] && value >= node.beta)
            value = -search(childpv, -node.beta, -node.alpha, side ^ 1, depth - 1, ply + 1, pvnode);
        undomove(side);
        if (rsi.thinking == Idle)
            return alpha_at_entry;
        if (value > node.best) {
            node.best = value;
            if (value > node.alpha) {
                node.alpha = value;
                best_move = m;
                updatepv(m, ply, pv, childpv);
                if (value >= node.beta)
                    break;
            }
        }
    }
    if (tried_count == 0)
        return node.in_check ? ply - Infinity : 0;
    // Every legal move was pruned: the pruning judged them all no better than alpha.
    if (node.best == NoValue)
        node.best = alpha;
    if (best_move)
        reward(side, ply, depth, best_move, node.best, node.beta, tried, tried_count);
    store(ply, depth, best_move, node.best, alpha_at_entry, node.beta, node.mate_threat);
    return node.best;
}

} // namespace quendel
