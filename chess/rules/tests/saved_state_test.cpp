/*
 * Checks how the rules state is saved with a game, loaded back and compared with the game's moves.
 * LoadSavedRulesState takes a state into the globals or refuses it whole. In the other direction,
 * GameEndOf has a PGN text replayed, SavedRulesStateFor builds the state for its end, and
 * SavedStateConflict tells whether a state still fits that end. The moves have the last word on
 * turn and castling; check flag, ply and half-move count cause no conflict.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rules/game_state.h"
#include "rules/pgn_check.h"
#include "rules/position_edit.h"
#include "rules/saved_state.h"
#include "rules/search.h"
#include "rules_testing/board_fixtures.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

using SavedStateTest = testing::RulesTest;

// A state that differs from a new game's in every field.
TSavedRulesState BlackToMoveMidGame() {
    // The state is valid as it stands, with PlayerIndex 1 going with Black. The refusal tests
    // damage one field of it at a time, so a refusal can be put down to that field.
    TSavedRulesState state;
    state.PlayerIndex = 1;
    state.TurnSide = Black;
    state.InCheck = true;
    state.SearchPly = 1;
    state.SideToMove = Black;
    // An odd number of half-moves leaves Black to move when White began.
    state.HalfMoveCount = 17;
    state.SquareMoveCounts[25] = 2;
    state.SquareMoveCounts[98] = 1;
    return state;
}

// Compares field by field, so that a failure names the field that differs.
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

// The search's ply and check flag are no part of the game: they stay the replay's and the
// board's.
TEST_F(SavedStateTest, ALoadedStateIsTheCurrentOneAndLeavesTheSquaresPastTheBoard) {
    // Square 105 lies above the top row, 91 to 98, so a load must not touch its count.
    testing::SetSquareMoveCount(105, 4);
    const TSavedRulesState saved = BlackToMoveMidGame();
    ASSERT_TRUE(LoadSavedRulesState(saved));

    TSavedRulesState expected = saved;
    expected.SearchPly = 0;
    expected.InCheck = false;
    ExpectState(expected);
    EXPECT_EQ(PlayerIndex, 1);
    EXPECT_EQ(TurnSide, Black);
    EXPECT_EQ(SquareMoveCount[25], 2);
    EXPECT_EQ(SquareMoveCount[105], 4);

    // White's rook on e1 now attacks the king on e8 along the open file. The saved flag was true
    // for the first load as well, yet gave no check there, so the flag must be worked out from the
    // board and the turn at each load.
    PlaceSetupBoard(testing::BoardFromPlacement("4k3/8/8/8/8/8/8/4R1K1"));
    ASSERT_TRUE(LoadSavedRulesState(saved));
    EXPECT_TRUE(InCheck) << "Black to move, its king attacked on the board";
}

// A text that fails the check is reported with its error, and an empty game end is returned so the
// test can run on. The ASSERT macros cannot be used here because they return without a value.
TPgnGameEnd GameEndOf(const std::string& Movetext) {
    std::string error;
    const std::optional<TPgnGameEnd> end = CheckPGNGame("[Event \"x\"]\n\n" + Movetext + "\n", error);
    EXPECT_TRUE(end) << error;
    return end.value_or(TPgnGameEnd{});
}

// White's king went out and came back; Black may still castle both ways.
constexpr const char* KingOutAndBack = "1. e4 e5 2. Ke2 Nc6 3. Ke1 *";

// The state has two sources. The castling squares follow the game's end, so e1 gets 1 although its
// live count is 0; other squares keep the live count, as e2 does with 3. Five half-moves were
// played, which makes it Black's turn.
TEST_F(SavedStateTest, TheStateWrittenIsTheOneOfTheGameTheMovesEndIn) {
    testing::SetSquareMoveCount(35, 3);
    testing::SetSquareMoveCount(25, 0); // as if the notation stood before the king's walk
    const TSavedRulesState state = SavedRulesStateFor(GameEndOf(KingOutAndBack));
    EXPECT_EQ(state.PlayerIndex, 1);
    EXPECT_EQ(state.TurnSide, Black);
    EXPECT_EQ(state.SideToMove, Black);
    EXPECT_EQ(state.SearchPly, 0);
    EXPECT_EQ(state.HalfMoveCount, 5);
    EXPECT_FALSE(state.InCheck);
    // The king's walk cost White both rights, so 28 and 21 count as moved too, although neither
    // rook left its corner. Black still has both rights, so its three squares stay at 0.
    for (const auto& [square, count] : std::initializer_list<std::pair<size_t, int32_t>>{
             {25, 1}, {28, 1}, {21, 1}, {95, 0}, {98, 0}, {91, 0}, {35, 3}})
        EXPECT_EQ(state.SquareMoveCounts[square], count) << "square " << square;

    // The pawn's move to f5 opened the diagonal from h5 to e8, so the last position is a check.
    EXPECT_TRUE(SavedRulesStateFor(GameEndOf("1. e4 f5 2. Qh5+ *")).InCheck);
}

struct ConflictCase {
    const char* name;
    // Gets a state that fits its game, so a conflict can only come from what is changed here.
    std::function<void(TSavedRulesState&)> change;
    const char* conflict; // "" where the state still fits the moves
};

class SavedStateConflictTest : public SavedStateTest, public ::testing::WithParamInterface<ConflictCase> {};

// For castling it matters only whether a count is 0. A 4 on e1 fits as well as the written 1, but
// 0 on 25 and 28 would give White back a right its king has lost, and 1 on 98 would take away one
// that Black still has.
TEST_P(SavedStateConflictTest, TheMovesDecideTurnMoveIndexAndCastling) {
    const TPgnGameEnd end = GameEndOf(KingOutAndBack);
    TSavedRulesState state = SavedRulesStateFor(end);
    GetParam().change(state);
    EXPECT_EQ(SavedStateConflict(state, end), GetParam().conflict);
}

INSTANTIATE_TEST_SUITE_P(
    States, SavedStateConflictTest,
    ::testing::Values(
        ConflictCase{"AsWritten", [](TSavedRulesState&) {}, ""},
        ConflictCase{"OtherSquaresCountAnything", [](TSavedRulesState& s) { s.SquareMoveCounts[46] = 9; },
                     ""},
        ConflictCase{"MovedHomeSquaresCountMore", [](TSavedRulesState& s) { s.SquareMoveCounts[25] = 4; },
                     ""},
        ConflictCase{"TheStaleCheckFlagAndPlyDecideNothing",
                     [](TSavedRulesState& s) {
                         // Loading works both of these out afresh, so stale values are no reason
                         // to reject the file.
                         s.InCheck = true;
                         s.SearchPly = 1;
                     },
                     ""},
        ConflictCase{"TurnSaysWhite",
                     [](TSavedRulesState& s) {
                         // Both fields change together, so they agree with each other and clash
                         // only with the moves. SideToMove stays Black here; the next case changes
                         // it alone and gets the same message.
                         s.PlayerIndex = 0;
                         s.TurnSide = White;
                     },
                     "its moves leave Black to move but its state says White"},
        ConflictCase{"SearchColourSaysWhite", [](TSavedRulesState& s) { s.SideToMove = White; },
                     "its moves leave Black to move but its state says White"},
        // Earlier versions stored a set-up's FEN move number here.
        ConflictCase{"TheMoveIndexDecidesNothing", [](TSavedRulesState& s) { s.HalfMoveCount = 58; }, ""},
        ConflictCase{"WhiteKingNeverMoved",
                     [](TSavedRulesState& s) { s.SquareMoveCounts[25] = s.SquareMoveCounts[28] = 0; },
                     "its castling rights do not fit its moves"},
        ConflictCase{"BlackRookMoved", [](TSavedRulesState& s) { s.SquareMoveCounts[98] = 1; },
                     "its castling rights do not fit its moves"}),
    [](const auto& info) { return std::string(info.param.name); });

// A chess960 game's rights belong to its own rook squares: here the kings on b1 and b8, the
// rooks on a and g.
TEST_F(SavedStateTest, AChess960GamesRightsAreCountedOnItsOwnRookSquares) {
    std::string error;
    const std::optional<TPgnGameEnd> end =
        CheckPGNGame("[FEN \"rk4r1/pppppppp/8/8/8/8/PPPPPPPP/RK4R1 w KQkq f1 0 1\"]\n\n1. a3 a6 *\n", error);
    ASSERT_TRUE(end) << error;
    ASSERT_TRUE(end->Chess960);
    ASSERT_EQ(end->Castling, CastleAll);
    // Only pawns have moved, so all four rights stand. The kings' squares are 22 and 92, the
    // rooks' 21, 27, 91 and 97, and each of the six must count 0.
    TSavedRulesState state = SavedRulesStateFor(*end);
    EXPECT_EQ(SavedStateConflict(state, *end), "");
    for (const size_t square : {21, 22, 27, 91, 92, 97})
        EXPECT_EQ(state.SquareMoveCounts[square], 0) << "square " << square;

    state.SquareMoveCounts.fill(0); // a hand-made file
    EXPECT_EQ(SavedStateConflict(state, *end), "");
    // Square 27 is g1, the home of White's short rook in this game. A move counted there denies a
    // right the game still has.
    state.SquareMoveCounts[27] = 1;
    EXPECT_EQ(SavedStateConflict(state, *end), "its chess960 castling rights do not fit its moves");
}

struct RefusalCase {
    const char* name;
    std::function<void(TSavedRulesState&)> damage;
};

class SavedStateRefusalTest : public SavedStateTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SavedStateRefusalTest, AStateThatCannotBeChangesNothing) {
    TSavedRulesState state = BlackToMoveMidGame();
    GetParam().damage(state);
    // Taken just before the load, so any global written ahead of the refusal shows up as a
    // difference. The whole state must therefore be checked before the first write.
    const TSavedRulesState before = SavedRulesState();
    EXPECT_FALSE(LoadSavedRulesState(state));
    ExpectState(before);
}

// Plies run from 0 to PlyCount - 1, so PlyCount itself is already refused. White as TurnSide is
// refused only because PlayerIndex is still 1, and a SideToMove of 0 is neither colour.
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
