#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "rules/evaluate.h"
#include "rules/fatal_error.h"
#include "rules/game_state.h"
#include "rules/make_move.h"
#include "rules/move_request.h"
#include "rules/move_stack.h"
#include "rules/root_search.h"
#include "rules/search.h"
#include "rules/turn_state.h"
#include "rules_testing/board_fixtures.h"

namespace rules {
namespace {

using testing::SetUpGame;
using testing::Snapshot;

class RootSearchTest : public ::testing::Test {
protected:
    int32_t bestScore = 0;
    std::vector<int32_t> depths; // the depth of every root node search, in order

    void TearDown() override { testing::ResetGameState(); }

    // The own search, noting the depth of each root call.
    TNodeSearch Recording() {
        return [this](int32_t a, int32_t b, int32_t d) {
            depths.push_back(d);
            return Search(a, b, d);
        };
    }

    void Run(
        int32_t depth, const std::function<bool()>& terminated = [] { return false; }) {
        SetSearchDepth(depth);
        RootSearch(bestScore, terminated, Recording());
    }

    std::set<int32_t> IterationsRun() const { return {depths.begin(), depths.end()}; }
};

TEST_F(RootSearchTest, DepthOneRunsOneCaptureOnlyIteration) {
    testing::ResetGameState();
    Run(1);
    EXPECT_EQ(IterationsRun(), (std::set<int32_t>{0}));
    EXPECT_FALSE(EveryMoveLosesTheKing(bestScore));
}

TEST_F(RootSearchTest, StopsAtTheIterationThatFindsTheMate) {
    SetUpGame("6k1/5ppp/8/8/8/8/8/R5K1", White);
    const testing::TGameSnapshot before = Snapshot();
    Run(6);
    EXPECT_EQ((TMovePair{Zugstapel[0].From, Zugstapel[0].To}), (TMovePair{21, 91}));
    EXPECT_GE(bestScore, 31990);
    EXPECT_EQ(IterationsRun(), (std::set<int32_t>{0})); // the check extension sees it at once
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(EveryMoveLosesTheKing(bestScore));
}

TEST_F(RootSearchTest, TheBestMoveComesToTheFrontOfTheRootList) {
    SetUpGame("4k3/8/8/3q4/8/8/3R4/4K3", White);
    Run(3);
    EXPECT_EQ(IterationsRun(), (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ((TMovePair{Zugstapel[0].From, Zugstapel[0].To}), (TMovePair{34, 64}));
    EXPECT_GT(bestScore, 300);
}

TEST_F(RootSearchTest, ATerminateRequestEndsAfterTheCurrentIteration) {
    testing::ResetGameState();
    Run(5, [] { return true; });
    EXPECT_EQ(IterationsRun(), (std::set<int32_t>{0}));
}

TEST_F(RootSearchTest, MateAndStalemateOfTheSideToMoveAreToldByTheScore) {
    for (const auto& end : testing::BlackGameEnds) {
        SCOPED_TRACE(end.Placement);
        SetUpGame(end.Placement, Black);
        SetGameOver(false);
        Run(3);
        EXPECT_LE(bestScore, -31999);
        EXPECT_TRUE(EveryMoveLosesTheKing(bestScore));
        EXPECT_FALSE(GameOver) << "the search ends no game itself: its caller does";
    }
}

TEST_F(RootSearchTest, NoRootMoveLeavesEntryZeroEmptyAndTellsTheEnd) {
    SetUpGame("8/8/8/8/8/8/8/8", White); // no piece of the side to move
    testing::SetChosenMove({});
    Run(3);
    EXPECT_EQ(bestScore, -ScoreBound);
    EXPECT_EQ(Zugstapel[0].From, 0);
    EXPECT_TRUE(EveryMoveLosesTheKing(bestScore));
}

// A node search that, on its Nth call, makes a move of its own on the board and throws
// before taking it back.
TNodeSearch ThrowingOnCall(int32_t n) {
    return [n, calls = 0](int32_t a, int32_t b, int32_t d) mutable {
        if (++calls == n) {
            GenerateMoves(1);
            MakeMove(StackStart[SearchPly], false);
            throw std::runtime_error("search failed");
        }
        return Search(a, b, d);
    };
}

TEST_F(RootSearchTest, AnExceptionTakesBackEveryScratchMove) {
    struct {
        int32_t throwOnCall;
        bool keepsAChoice;
    } cases[] = {
        {5, false}, // inside the first iteration: nothing chosen yet
        {40, true}, // inside the second: the first iteration's choice stands
    };
    testing::ResetGameState();
    Run(1);
    const TSearchMove firstChoice = Zugstapel[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.throwOnCall);
        testing::ResetGameState();
        const testing::TGameSnapshot before = Snapshot();
        SetSearchDepth(3);
        EXPECT_THROW(RootSearch(
                         bestScore, [] { return false; }, ThrowingOnCall(c.throwOnCall)),
                     std::runtime_error);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(StackTop, StackStart[1]);
        if (c.keepsAChoice)
            EXPECT_EQ(Zugstapel[0], firstChoice);
        else
            EXPECT_EQ(Zugstapel[0].From, 0);
    }
}

// A node search that, from its Nth call on, leaves only three free stack entries to the
// moves below the root, so that the real search overflows the stack there.
TNodeSearch OverflowingFromCall(int32_t n, std::vector<int32_t>& depths) {
    return [n, &depths, calls = 0](int32_t a, int32_t b, int32_t d) mutable {
        depths.push_back(d);
        if (++calls >= n)
            testing::StartPlyStackAt(1, StackLast - 3);
        return Search(a, b, d);
    };
}

TEST_F(RootSearchTest, AFullStackStopsTheSearchWithTheLastFinishedIterationsMove) {
    struct {
        int32_t overflowOnCall;
        bool keepsAChoice;
    } cases[] = {
        {5, false}, // inside the first iteration: the first legal move
        {40, true}, // inside the second: the first iteration's choice and score stand
    };
    std::vector<std::string> reports;
    SetFatalErrorHandler([&](const std::string& message, bool) { reports.push_back(message); });
    testing::ResetGameState();
    Run(1);
    const TSearchMove firstChoice = Zugstapel[0];
    const int32_t firstScore = bestScore;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overflowOnCall);
        testing::ResetGameState();
        const testing::TGameSnapshot before = Snapshot();
        reports.clear();
        depths.clear();
        SetSearchDepth(3);
        RootSearch(
            bestScore, [] { return false; }, OverflowingFromCall(c.overflowOnCall, depths));
        EXPECT_EQ(reports, std::vector<std::string>{"FEHLER: Zugstapelüberlauf, die Suche wird abgebrochen"});
        EXPECT_EQ(IterationsRun().count(2), 0u) << "no iteration after the overflow";
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(EveryMoveLosesTheKing(bestScore));
        if (c.keepsAChoice) {
            EXPECT_EQ((TMovePair{Zugstapel[0].From, Zugstapel[0].To}),
                      (TMovePair{firstChoice.From, firstChoice.To}));
            EXPECT_EQ(bestScore, firstScore);
        } else {
            ASSERT_NE(Zugstapel[0].From, 0);
            EXPECT_EQ(GameBoard[Zugstapel[0].From] * SideToMove > 0, true);
        }
    }
    SetFatalErrorHandler(nullptr);
}

} // namespace
} // namespace rules
