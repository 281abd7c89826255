#include <gtest/gtest.h>

#include "rules/evaluate.h"
#include "rules/game_state.h"
#include "rules/search.h"
#include "rules/turn_state.h"
#include "rules_testing/board_fixtures.h"

namespace rules {
namespace {

using testing::SetUpGame;

TEST(Evaluate, StartPositionIsBalancedForEitherSide) {
    for (int32_t side : {White, Black}) {
        testing::ResetGameState();
        HandTurnTo(static_cast<int16_t>(side));
        EXPECT_EQ(Evaluate(-ScoreBound, ScoreBound, side), 0);
    }
}

TEST(Evaluate, CapturableKingScoresTheBoundWithoutTouchingInCheck) {
    SetUpGame("4k3/4R3/8/8/8/8/8/4K3", White);
    testing::EnterSearchPly(3); // the score counts the ply; the per-ply arrays are copied along
    testing::LeaveSearchResults(true);
    EXPECT_EQ(Evaluate(-ScoreBound, ScoreBound, White), ScoreBound - 3);
    EXPECT_TRUE(InCheck);
    testing::EnterSearchPly(0);
}

TEST(Evaluate, SetsInCheckForTheSideToMove) {
    SetUpGame("4k3/8/8/8/8/8/4r3/4K3", White);
    testing::LeaveSearchResults(false);
    Evaluate(-ScoreBound, ScoreBound, White);
    EXPECT_TRUE(InCheck);
}

TEST(Evaluate, InsufficientMaterialWithoutPawnsIsADraw) {
    struct {
        const char* placement;
        bool draw;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/1NN1K3", true},  // two knights: 650
        {"4k3/8/8/8/8/8/8/2B1K3", true},   // one minor piece
        {"4k3/8/8/8/8/8/8/R3K3", false},   // a rook mates
        {"4k3/p7/8/8/8/8/8/1NN1K3", false} // a pawn is left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        SetUpGame(c.placement, White);
        EXPECT_EQ(Evaluate(-ScoreBound, ScoreBound, White) == 0, c.draw);
    }
}

TEST(Evaluate, OppositionCostsTheSideToMove) {
    // Kings e4 and e6 with one pawn each on the a-file: only the opposition term depends
    // on the side to move, so White's and Black's scores add up to twice its cost.
    struct {
        const char* placement;
        int32_t cost;
    } cases[] = {{"8/p7/4k3/8/4K3/8/P7/8", 30}, {"r7/p7/4k3/8/4K3/8/P7/R7", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        SetUpGame(c.placement, White);
        const int32_t white = Evaluate(-ScoreBound, ScoreBound, White);
        const int32_t black = Evaluate(-ScoreBound, ScoreBound, Black);
        EXPECT_EQ(white + black, -2 * c.cost);
    }
}

TEST(Evaluate, LazyCutReturnsTheMaterialOutsideTheWindow) {
    SetUpGame("3qk3/8/8/8/8/8/8/R3K2R", White);
    EXPECT_EQ(Evaluate(500, 600, White), 1000 - 900);
}

struct PawnCase {
    const char* name;
    const char* placement;
    int32_t square;
    int32_t material; // PieceMaterial of the ply
    int32_t expected;
};

class PawnScoreTest : public ::testing::TestWithParam<PawnCase> {};

TEST_P(PawnScoreTest, ScoresThePawnForItsSide) {
    const PawnCase& c = GetParam();
    SetUpGame(c.placement, White);
    testing::SetGamePhaseMaterial(c.material);
    ScanPawnStructure();
    const int32_t piece = GameBoard[c.square];
    const int32_t r = c.square / 10;
    const int32_t score = piece == Pawn ? WhitePawnScore(c.square, r, c.square % 10, 0)
                                        : BlackPawnScore(c.square, 11 - r, c.square % 10, 0);
    EXPECT_EQ(score, c.expected);
}

// Endgame passed pawn on its seventh rank, t = 0: 4r - 12 (isolated) + 16r + 8r, r = 8.
constexpr int32_t LonePassedPawn = 32 - 12 + 128 + 64;

INSTANTIATE_TEST_SUITE_P(
    Terms, PawnScoreTest,
    ::testing::Values(
        PawnCase{"WhitePassedOnSeventh", "8/3P4/8/8/8/8/8/8", 84, 0, LonePassedPawn},
        PawnCase{"BlackPassedOnSecond", "8/8/8/8/8/8/3p4/8", 34, 0, LonePassedPawn},
        PawnCase{"EnemyPawnOnTheFileStopsTheBonus", "8/3P4/8/8/8/8/3p4/8", 84, 0, 32 - 12},
        PawnCase{"WhiteBlockedByABlackPiece", "3n4/3P4/8/8/8/8/8/8", 84, 0, LonePassedPawn - 32},
        PawnCase{"WhiteNotBlockedByItsOwnPiece", "3N4/3P4/8/8/8/8/8/8", 84, 0, LonePassedPawn},
        PawnCase{"BlackPenalisedForItsOwnPieceAhead", "8/8/8/8/8/8/3p4/3n4", 34, 0, LonePassedPawn - 32},
        // middle game: table 22 on e4, isolated -12, passed 8r with r = 5
        PawnCase{"MiddleGamePassed", "8/8/8/8/4P3/8/8/8", 55, 6000, 22 - 12 + 40},
        // flank pawn before development: table 10 on a5 - 15, isolated, stop square
        // guarded by an enemy pawn
        PawnCase{"MiddleGameFlankGuarded", "8/1p6/8/P7/8/8/8/8", 61, 6000, 10 - 15 - 12 - 10}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rules
