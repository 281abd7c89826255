#include <gtest/gtest.h>

#include "rules/game_state.h"
#include "rules/make_move.h"
#include "rules/move_request.h"
#include "rules/move_stack.h"
#include "rules/search.h"
#include "rules/turn_state.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

using testing::GeneratedEntry;
using testing::SetUpGame;

// The request's variables outlive a new game: they go back to what they were.
class MoveRequestTest : public testing::RulesTest {
    bool ownSearchOnly = OwnSearchOnly, suggestMode = SuggestMode, savedInCheck = SavedInCheck,
         inCheck = InCheck, gameOver = GameOver;
    int32_t depth = SearchDepth;

protected:
    void TearDown() override {
        OwnSearchOnly = ownSearchOnly;
        SuggestMode = suggestMode;
        SavedInCheck = savedInCheck;
        InCheck = inCheck;
        GameOver = gameOver;
        SearchDepth = depth;
        RulesTest::TearDown();
    }
};

struct RequestCase {
    bool suggest, probeOnly;
};

TEST_F(MoveRequestTest, ARequestStartsFromThePositionReachedWithAnEmptyStack) {
    for (const RequestCase c :
         {RequestCase{false, false}, RequestCase{true, false}, RequestCase{true, true}}) {
        SetUpGame("4k3/8/8/8/8/8/4P3/4K3", White);
        GenerateMoves(1);
        ASSERT_TRUE(MakeMove(GeneratedEntry(35, 55), false));
        NodeCount = 99;
        InCheck = c.suggest;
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
    SetSearchDepth(6);
    EnPassantSquare.fill(0);
    EnPassantSquare[0] = 44;
    {
        const TProbeScope probe(1);
        EXPECT_EQ(SearchDepth, 1);
        EnPassantSquare[0] = 0;
        EnPassantSquare[1] = 75;
    }
    EXPECT_EQ(SearchDepth, 6);
    EXPECT_EQ(EnPassantSquare[0], 44);
    EXPECT_EQ(EnPassantSquare[1], 0);
}

} // namespace
} // namespace rules
