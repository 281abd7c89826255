/*
 * Scores a position by recursive alpha-beta search, each call seeing it from the side to move and
 * negating its child's result. Board, ply and move stack are shared globals, so a made move is
 * taken back before the node goes on or returns. Where the search goes no deeper, Evaluate's score
 * is the answer.
 */
#include "search.h"

#include "evaluate.h"
#include "game_state.h"
#include "make_move.h"
#include "move_stack.h"

namespace rules {

bool InCheck = false;
int32_t NodeCount = 0;
int32_t ExtensionLimit = 0;
std::atomic<bool> StopSearch{false};

namespace {

// Ply plus depth stays constant along a line and grows by one per extension, which bounds them: in
// root iteration 4 the limit is 7, so checks extend up to a sum of 8 and recaptures up to 7.
bool Extends(int32_t alpha, int32_t beta, int32_t depth, int32_t score, bool inCheck) {
    const int32_t ply = SearchPly;
    if (inCheck && ply + depth < ExtensionLimit + 1)
        return true;
    return ply >= 2 && ply + depth < ExtensionLimit && PlyTargetSquare[ply] == PlyTargetSquare[ply - 1] &&
           alpha - RecaptureWindow <= score && score <= beta + RecaptureWindow;
}

void RememberKiller(const TSearchMove& move) {
    auto& killers = Killers[SearchPly];
    killers[1] = killers[0];
    killers[0] = {move.From, move.To};
}

} // namespace

int32_t Search(int32_t Alpha, int32_t Beta, int32_t Depth) {
    ++NodeCount;
    const int32_t ply = SearchPly;
    PrincipalVariation[ply][ply].From = 0;
    const int32_t score = Evaluate(Alpha, Beta, SideToMove);
    // Kept in a local because the flag is shared and deeper nodes run before its last use below.
    const bool inCheck = InCheck;
    if (Extends(Alpha, Beta, Depth, score, inCheck))
        ++Depth;
    if (Depth < DepthFloor || score == ScoreBound - ply || ply >= MaxSearchPly || StopSearch.load() ||
        StackOverflowed())
        return score;
    if (score >= Beta && Depth + (inCheck ? 1 : 0) <= 1)
        return score;

    GenerateMoves(Depth);
    // At depth 0 and below the static score is the floor: a move counts there only if it improves
    // on it.
    int32_t best = Depth > 0 ? -ScoreBound : score;
    for (int32_t row = PickBestMove(); row >= 0; row = PickBestMove()) {
        if (!MakeMove(row, false))
            continue;
        const int32_t v = -Search(-Beta, -Alpha, Depth - 1);
        UnmakeMove(row);
        if (StackOverflowed())
            break; // the root drops this iteration
        if (v <= best)
            continue;
        best = v;
        if (v >= Beta) {
            if (Depth > 0)
                UpdatePV(row);
            RememberKiller(Zugstapel[row]);
            break;
        }
        if (v > Alpha) {
            if (Depth > 0)
                UpdatePV(row);
            Alpha = v;
        }
    }
    // Every move lost the king at once: mate when in check, else stalemate.
    if (best == -(ScoreBound - (ply + 1)) && !inCheck)
        return 0;
    return best;
}

void UpdatePV(int32_t Row) {
    const int32_t ply = SearchPly;
    auto& row = PrincipalVariation[ply];
    row[ply] = {Zugstapel[Row].From, Zugstapel[Row].To};
    if (ply + 1 >= PlyCount)
        return;
    const auto& below = PrincipalVariation[ply + 1];
    for (int32_t column = ply + 1; column < PlyCount; ++column) {
        // The entry with From 0 is copied too, as it marks the end of the line.
        row[column] = below[column];
        if (below[column].From == 0)
            break;
    }
}

void RequestSearchStop() {
    StopSearch = true;
    StopSearch.notify_all();
}

void ClearSearchStop() {
    StopSearch = false;
}

} // namespace rules
