/*
 * Drives GenerateMoves, MakeMove, UnmakeMove and PickBestMove directly on the global game state
 * and compares that state with known values. A position is set up, GenerateMoves pushes its moves
 * as Zugstapel rows from StackStart[0] up to StackStart[1], and a row number then goes to MakeMove
 * and back through UnmakeMove. Squares are two-digit numbers, rank plus one followed by the file,
 * so a1 is 21, e1 is 25 and h8 is 98. White's pieces are positive, Black's negative and an empty
 * square is 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/fatal_error.h"
#include "rules/game_state.h"
#include "rules/make_move.h"
#include "rules/move_stack.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

using testing::GeneratedEntry;
using testing::SetUpGame;
using testing::Snapshot;

struct TSquareValue {
    int32_t Square;
    int32_t Value;
};

// One move to make and take back. enPassant and promotion are 0 where the case has none. promotion
// carries no colour: Black's bishop case passes Bishop and expects -Bishop on 21. The list in
// after may be partial, as in PromotionToKnight, which names 91 but not the emptied 81.
struct RoundTripCase {
    const char* name;
    const char* placement;
    int32_t side;
    int32_t enPassant;
    int32_t from, to, promotion;
    std::vector<TSquareValue> after; // squares the move must change as listed
    int32_t balanceAfter;            // MaterialBalance of ply 1, from the view of the side then to move
};

class MakeUnmakeTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(MakeUnmakeTest, MakesTheMoveAndRestoresEveryVariable) {
    const RoundTripCase& c = GetParam();
    SetUpGame(c.placement, c.side, c.enPassant);
    // Taken before GenerateMoves, so the comparison at the end also fails if generating moves
    // alters a variable held in the snapshot.
    const testing::TGameSnapshot before = Snapshot();
    GenerateMoves(1);
    const int32_t row = GeneratedEntry(c.from, c.to, c.promotion);
    // The row indexes Zugstapel, so a negative one has to end the test before MakeMove receives
    // it.
    ASSERT_GE(row, 0);

    ASSERT_TRUE(MakeMove(row, false));
    for (const TSquareValue& sv : c.after)
        EXPECT_EQ(GameBoard[sv.Square], sv.Value) << "square " << sv.Square;
    // White and Black are negations of each other, so a made move flips the sign. The move also
    // leads from ply 0 to ply 1, which is why the balance is read at index 1.
    EXPECT_EQ(SideToMove, -c.side);
    EXPECT_EQ(HalfMoveCount, 1);
    EXPECT_EQ(MaterialBalance[1], c.balanceAfter);

    UnmakeMove(row);
    EXPECT_EQ(Snapshot(), before);
}

// A bare position with both kings home and rooks in all corners, plus a few pawns.
constexpr const char* Castles = "r3k2r/8/8/8/8/8/8/R3K2R";

// The balance is seen by the opponent of the side that moved, so the mover's surplus is negative.
// In CapturingPromotion the b8 rook disappears and White is left a queen ahead, giving -900; in
// CaptureOfARook the knight alone remains, giving -325. The names become part of the test names,
// so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    SpecialMoves, MakeUnmakeTest,
    ::testing::Values(
        RoundTripCase{"WhiteShortCastling",
                      Castles,
                      White,
                      0,
                      25,
                      27,
                      0,
                      {{27, King}, {26, Rook}, {28, 0}, {25, 0}},
                      0},
        RoundTripCase{
            "WhiteLongCastling", Castles, White, 0, 25, 23, 0, {{23, King}, {24, Rook}, {21, 0}}, 0},
        RoundTripCase{
            "BlackShortCastling", Castles, Black, 0, 95, 97, 0, {{97, -King}, {96, -Rook}, {98, 0}}, 0},
        RoundTripCase{
            "BlackLongCastling", Castles, Black, 0, 95, 93, 0, {{93, -King}, {94, -Rook}, {91, 0}}, 0},
        RoundTripCase{"PromotionToQueen",
                      "4k3/P7/8/8/8/8/8/4K3",
                      White,
                      0,
                      81,
                      91,
                      Queen,
                      {{91, Queen}, {81, 0}},
                      -900},
        RoundTripCase{
            "PromotionToKnight", "4k3/P7/8/8/8/8/8/4K3", White, 0, 81, 91, Knight, {{91, Knight}}, -325},
        RoundTripCase{
            "PromotionToBishop", "4k3/8/8/8/8/8/p7/4K3", Black, 0, 31, 21, Bishop, {{21, -Bishop}}, -350},
        RoundTripCase{"PromotionToRook", "4k3/8/8/8/8/8/p7/4K3", Black, 0, 31, 21, Rook, {{21, -Rook}}, -500},
        RoundTripCase{"CapturingPromotion",
                      "1r2k3/P7/8/8/8/8/8/4K3",
                      White,
                      0,
                      81,
                      92,
                      Queen,
                      {{92, Queen}, {81, 0}},
                      -900},
        RoundTripCase{"EnPassantByWhite",
                      "4k3/8/8/3pP3/8/8/8/4K3",
                      White,
                      74,
                      65,
                      74,
                      0,
                      {{74, Pawn}, {64, 0}, {65, 0}},
                      -100},
        RoundTripCase{"EnPassantByBlack",
                      "4k3/8/8/8/3pP3/8/8/4K3",
                      Black,
                      45,
                      54,
                      45,
                      0,
                      {{45, -Pawn}, {55, 0}, {54, 0}},
                      -100},
        RoundTripCase{
            "CaptureOfARook", "4k3/8/3r4/8/4N3/8/8/4K3", White, 0, 55, 74, 0, {{74, Knight}, {55, 0}}, -325},
        RoundTripCase{
            "KingCapturesQueen", "4k3/8/8/8/8/8/4q3/4K3", White, 0, 25, 35, 0, {{35, King}, {25, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// King square and castled flag are kept beside the board, so UnmakeMove has to restore them
// separately. Index 0 of HasCastled is White's.
TEST(MakeMove, KeepsKingSquaresAndCastledFlagsWhileMade) {
    SetUpGame(Castles, White);
    GenerateMoves(1);
    const int32_t row = GeneratedEntry(25, 27);
    ASSERT_TRUE(MakeMove(row, false));
    EXPECT_EQ(WhiteKingSquare, 27);
    EXPECT_TRUE(HasCastled[0]);
    EXPECT_EQ(SquareMoveCount[25], 1);
    UnmakeMove(row);
    EXPECT_FALSE(HasCastled[0]);
    EXPECT_EQ(WhiteKingSquare, 25);
}

// After e2-e4 the skipped square e3, 45, belongs to the reply and so stands at ply 1. ResetPly
// then turns the position reached into the new root: the value moves to index 0 and the move is
// not taken back.
TEST(MakeMove, DoubleStepSetsTheNextPlysEnPassantSquare) {
    testing::ResetGameState();
    GenerateMoves(1);
    ASSERT_TRUE(MakeMove(GeneratedEntry(35, 55), false));
    EXPECT_EQ(EnPassantSquare[1], 45);
    ResetPly();
    EXPECT_EQ(EnPassantSquare[0], 45);
    EXPECT_EQ(SearchPly, 0);
}

class MakeMoveWithNeighbours : public testing::RulesTest {};

TEST_F(MakeMoveWithNeighbours, RefusesAnEntryOffTheBoardWithoutCountingIt) {
    TSearchMove offBoard;
    // To is a valid square, so From alone causes the refusal; the board's squares run from 21 to
    // 98.
    offBoard.From = 0;
    offBoard.To = 45;
    testing::SetChosenMove(offBoard);
    const testing::TGameSnapshot before = testing::Snapshot();
    EXPECT_FALSE(MakeMove(0, false));
    EXPECT_EQ(testing::Snapshot(), before);
    EXPECT_EQ(shell.Calls, std::vector<std::string>{"ShowMessage Out of bounds!"});
}

TEST_F(MakeMoveWithNeighbours, VisibleCaptureRemembersTheTakenFigure) {
    class FigureOnEverySquare : public testing::RecordingGameView {
    public:
        // Gives different squares different figure numbers, so the result reveals which square
        // MakeMove asked about.
        int32_t FindFigurAt(TPos square) override { return square.X + 8 * square.Y; }
    } figures;
    SetGameView(&figures);
    SetUpGame("4k3/8/8/3pP3/8/8/8/4K3", White, 74);
    shell.Calls.clear();
    GenerateMoves(1);
    const int32_t row = GeneratedEntry(65, 74);
    ASSERT_TRUE(MakeMove(row, true));
    // In an en passant capture the taken pawn stands on d5, 64, not on the target square 74, so
    // the figure must be looked up there. The row stores the figure's number plus one, and
    // UnmakeMove sets it back to -1.
    EXPECT_EQ(Zugstapel[row].CapturedFigur, SquareToPos(64).X + 8 * SquareToPos(64).Y + 1);
    UnmakeMove(row);
    EXPECT_EQ(Zugstapel[row].CapturedFigur, -1);
    EXPECT_EQ(shell.Calls, std::vector<std::string>{"SyncBoardViews true true"}); // 2D view shown
}

// With depth 0 generation keeps to captures, promotions and castlings; with depth 1 quiet moves
// come too. The start position therefore yields 20 entries at depth 1 and none at depth 0.
struct GenerationCase {
    const char* name;
    const char* placement;
    int32_t side, enPassant, depth;
    size_t entries;
};

class GenerateMovesTest : public ::testing::TestWithParam<GenerationCase> {};

TEST_P(GenerateMovesTest, PushesTheExpectedNumberOfEntries) {
    const GenerationCase& c = GetParam();
    SetUpGame(c.placement, c.side, c.enPassant);
    GenerateMoves(c.depth);
    EXPECT_EQ(static_cast<size_t>(StackStart[1] - StackStart[0]), c.entries);
}

// In CastlingThroughAttackRefused the rook on f8 covers f1, which the king must cross, so nothing
// is pushed. In EnPassantFromBothSides the pawns on d4 and f4 can both take on e3, 45, which makes
// two entries.
INSTANTIATE_TEST_SUITE_P(
    Positions, GenerateMovesTest,
    ::testing::Values(GenerationCase{"StartPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0,
                                     1, 20},
                      GenerationCase{"StartPositionCapturesOnly",
                                     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0, 0, 0},
                      GenerationCase{"PromotionsAtDepthZero", "8/P7/8/8/8/8/8/8", White, 0, 0, 4},
                      GenerationCase{"BothCastlingsAtDepthZero", "4k3/8/8/8/8/8/8/R3K2R", White, 0, 0, 2},
                      GenerationCase{"NoKingCaptureIsPushed", "4k3/4R3/8/8/8/8/8/K7", White, 0, 0, 0},
                      GenerationCase{"EnPassantFromBothSides", "4k3/8/8/8/3pPp2/8/8/4K3", Black, 45, 0, 2},
                      GenerationCase{"CastlingThroughAttackRefused", "5r2/8/8/8/8/8/8/4K2R", White, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GenerateMoves, PromotionEntriesStandQueenKnightBishopRook) {
    SetUpGame("8/P7/8/8/8/8/8/8", White);
    GenerateMoves(0);
    std::vector<int32_t> order;
    for (int32_t i = StackStart[0]; i < StackStart[1]; ++i)
        order.push_back(Zugstapel[i].Promotion);
    EXPECT_EQ(order, (std::vector<int32_t>{Queen, Knight, Bishop, Rook}));
}

TEST(PickBestMove, TakesCapturesByValueThenQuietMovesAndEndsWithMinusOne) {
    SetUpGame("4k3/8/8/2q1r3/3P4/8/8/4K3", White);
    GenerateMoves(1);
    const int32_t first = PickBestMove();
    ASSERT_GE(first, 0);
    EXPECT_EQ(Zugstapel[first].To, 63); // the queen on c5 before the rook on e5
    // Starts at 1 for the row already picked above. The total must equal the number of generated
    // rows, so the picker may neither drop a row nor hand one out twice.
    int32_t picked = 1;
    while (PickBestMove() >= 0)
        ++picked;
    EXPECT_EQ(picked, StackStart[1] - StackStart[0]);
}

TEST(MoveStack, OverflowKeepsTheStackUsableAndIsReportedOnce) {
    std::vector<std::string> reports;
    SetFatalErrorHandler([&](const std::string& message, bool) { reports.push_back(message); });
    testing::ResetGameState();
    // Leaves room for five rows, while the start position needs 20, so generation runs into the
    // limit.
    testing::StartPlyStackAt(0, StackLast - 5);
    ResetPly();
    GenerateMoves(1);
    EXPECT_EQ(StackTop, StackLast);
    EXPECT_EQ(StackStart[1], StackLast);
    GenerateMoves(1);
    EXPECT_EQ(reports, std::vector<std::string>{"FEHLER: Zugstapelüberlauf, die Suche wird abgebrochen"});
    EXPECT_TRUE(StackOverflowed());
    // The rows that did fit must still be complete moves that can be made and taken back.
    for (int32_t row = PickBestMove(); row >= 0; row = PickBestMove()) {
        ASSERT_TRUE(MakeMove(row, false));
        UnmakeMove(row);
    }
    // The handler refers to the local reports vector, so it has to go before the test returns.
    // Stack start and overflow report are global and would otherwise carry over into later tests.
    SetFatalErrorHandler(nullptr);
    testing::StartPlyStackAt(0, 0);
    ResetStackOverflowReport();
}

} // namespace
} // namespace rules
