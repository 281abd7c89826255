/*
 * Follows the three turn variables through direct hand-overs and through a played move.
 * PlayerIndex and TurnSide belong to the game flow and SideToMove to the board, so the tests
 * compare all three at once to catch one that moves too early or too late. The order under test is
 * MakeMove, PassTurn, StartTurn.
 */
#include <gtest/gtest.h>

#include "rules/game_state.h"
#include "rules/make_move.h"
#include "rules/move_stack.h"
#include "rules/turn_state.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

using testing::GeneratedEntry;
using testing::SetUpGame;

class TurnStateTest : public testing::RulesTest {};

struct TTurn {
    int16_t PlayerIndex, TurnSide, SideToMove;
    bool operator==(const TTurn&) const = default;
};

TTurn Turn() {
    return {PlayerIndex, TurnSide, SideToMove};
}

TEST_F(TurnStateTest, HandTurnToSetsTheBoardsAndTheFlowsSideTogether) {
    for (int16_t side : {Black, White, Black}) {
        HandTurnTo(side);
        EXPECT_EQ(Turn(), (TTurn{static_cast<int16_t>(side == White ? 0 : 1), side, side}))
            << "side " << side;
    }
}

TEST_F(TurnStateTest, SetTurnSideLeavesTheBoardsSideToMove) {
    SetTurnSide(Black);
    EXPECT_EQ(Turn(), (TTurn{1, Black, White}));
    SetTurnSide(White);
    EXPECT_EQ(Turn(), (TTurn{0, White, White}));
}

// The game flow's turn: the mover's end passes the index on, the next turn's start brings
// the flow's side and ply 0 after it.
TEST_F(TurnStateTest, AMoveThenTheTurnChangeLeaveBothSidesOnTheMover) {
    SetUpGame("4k3/8/8/8/8/8/4P3/4K3", White);
    GenerateMoves(1);
    const int32_t row = GeneratedEntry(35, 55);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(MakeMove(row, false));
    // Saved from ply 1, where the move left it; StartTurn must bring the same value to ply 0.
    const int32_t balance = MaterialBalance[1];

    PassTurn();
    EXPECT_EQ(Turn(), (TTurn{1, White, Black})) << "the flow's side waits for the turn's start";
    EXPECT_FALSE(GameStarted);

    StartTurn();
    EXPECT_EQ(Turn(), (TTurn{1, Black, Black}));
    EXPECT_TRUE(GameStarted);
    EXPECT_EQ(SearchPly, 0);
    // The pawn went from 35 to 55, so the square it passed over is 45 (e3).
    EXPECT_EQ(EnPassantSquare[0], 45);
    EXPECT_EQ(MaterialBalance[0], balance);

    // The index wraps from 1 to 0 and TurnSide follows it, while SideToMove stays Black.
    PassTurn();
    StartTurn();
    EXPECT_EQ(Turn(), (TTurn{0, White, Black})) << "no move was made on the board";
}

} // namespace
} // namespace rules
