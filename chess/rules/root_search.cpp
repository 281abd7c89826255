/*
 * Chooses a move by searching the root moves one ply deeper each round. RootSearch generates the
 * list once and runs a TRootIteration per depth, which uses the caller's BestScore as its lower
 * bound and rotates better moves to the front, so the next round starts with the best one found.
 * Moves are made and taken back on the global game state; the guard's copy serves when an
 * exception skips the taking back.
 */
#include "root_search.h"

#include <algorithm>
#include <cstdlib>

#include "evaluate.h"
#include "game_state.h"
#include "legality.h"
#include "make_move.h"
#include "move_stack.h"
#include "search.h"

namespace rules {

namespace {

constexpr int32_t AspirationWindow = 100;
constexpr int32_t MateFound = 31990;
constexpr int32_t KingLostAtOnce = -31999;

// Everything a made move changes, so that a search broken off by an exception can leave
// the game exactly as it found it.
class TPositionGuard {
public:
    TPositionGuard()
        : board(GameBoard), side(SideToMove), halfMoves(HalfMoveCount), whiteKing(WhiteKingSquare),
          blackKing(BlackKingSquare), moveCounts(SquareMoveCount), castled(HasCastled), ply(SearchPly),
          enPassant(EnPassantSquare), balance(MaterialBalance), material(PieceMaterial),
          targets(PlyTargetSquare), mobility(Mobility), stackTop(StackTop), stackStart(StackStart),
          lastMade(LastMadeEntry) {}

    // The move rows in Zugstapel are not part of the copy, so RootSearch sets the front entry
    // itself afterwards.
    void Restore() const {
        GameBoard = board;
        SideToMove = side;
        HalfMoveCount = halfMoves;
        WhiteKingSquare = whiteKing;
        BlackKingSquare = blackKing;
        SquareMoveCount = moveCounts;
        HasCastled = castled;
        SearchPly = ply;
        EnPassantSquare = enPassant;
        MaterialBalance = balance;
        PieceMaterial = material;
        PlyTargetSquare = targets;
        Mobility = mobility;
        StackTop = stackTop;
        StackStart = stackStart;
        LastMadeEntry = lastMade;
    }

private:
    TSchachbrett board;
    int16_t side;
    int32_t halfMoves, whiteKing, blackKing;
    std::array<int32_t, 120> moveCounts;
    std::array<bool, 2> castled;
    int32_t ply;
    std::array<int32_t, PlyCount> enPassant, balance, material, targets, mobility;
    int32_t stackTop;
    std::array<int32_t, PlyCount + 1> stackStart;
    int32_t lastMade;
};

// One root iteration's window and the moves searched in it.
class TRootIteration {
public:
    TRootIteration(int32_t& bestScore, const TNodeSearch& nodeSearch, int32_t depth, int32_t moveCount)
        : alpha(bestScore), nodeSearch(nodeSearch), depth(depth), moveCount(moveCount) {}

    void Run(bool firstIteration) {
        if (firstIteration) {
            alpha = -ScoreBound;
            beta = ScoreBound;
        } else {
            // beta is taken before alpha moves: a last score of 30 gives the window -70 to 130.
            beta = alpha + AspirationWindow;
            alpha -= AspirationWindow;
        }
        // Search's extension test reads this limit, so checks and recaptures cannot lengthen a
        // line without end.
        ExtensionLimit = depth + 3;
        for (int32_t j = 0; j < moveCount && !StackOverflowed(); ++j)
            if (j == 0)
                SearchFirstMove();
            else
                SearchOtherMove(j);
    }

private:
    // The score of root entry Row for the side to move within (Alpha, Beta).
    int32_t Score(int32_t row, int32_t a, int32_t b) {
        PrincipalVariation[0][0].From = 0;
        if (!MakeMove(row, false))
            return -ScoreBound;
        // The reply is scored from the other side's view, hence the swapped, negated window and
        // the negated result.
        const int32_t v = -nodeSearch(-b, -a, depth - 1);
        UnmakeMove(row);
        return v;
    }

    void SearchFirstMove() {
        int32_t v = Score(0, alpha, beta);
        // A score outside the window is merely a bound, so the move is searched again on the side
        // where it fell out: 200 against -70 to 130 is repeated from 200 up to ScoreBound.
        if (v < alpha) {
            alpha = -ScoreBound;
            beta = v;
            v = Score(0, alpha, beta);
        } else if (v >= beta) {
            alpha = v;
            beta = ScoreBound;
            v = Score(0, alpha, beta);
        }
        alpha = v;
        // One point wide: the remaining moves need only show whether they beat this one.
        beta = v + 1;
        UpdatePV(0);
    }

    void SearchOtherMove(int32_t j) {
        int32_t v = Score(j, alpha, beta);
        if (v <= alpha)
            return;
        const int32_t old = alpha;
        alpha = v;
        beta = ScoreBound;
        v = Score(j, alpha, beta);
        if (v <= old)
            return;
        alpha = v;
        beta = v + 1;
        UpdatePV(j);
        // The entries before j shift back by one and keep their order: with j = 3, rows 0 1 2 3
        // become 3 0 1 2, and the loop goes on at row 4 undisturbed. UpdatePV has to run first, as
        // it reads the move at row j.
        std::rotate(Zugstapel.begin(), Zugstapel.begin() + j, Zugstapel.begin() + j + 1);
    }

    int32_t& alpha; // the best score so far is the lower bound of the window
    int32_t beta = ScoreBound;
    const TNodeSearch& nodeSearch;
    const int32_t depth;
    const int32_t moveCount;
};

// The first root move that does not leave the own king attacked; empty when none.
TSearchMove FirstLegalRootMove(int32_t moveCount) {
    for (int32_t row = 0; row < moveCount; ++row) {
        if (!MakeMove(row, false))
            continue;
        // MakeMove has passed the turn on, so the side that moved is -SideToMove.
        const bool legal = !KingInCheck(static_cast<int8_t>(-SideToMove));
        UnmakeMove(row);
        if (legal)
            return Zugstapel[row];
    }
    return {};
}

} // namespace

void RootSearch(int32_t& BestScore, const std::function<bool()>& Terminated, const TNodeSearch& NodeSearch) {
    const TPositionGuard guard;
    BestScore = 0;
    ResetStackOverflowReport();
    GenerateMoves(1);
    const int32_t moveCount = StackStart[1] - StackStart[0];
    TSearchMove lastFinished{};
    int32_t lastScore = 0;
    try {
        const int32_t iterations = RootIterations(SearchDepth);
        for (int32_t i = 1;; ++i) {
            TRootIteration(BestScore, NodeSearch, i, moveCount).Run(i == 1);
            if (StackOverflowed()) {
                Zugstapel[0] = i > 1 ? lastFinished : FirstLegalRootMove(moveCount);
                BestScore = lastScore;
                return;
            }
            // Reached after the overflow test, so an iteration cut short by a full stack never
            // replaces the fallback.
            lastFinished = Zugstapel[0];
            lastScore = BestScore;
            // Tested after an iteration, so the first one runs even when Terminated already
            // answers true.
            if (i >= iterations || std::abs(BestScore) >= MateFound || Terminated())
                break;
        }
    } catch (...) {
        guard.Restore();
        Zugstapel[0] = lastFinished;
        throw;
    }
}

bool EveryMoveLosesTheKing(int32_t BestScore) {
    // The comparison also takes in -ScoreBound, which remains when the root list is empty or
    // MakeMove refuses each move.
    return BestScore <= KingLostAtOnce;
}

} // namespace rules
