/*
 * Checks that editing a position by hand keeps the global rules state in step with the board: king
 * squares, material, en passant target, castling counts and side to move. Most tests write a board
 * or single pieces, call one editing function and read the globals back, often through Counted.
 * Several set the turn before they count, since the sign of the balance follows the side to move.
 * Squares run ten to a row with a border around them, so a1 is 21, e1 is 25 and h8 is 98.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/move_stack.h"
#include "rules/position_edit.h"
#include "rules/turn_state.h"
#include "rules_testing/board_fixtures.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

using testing::BoardFromPlacement;
using testing::Snapshot;

class PositionEditTest : public testing::RulesTest {};

using testing::LeaveSearchStateBehind;

// Every square of the board and its border counts Count moves.
void CountEverySquare(int32_t count) {
    for (int32_t square = 0; square < 120; ++square)
        testing::SetSquareMoveCount(square, count);
}

// Board square by square, as the 3D drops write it: nothing recounted.
void WriteBoardSquares(const TSchachbrett& board) {
    for (int32_t square = 0; square < 120; ++square)
        SetBoardSquare(board[static_cast<size_t>(square)], square);
}

// A king missing from the board has square -1. Material adds up both colours' pieces, while
// Balance sets one colour against the other.
struct TCount {
    int32_t WhiteKing, BlackKing, Balance, Material;
    bool operator==(const TCount&) const = default;
};

// Entry 0 belongs to ply 0, where EnterPosition and BeginSetup leave the search standing.
TCount Counted() {
    return {WhiteKingSquare, BlackKingSquare, MaterialBalance[0], PieceMaterial[0]};
}

// The side is the one to move and decides the sign of the expected balance. With White a queen and
// two pawns up and Black to move, that is -(900 + 2 * 100) = -1100, while the material stays at
// 900.
struct RecountCase {
    const char* name;
    const char* placement;
    int16_t side;
    TCount expected;
};

class RecountTest : public PositionEditTest, public ::testing::WithParamInterface<RecountCase> {};

TEST_P(RecountTest, CountsKingsAndMaterialFromTheBoard) {
    const RecountCase& c = GetParam();
    // The raw write leaves the counts stale. The turn must be set before RecountBoard runs,
    // because the recount takes the balance from the side to move.
    WriteBoardSquares(BoardFromPlacement(c.placement));
    HandTurnTo(c.side);
    RecountBoard();
    EXPECT_EQ(Counted(), c.expected);
}

// The balance is the side to move's pieces minus the other side's, as the search keeps it;
// pawns count in the balance only, kings are worth nothing.
INSTANTIATE_TEST_SUITE_P(
    Positions, RecountTest,
    ::testing::Values(
        RecountCase{"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, {25, 95, 0, 6500}},
        RecountCase{"WhiteUpAQueenBlackToMove", "4k3/8/8/8/8/8/3PP3/3QK3", Black, {25, 95, -1100, 900}},
        RecountCase{"BlackPawnsOnly", "4k3/pppp4/8/8/8/8/8/6K1", White, {27, 95, -400, 0}},
        RecountCase{"NoKings", "8/8/8/3r4/8/8/8/8", White, {-1, -1, -500, 500}}),
    [](const auto& info) { return std::string(info.param.name); });

// Black has the move before the call and must keep it, so White's extra rook shows as -500. The
// pawns on d5 and e5 cancel out, and the material is the rook's 500 alone.
TEST_F(PositionEditTest, EnterPositionClearsTheSearchAndRecountsButLeavesTheSideToMove) {
    HandTurnTo(Black);
    LeaveSearchStateBehind();
    const TSchachbrett board = BoardFromPlacement("4k3/8/8/3pP3/8/8/8/R3K3");
    EnterPosition(board, 46);

    EXPECT_EQ(GameBoard, board);
    EXPECT_EQ(SearchPly, 0);
    EXPECT_EQ(StackTop, 0);
    EXPECT_EQ(StackStart[1], 0);
    // From 0 marks an empty stack entry: square 0 is border, so no piece can move from it.
    EXPECT_EQ(Zugstapel[4].From, 0);
    // The target is stored as the caller gives it, for ply 0 only. No pawn on this board has just
    // passed over f3.
    EXPECT_EQ(EnPassantSquare[0], 46);
    EXPECT_EQ(EnPassantSquare[1], 0);
    EXPECT_EQ(MaterialBalance[1], 0);
    EXPECT_EQ(PieceMaterial[1], 0);
    EXPECT_EQ(PlyTargetSquare[0], 0);
    EXPECT_EQ(Mobility[0], 0);
    EXPECT_EQ(Counted(), (TCount{25, 95, -500, 500}));
    EXPECT_EQ(SideToMove, Black);
}

struct RightsCase {
    const char* name;
    uint8_t rights;
    std::vector<int32_t> home; // squares that count as never moved; the other four as moved
};

class CastlingRightsTest : public PositionEditTest, public ::testing::WithParamInterface<RightsCase> {};

// Either right of a side is enough to keep its king's square at 0. With CastleWhiteShort alone, 25
// and 28 become 0, while 21 and Black's three squares become 1.
TEST_P(CastlingRightsTest, KingAndRookSquaresCountAsMovedUnlessARightKeepsThem) {
    const RightsCase& c = GetParam();
    // ApplyCastlingRights writes 0 or 1, so a start value of 5 exposes a castling square it failed
    // to write.
    CountEverySquare(5);
    ApplyCastlingRights(c.rights);
    for (int32_t square : {25, 28, 21, 95, 98, 91}) {
        const bool home = std::find(c.home.begin(), c.home.end(), square) != c.home.end();
        EXPECT_EQ(SquareMoveCount[square], home ? 0 : 1) << "square " << square;
    }
    EXPECT_EQ(SquareMoveCount[35], 5); // not a castling square
}

INSTANTIATE_TEST_SUITE_P(
    Rights, CastlingRightsTest,
    ::testing::Values(RightsCase{"None", 0, {}}, RightsCase{"All", CastleAll, {25, 28, 21, 95, 98, 91}},
                      RightsCase{"WhiteShort", CastleWhiteShort, {25, 28}},
                      RightsCase{"WhiteLong", CastleWhiteLong, {25, 21}},
                      RightsCase{"BlackBoth", CastleBlackShort | CastleBlackLong, {95, 98, 91}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PositionEditTest, BeginSetupEmptiesTheBoardButKeepsItsBorder) {
    LeaveSearchStateBehind();
    CountEverySquare(2);
    BeginSetup();

    EXPECT_EQ(GameBoard, EmptyBoard());
    for (int32_t square : {25, 28, 21, 95, 98, 91})
        EXPECT_EQ(SquareMoveCount[square], 0) << "square " << square;
    // Only the king and rook squares are reset; e2 keeps its old count.
    EXPECT_EQ(SquareMoveCount[35], 2);
    EXPECT_EQ(SearchPly, 0);
    EXPECT_EQ(StackTop, 0);
    EXPECT_EQ(EnPassantSquare[0], 0);
    EXPECT_EQ(Counted(), (TCount{-1, -1, 0, 0}));
}

// Each step of a set-up and the counts after it.
struct SetupStep {
    // When false, the piece on the square is removed and the piece field is not used.
    bool place;
    int32_t piece, square;
    TCount after;
};

TEST_F(PositionEditTest, PlacingAndRemovingKeepsKingsAndMaterialWithTheBoard) {
    BeginSetup();
    // The steps build on one another, so their order matters. Balances are from White's side. The
    // rook on 84 first takes the black queen out of the counts and then adds itself: -800 + 900 +
    // 500 = 600 for the balance, 900 - 900 + 500 = 500 for the material.
    const SetupStep steps[] = {
        {true, King, 25, {25, -1, 0, 0}},
        {true, -Queen, 84, {25, -1, -900, 900}},
        {true, -King, 95, {25, 95, -900, 900}},
        {true, Pawn, 35, {25, 95, -800, 900}},
        {true, Rook, 84, {25, 95, 600, 500}}, // replaces the queen
        {false, 0, 25, {-1, 95, 600, 500}},
        {false, 0, 25, {-1, 95, 600, 500}}, // an empty square stays empty
        {true, King, 27, {27, 95, 600, 500}},
    };
    for (const SetupStep& step : steps) {
        const bool done =
            step.place ? PlaceSetupPiece(step.piece, step.square) : RemoveSetupPiece(step.square);
        // Removing from an empty square also succeeds; false is kept for squares off the board and
        // codes that are no piece.
        EXPECT_TRUE(done) << "square " << step.square;
        EXPECT_EQ(GameBoard[step.square], step.place ? step.piece : Empty);
        EXPECT_EQ(Counted(), step.after) << "square " << step.square;
    }
}

TEST_F(PositionEditTest, SetupRefusesSquaresOffTheBoardAndCodesThatAreNoPiece) {
    BeginSetup();
    ASSERT_TRUE(PlaceSetupPiece(King, 25));
    const testing::TGameSnapshot before = Snapshot();
    // Being inside the array is not enough: 20, 29, 30 and 99 are border squares between or beside
    // the rows, while -1 and 120 would index outside it.
    for (int32_t square : {-1, 0, 20, 29, 30, 99, 119, 120}) {
        EXPECT_FALSE(PlaceSetupPiece(Queen, square)) << "square " << square;
        EXPECT_FALSE(RemoveSetupPiece(square)) << "square " << square;
    }
    for (int32_t piece : {Empty, 7, -7, Border})
        EXPECT_FALSE(PlaceSetupPiece(piece, 44)) << "piece " << piece;
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PositionEditTest, PlaceSetupBoardTakesTheWholePositionAndRecounts) {
    BeginSetup();
    // Both kings stand away from their usual squares, so 21 and 91 can only come from reading this
    // board.
    const TSchachbrett board = BoardFromPlacement("k7/8/8/8/8/8/8/KQ6");
    PlaceSetupBoard(board);
    EXPECT_EQ(GameBoard, board);
    EXPECT_EQ(Counted(), (TCount{21, 91, 900, 900}));
}

TEST_F(PositionEditTest, SetupSideToMoveHasNoEnPassantTargetAndTakesTheTurn) {
    // A target is set first, so that the 0 expected below proves it was cleared.
    EnterPosition(StartPosition(), 46);
    SetSetupSideToMove(Black);
    EXPECT_EQ(EnPassantSquare[0], 0);
    EXPECT_EQ(SideToMove, Black);
    EXPECT_EQ(TurnSide, Black);
    EXPECT_EQ(PlayerIndex, 1);
}

// A set-up with White a rook up: the search must see Black, to move, a rook down.
TEST_F(PositionEditTest, TheBalanceIsTheSideToMovesWhicheverSideTheSetUpEndsWith) {
    // Each pass sets up with White to move, at +500. Changing to Black must turn that into -500,
    // while White must leave it alone, so flipping the sign on every call would fail the middle
    // pass. The recount then has to agree with the adjusted value.
    for (int16_t side : {Black, White, Black}) {
        HandTurnTo(White);
        PlaceSetupBoard(BoardFromPlacement("4k3/8/8/8/8/8/8/R3K3"));
        SetSetupSideToMove(side);
        EXPECT_EQ(MaterialBalance[0], side * 500) << "side " << side;
        RecountBoard();
        EXPECT_EQ(MaterialBalance[0], side * 500) << "recounted, side " << side;
    }
}

// A right counts only while its king and rook stand at home, each side on its own.
TEST_F(PositionEditTest, CastlingRightsOnBoardFollowKingsAndRooksAtHome) {
    // In the last case each a-file corner holds a rook of the wrong colour, so only the two short
    // rights remain. In the third, White's king on f1 loses both rights although its rooks stand
    // at home.
    const struct {
        const char* placement;
        uint8_t rights;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R", CastleWhiteShort | CastleWhiteLong | CastleBlackShort | CastleBlackLong},
        {"r3k3/8/8/8/8/8/8/4K2R", CastleWhiteShort | CastleBlackLong},
        {"r3k2r/8/8/8/8/8/8/R4K1R", CastleBlackShort | CastleBlackLong},
        {"R3k2r/8/8/8/8/8/8/r3K2R", CastleWhiteShort | CastleBlackShort},
    };
    for (const auto& c : cases) {
        PlaceSetupBoard(BoardFromPlacement(c.placement));
        EXPECT_EQ(CastlingRightsOnBoard(), c.rights) << c.placement;
    }
}

} // namespace
} // namespace rules
