/*
 * Runs the search on small positions whose result can be worked out by hand, and on the
 * bookkeeping around it: stop requests, the principal line and the iteration count. The board,
 * move stack and node counter are globals, so each search test sets up a game and prepares the
 * node search before it calls Search. SearchRoot stands in for the root loop where a test needs
 * the move as well as the score. Squares are 10x12 numbers, 21 for a1 and 91 for a8.
 */
#include <gtest/gtest.h>

#include "rules/evaluate.h"
#include "rules/game_state.h"
#include "rules/make_move.h"
#include "rules/move_stack.h"
#include "rules/position_edit.h"
#include "rules/search.h"
#include "rules_testing/board_fixtures.h"

namespace rules {
namespace {

using testing::SetUpGame;

// The best root move and its score after searching every root move to Depth, the way the
// think thread's first iteration does.
struct TRootResult {
    TMovePair Move;
    int32_t Score = -ScoreBound;
};

// Plays each generated row, searches the reply with the full window and negates the score, as it
// is counted from the opponent's view. The strict comparison keeps the first of equally good
// moves. A move scoring -ScoreBound, such as one that leaves the own king capturable, never
// replaces the initial result.
TRootResult SearchRoot(int32_t depth) {
    testing::PrepareNodeSearch(depth);
    GenerateMoves(1);
    TRootResult result;
    for (int32_t row = StackStart[0]; row < StackStart[1]; ++row) {
        MakeMove(row, false);
        const int32_t v = -Search(-ScoreBound, ScoreBound, depth - 1);
        UnmakeMove(row);
        if (v > result.Score)
            result = {{Zugstapel[row].From, Zugstapel[row].To}, v};
    }
    return result;
}

TEST(Search, FindsTheMateInOne) {
    SetUpGame("6k1/5ppp/8/8/8/8/8/R5K1", White);
    const TRootResult result = SearchRoot(2);
    EXPECT_EQ(result.Move, (TMovePair{21, 91}));
    // A side mated at ply 0 scores -(ScoreBound - 1), as a later test shows. Here the mate stands
    // one ply deeper, so the root sees ScoreBound - 2, and a quicker mate scores higher.
    EXPECT_EQ(result.Score, ScoreBound - 2);
}

TEST(Search, WinsTheHangingQueen) {
    SetUpGame("4k3/8/8/3q4/8/8/3R4/4K3", White);
    const TRootResult result = SearchRoot(2);
    // The rook takes from d2 (34) to d5 (64).
    EXPECT_EQ(result.Move, (TMovePair{34, 64}));
    EXPECT_GT(result.Score, 300);
}

TEST(Search, ScoresMateAndStalemateOfTheSideToMove) {
    struct {
        const char* placement;
        int32_t expected;
    } cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8", -(ScoreBound - 1)}, // mated
        {"k7/8/1Q6/8/8/8/8/7K", 0},                  // stalemated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        SetUpGame(c.placement, Black);
        testing::PrepareNodeSearch(1);
        EXPECT_EQ(Search(-ScoreBound, ScoreBound, 1), c.expected);
        // Every move made inside the search must have been taken back.
        EXPECT_EQ(SearchPly, 0);
    }
}

TEST(Search, ACapturableKingEndsTheNodeWithoutGenerating) {
    ClearSearchState(); // an empty move stack
    SetUpGame("4k3/4R3/8/8/8/8/8/4K3", White);
    EXPECT_EQ(Search(-ScoreBound, ScoreBound, 3), ScoreBound);
    // The stack was emptied first, so a top still at 0 shows that no move was generated.
    EXPECT_EQ(StackTop, 0);
}

TEST(Search, AStopRequestReturnsTheStaticScore) {
    testing::ResetGameState();
    testing::PrepareNodeSearch(5);
    RequestSearchStop();
    EXPECT_EQ(Search(-ScoreBound, ScoreBound, 5), Evaluate(-ScoreBound, ScoreBound, White));
    // The stop flag is global and would end the searches of later tests too.
    ClearSearchStop();
    EXPECT_EQ(NodeCount, 1);
}

TEST(Search, LeavesTheGameAsItFoundItAndIsRepeatable) {
    testing::ResetGameState();
    const testing::TGameSnapshot before = testing::Snapshot();
    // The killers and the line of an earlier search order the moves; both runs start without
    // (SearchRoot prepares the node search).
    const auto searchAfresh = [] { return SearchRoot(3); };
    const TRootResult first = searchAfresh();
    // Kept now because the second run counts anew. Equal counts are a sharper check than equal
    // moves: leftover ordering data could change the tree without changing the best move.
    const int32_t nodes = NodeCount;
    EXPECT_EQ(testing::Snapshot(), before);
    const TRootResult second = searchAfresh();
    EXPECT_EQ(second.Move, first.Move);
    EXPECT_EQ(NodeCount, nodes);
}

TEST(UpdatePV, PrependsTheMoveToTheLineBelow) {
    testing::ResetGameState();
    testing::SetPrincipalLine(1, {{85, 65}, {27, 46}});
    TSearchMove move;
    move.From = 35;
    move.To = 55;
    testing::SetStackEntry(7, move);
    // At ply 0 the move of row 7, e2-e4, goes in front of the line stored for ply 1, and a From of
    // 0 ends the joined line.
    UpdatePV(7);
    EXPECT_EQ(PrincipalVariation[0][0], (TMovePair{35, 55}));
    EXPECT_EQ(PrincipalVariation[0][1], (TMovePair{85, 65}));
    EXPECT_EQ(PrincipalVariation[0][2], (TMovePair{27, 46}));
    EXPECT_EQ(PrincipalVariation[0][3].From, 0);
}

TEST(RootIterations, NeverLessThanOne) {
    EXPECT_EQ(RootIterations(0), 1);
    EXPECT_EQ(RootIterations(-3), 1);
    EXPECT_EQ(RootIterations(5), 5);
}

} // namespace
} // namespace rules
