#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rules/game_state.h"
#include "rules/saved_state.h"
#include "rules/search.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

// InCheck outlives a new game: it goes back to what it was.
class SavedStateTest : public testing::RulesTest {
    bool inCheck = InCheck;

protected:
    void TearDown() override {
        InCheck = inCheck;
        RulesTest::TearDown();
    }
};

// A state that differs from a new game's in every field.
TSavedRulesState BlackToMoveMidGame() {
    TSavedRulesState state;
    state.PlayerIndex = 1;
    state.TurnSide = Black;
    state.InCheck = true;
    state.SearchPly = 1;
    state.SideToMove = Black;
    state.HalfMoveCount = 17;
    state.SquareMoveCounts[25] = 2;
    state.SquareMoveCounts[98] = 1;
    return state;
}

void ExpectState(const TSavedRulesState& expected) {
    const TSavedRulesState now = SavedRulesState();
    EXPECT_EQ(now.PlayerIndex, expected.PlayerIndex);
    EXPECT_EQ(now.TurnSide, expected.TurnSide);
    EXPECT_EQ(now.InCheck, expected.InCheck);
    EXPECT_EQ(now.SearchPly, expected.SearchPly);
    EXPECT_EQ(now.SideToMove, expected.SideToMove);
    EXPECT_EQ(now.HalfMoveCount, expected.HalfMoveCount);
    EXPECT_EQ(now.SquareMoveCounts, expected.SquareMoveCounts);
}

TEST_F(SavedStateTest, ALoadedStateIsTheCurrentOneAndLeavesTheSquaresPastTheBoard) {
    SquareMoveCount[105] = 4;
    const TSavedRulesState saved = BlackToMoveMidGame();
    ASSERT_TRUE(LoadSavedRulesState(saved));

    ExpectState(saved);
    EXPECT_EQ(PlayerIndex, 1);
    EXPECT_EQ(TurnSide, Black);
    EXPECT_TRUE(InCheck);
    EXPECT_EQ(SquareMoveCount[25], 2);
    EXPECT_EQ(SquareMoveCount[105], 4);
}

struct RefusalCase {
    const char* name;
    std::function<void(TSavedRulesState&)> damage;
};

class SavedStateRefusalTest : public SavedStateTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SavedStateRefusalTest, AStateThatCannotBeChangesNothing) {
    TSavedRulesState state = BlackToMoveMidGame();
    GetParam().damage(state);
    const TSavedRulesState before = SavedRulesState();
    EXPECT_FALSE(LoadSavedRulesState(state));
    ExpectState(before);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, SavedStateRefusalTest,
    ::testing::Values(RefusalCase{"PlayerIndexTwo", [](TSavedRulesState& s) { s.PlayerIndex = 2; }},
                      RefusalCase{"PlayerIndexNegative", [](TSavedRulesState& s) { s.PlayerIndex = -1; }},
                      RefusalCase{"TurnSideNotThePlayers", [](TSavedRulesState& s) { s.TurnSide = White; }},
                      RefusalCase{"SideToMoveZero", [](TSavedRulesState& s) { s.SideToMove = 0; }},
                      RefusalCase{"PlyNegative", [](TSavedRulesState& s) { s.SearchPly = -1; }},
                      RefusalCase{"PlyPastTheLast", [](TSavedRulesState& s) { s.SearchPly = PlyCount; }},
                      RefusalCase{"HalfMovesNegative", [](TSavedRulesState& s) { s.HalfMoveCount = -1; }},
                      RefusalCase{"SquareCountNegative",
                                  [](TSavedRulesState& s) { s.SquareMoveCounts[91] = -1; }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rules
