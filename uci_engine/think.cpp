#include "think.h"

#include <algorithm>
#include <cstdlib>

#include "book.h"
#include "console.h"
#include "eval.h"
#include "makemove.h"
#include "movegen.h"
#include "moveorder.h"
#include "movetext.h"
#include "output.h"
#include "pv.h"
#include "search.h"
#include "search_control.h"
#include "trans.h"

namespace quendel {

namespace {

// Info lines about depth and current move begin after the first second.
constexpr int64_t QuietStart = 1000;
// Principal variations are printed from this depth on, or from the start when the soft
// budget exceeds LongSearch ms.
constexpr int32_t PvDepth = 4;
constexpr int64_t LongSearch = 100;
// Iterations from this depth on count for the mate and single-move stop rules.
constexpr int32_t SettledDepth = 4;
// A best root move that leads the second by more than this is an easy move.
constexpr int32_t EasyMargin = 150;
constexpr int32_t AllowedDrop = 50;
constexpr int32_t MateFound = 32501;

// The root position of one search: its moves and what the driver knows of them.
struct TRoot {
    int32_t side;
    int32_t count = 0;        // generated moves in M[0]
    int32_t single_reply = 0; // in check with exactly one evasion
    int32_t first_depth = 1;
    Move fallback = 0; // the first legal move in order, answered when nothing else is
};

void start_clock(const TSearchPlan& plan) {
    rsi.start_time = gettime();
    rsi.last_info = rsi.start_time;
    rsi.soft_deadline = rsi.start_time + plan.budget.soft;
    rsi.hard_deadline = rsi.start_time + plan.budget.hard;
    rsi.fixed_time = plan.fixed_time;
    rsi.node_limit = plan.node_limit;
    rsi.quit = 0;
    ++tt.age;
    rsi.thinking = plan.mode;
}

Move book_answer(const TGoParams& go, int32_t side) {
    if (!use_own_book || go.ponder || go.infinite)
        return 0;
    const int32_t n = genmoves(side, SparePly);
    book_file = side == White ? wbook : bbook;
    return book_move(side, n);
}

// Generates and scores the root moves; false when in check without any evasion.
bool prepare_root(TRoot& root) {
    const int32_t side = root.side;
    TTransProbe probe;
    trans_probe(tt, status, &probe);
    hashmv[0] = probe.move;
    rsi.root_eval = eval(side);
    evalvalue[0] = rsi.root_eval;
    rsi.last_value = rsi.root_eval;
    ischeck[0] = extended[0] = gives_check(side ^ 1);
    if (ischeck[0]) {
        root.count = gen_evasions(side, 0);
        if (root.count == 0)
            return false;
        root.single_reply = root.count == 1 ? 1 : 0;
        root.first_depth = 2;
    } else {
        root.count = genmoves(side, 0);
    }
    movcnt[0] = root.count;
    prescore(side, 0);
    rsi.root_research = rsi.easy_move = rsi.mate_iters = 0;
    rsi.legal_moves = root.count;
    for (int32_t i = 0; i < root.count && !root.fallback; ++i) {
        const Move m = pick_move(M[0], i, root.count)->move;
        if (domove(m, side)) {
            undomove(side);
            root.fallback = m;
        }
    }
    return true;
}

void print_currmove(Move m) {
    if (search_elapsed() > QuietStart)
        emit("info currmove %s currmovenumber %d\n", displaymove(m), rsi.currmovenumber);
}

// One iteration at depth d over the root moves; returns the number of legal moves.
int32_t iterate(TRoot& root, int32_t d, Move* result) {
    const int32_t side = root.side, other = side ^ 1;
    rsi.best_value = NoValue;
    rsi.seldepth = 0;
    rsi.root_research = 0;
    int32_t alpha = NoValue;
    int32_t count = 0;
    if (search_elapsed() > QuietStart)
        emit("info depth %d\n", d);
    rsi.iter_depth = d;
    rsi.ext_horizon = 2 * d;
    TPv childpv;
    for (int32_t i = 0; i < root.count; ++i) {
        TMoveEntry* entry = sortmove(M[0] + i, M[0] + root.count);
        const Move m = entry->move;
        if (!domove(m, side)) {
            entry->score = NoValue;
            continue;
        }
        rsi.currmovenumber = count + 1;
        const int32_t newdepth = extensions(1, m, side, 0, d, root.single_reply);
        print_currmove(m);
        int32_t value;
        if (count == 0) {
            value = -search(childpv, NoValue, Infinity, other, newdepth, 1, 1);
        } else {
            value = -search(childpv, -alpha - 1, -alpha, other, newdepth, 1, 0);
            if (value > alpha && rsi.thinking != Idle) {
                print_currmove(m);
                value = -search(childpv, NoValue, -alpha, other, newdepth, 1, 1);
                rsi.root_research = 1;
            }
        }
        undomove(side);
        ++count;
        if (rsi.thinking == Idle)
            break;
        entry->score = value;
        if (value > rsi.best_value) {
            rsi.best_value = value;
            updatepv(m, 0, result, childpv);
            if (value > alpha) {
                alpha = value;
                if (soft_budget() > LongSearch || d > PvDepth)
                    displaypv(result, d, rsi.best_value);
            }
        }
    }
    return count;
}

void print_iteration_end(int32_t d) {
    const int64_t elapsed = search_elapsed();
    if (rsi.thinking != Idle && elapsed <= QuietStart)
        return;
    emit("info depth %d seldepth %d time %lld nodes %llu nps %llu \n", d, rsi.seldepth,
         static_cast<long long>(elapsed), static_cast<unsigned long long>(nodes),
         static_cast<unsigned long long>(nps(nodes, elapsed)));
    rsi.last_info = gettime();
}

// The stop rules after a finished iteration of a timed search.
bool iteration_says_stop(int32_t d, int32_t count, int32_t mate_moves) {
    const int64_t elapsed = search_elapsed();
    if (rsi.mate_iters > 1 || (d > SettledDepth && count == 1))
        return true;
    if (mate_moves > 0 && rsi.best_value > MateBound && mate_distance(rsi.best_value) <= mate_moves)
        return true;
    if (rsi.fixed_time)
        return false;
    if (elapsed > soft_budget() * 60 / 100 && !rsi.root_research &&
        rsi.last_value - rsi.best_value <= AllowedDrop)
        return true;
    return elapsed > soft_budget() / 5 && rsi.easy_move;
}

void deepen(TRoot& root, const TSearchPlan& plan, Move* result) {
    // In check the first iteration is 2 plies deep, even when less was asked for.
    const int32_t max_depth = std::max(plan.max_depth, root.first_depth);
    for (int32_t d = root.first_depth; d <= max_depth; ++d) {
        const int32_t count = iterate(root, d, result);
        print_iteration_end(d);
        if (rsi.thinking == Idle || count == 0)
            return;
        rsi.legal_moves = count;
        rsi.easy_move = d > 1 && count > 1 && !rsi.root_research &&
                                M[0][0].score - M[0][1].score > EasyMargin &&
                                rsi.best_value - rsi.last_value >= -AllowedDrop
                            ? 1
                            : 0;
        if (d > SettledDepth && std::abs(rsi.best_value) >= MateFound)
            ++rsi.mate_iters;
        if (rsi.thinking == Timed && iteration_says_stop(d, count, plan.mate_moves)) {
            rsi.thinking = Idle;
            return;
        }
        rsi.last_value = rsi.best_value;
        // The next iteration finds the whole line in the table and follows it first.
        pv_fill(result, root.side);
    }
}

// A host that asked for a ponder or infinite search gets its answer only after "stop" or
// "ponderhit"; the wait blocks on the input.
void wait_for_release() {
    while (rsi.thinking == Pondering || rsi.thinking == InfiniteSearch)
        wait4input();
    rsi.thinking = Idle;
}

} // namespace

void think(const TGoParams& go, int32_t side, Move* result) {
    result[0] = result[1] = 0;
    if (const Move m = book_answer(go, side)) {
        result[0] = m;
        return;
    }
    const TSearchPlan plan = plan_search(go, side);
    start_clock(plan);
    reset_search_tables();
    TRoot root{side};
    if (prepare_root(root))
        deepen(root, plan, result);
    if (result[0] == 0 && root.fallback) {
        result[0] = root.fallback;
        result[1] = 0;
    }
    wait_for_release();
}

} // namespace quendel
