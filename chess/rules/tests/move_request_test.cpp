/*
 * Checks how a move request resets the shared search state and how a probe scope puts it back.
 * Both tests set up a board, play a double pawn step through GenerateMoves and MakeMove, then read
 * the globals that BeginMoveRequest or the end of the scope leaves behind.
 */
#include <gtest/gtest.h>

#include "rules/game_state.h"
#include "rules/make_move.h"
#include "rules/move_request.h"
#include "rules/move_stack.h"
#include "rules/search.h"
#include "rules/turn_state.h"
#include "rules_testing/board_fixtures.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

using testing::GeneratedEntry;
using testing::SetUpGame;

using MoveRequestTest = testing::RulesTest;

struct RequestCase {
    bool suggest, probeOnly;
};

TEST_F(MoveRequestTest, ARequestStartsFromThePositionReachedWithAnEmptyStack) {
    for (const RequestCase c :
         {RequestCase{false, false}, RequestCase{true, false}, RequestCase{true, true}}) {
        SetUpGame("4k3/8/8/8/8/8/4P3/4K3", White);
        GenerateMoves(1);
        ASSERT_TRUE(MakeMove(GeneratedEntry(35, 55), false));
        // Old search results and a set GameOver are planted before the request, because a zero or
        // false read afterwards shows a reset only if something else could have been there.
        testing::LeaveSearchResults(c.suggest, 99);
        SetGameOver(true);

        BeginMoveRequest(c.suggest, c.probeOnly);
        EXPECT_EQ(SearchPly, 0);
        EXPECT_EQ(EnPassantSquare[0], 45) << "the double step's target is the new root's";
        EXPECT_EQ(NodeCount, 0);
        EXPECT_EQ(Zugstapel[0].From, 0);
        EXPECT_EQ(SuggestMode, c.suggest);
        EXPECT_EQ(OwnSearchOnly, c.probeOnly);
        EXPECT_EQ(SavedInCheck, c.suggest);
        EXPECT_FALSE(GameOver);
    }
}

TEST_F(MoveRequestTest, AProbeGivesBackTheDepthAndEveryPlysEnPassantTarget) {
    SetUpGame("4k3/4p3/8/8/3P4/8/8/4K3", Black, 44); // after d2-d4
    SetSearchDepth(6);
    {
        const TProbeScope probe(1);
        EXPECT_EQ(SearchDepth, 1);
        // The probe's search plays e7-e5 and makes it the root.
        GenerateMoves(1);
        ASSERT_TRUE(MakeMove(GeneratedEntry(85, 65), false));
        ResetPly();
    }
    // The scope has closed here, so depth 6 and target 44 must be back, with no trace of 75, the
    // square e7-e5 passed over.
    EXPECT_EQ(SearchDepth, 6);
    EXPECT_EQ(EnPassantSquare[0], 44);
    EXPECT_EQ(EnPassantSquare[1], 0);
}

} // namespace
} // namespace rules
