/*
 * Tests the rules about attacks and legal moves at two levels. One group of functions works on a
 * board passed in: IsLegalMove, the attacker finders, the target generators and FindKing. The
 * other reads the shared game, so its tests first install a position with PlaceSetupBoard or
 * SetUpGame and reset the game afterwards, or a later test would start from the wrong board.
 * CollectLegalTargets leaves its answer in the shared TargetSquares, which each call replaces.
 * Squares are indexes into a 120-entry array ten wide with a border around the 64 playable ones:
 * a1 is 21, h8 is 98.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "rules/game_state.h"
#include "rules/legality.h"
#include "rules/make_move.h"
#include "rules/move_stack.h"
#include "rules/position_edit.h"
#include "rules_testing/board_fixtures.h"

namespace rules {
namespace {

using testing::BoardFromPlacement;

constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Without the last two arguments the move has no castling right and no en-passant square, so a
// case that depends on either must pass it.
TZug MoveOf(int8_t side, uint8_t from, uint8_t to, uint8_t castling = 0, int8_t enPassant = 0) {
    TZug zug;
    zug.Castling = castling;
    zug.EnPassant = enPassant;
    zug.Side = side;
    zug.From = from;
    zug.To = to;
    return zug;
}

struct LegalCase {
    const char* name;
    const char* placement;
    // Carries the state before the move as well as the move: the side to move, the castling rights
    // and the en-passant square.
    TZug zug;
    bool legal;
};

class IsLegalMoveTest : public ::testing::TestWithParam<LegalCase> {};

TEST_P(IsLegalMoveTest, Decides) {
    const LegalCase& c = GetParam();
    EXPECT_EQ(IsLegalMove(BoardFromPlacement(c.placement), c.zug), c.legal);
}

// Most cases come in pairs that differ in one condition. The knight on e2 is pinned by the rook on
// e7, yet the king may step aside. The rook on f8 attacks f1 and so forbids castling short, but
// not long. The knight on b1 blocks castling long although the king never crosses b1. In
// EnPassantExposesKing both pawns leave the fifth rank, which opens it from h5 to the king on a5.
// Taking a king is refused for every piece tried, and so is any move by a side without a king.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsLegalMoveTest,
    ::testing::Values(
        LegalCase{"WhiteDoubleStep", Start, MoveOf(White, 35, 55), true},
        LegalCase{"WrongSideToMove", Start, MoveOf(Black, 35, 55), false},
        LegalCase{"PawnTripleStep", Start, MoveOf(White, 35, 65), false},
        LegalCase{"KnightJump", Start, MoveOf(White, 27, 46), true},
        LegalCase{"CaptureOwnPiece", Start, MoveOf(White, 21, 31), false},
        LegalCase{"FromEmptySquare", Start, MoveOf(White, 55, 65), false},
        LegalCase{"FromBorderSquare", Start, MoveOf(White, 20, 31), false},
        LegalCase{"ToOffTheArray", Start, MoveOf(White, 35, 200), false},
        LegalCase{"BlackReply", Start, MoveOf(Black, 85, 65), true},
        LegalCase{"PinnedKnight", "4k3/4r3/8/8/8/8/4N3/4K3", MoveOf(White, 35, 43), false},
        LegalCase{"KingStepsBesidePin", "4k3/4r3/8/8/8/8/4N3/4K3", MoveOf(White, 25, 24), true},
        LegalCase{"KingIntoAttack", "4k3/8/8/8/8/8/3r4/4K3", MoveOf(White, 25, 24), false},
        LegalCase{"KingTakesAttacker", "4k3/8/8/8/8/8/3r4/4K3", MoveOf(White, 25, 34), true},
        LegalCase{"EnPassantNamed", "4k3/8/8/3pP3/8/8/8/4K3", MoveOf(White, 65, 74, 0, 74), true},
        LegalCase{"EnPassantNotNamed", "4k3/8/8/3pP3/8/8/8/4K3", MoveOf(White, 65, 74), false},
        LegalCase{"EnPassantClaimOnOwnPiece", "4k3/8/3N4/3pP3/8/8/8/4K3", MoveOf(White, 65, 74, 0, 74),
                  false},
        LegalCase{"EnPassantExposesKing", "8/8/8/K2pP2r/8/8/8/4k3", MoveOf(White, 65, 74, 0, 74), false},
        LegalCase{"BlackEnPassant", "4k3/8/8/8/3Pp3/8/8/4K3", MoveOf(Black, 55, 44, 0, 44), true},
        LegalCase{"CastleShort", "r3k2r/8/8/8/8/8/8/R3K2R", MoveOf(White, 25, 27, 30), true},
        LegalCase{"CastleLong", "r3k2r/8/8/8/8/8/8/R3K2R", MoveOf(White, 25, 23, 30), true},
        LegalCase{"CastleWithoutRight", "r3k2r/8/8/8/8/8/8/R3K2R", MoveOf(White, 25, 27, 4), false},
        LegalCase{"CastleThroughAttack", "r3kr2/8/8/8/8/8/8/R3K2R", MoveOf(White, 25, 27, 30), false},
        LegalCase{"CastleOtherWingUnderAttack", "r3kr2/8/8/8/8/8/8/R3K2R", MoveOf(White, 25, 23, 30), true},
        LegalCase{"CastleOutOfCheck", "4r1k1/8/8/8/8/8/8/R3K2R", MoveOf(White, 25, 27, 30), false},
        LegalCase{"CastleBlocked", "r3k2r/8/8/8/8/8/8/RN2K2R", MoveOf(White, 25, 23, 30), false},
        LegalCase{"CastleWithoutRook", "r3k2r/8/8/8/8/8/8/4K2R", MoveOf(White, 25, 23, 30), false},
        LegalCase{"BlackCastleShort", "r3k2r/8/8/8/8/8/8/R3K2R", MoveOf(Black, 95, 97, 30), true},
        LegalCase{"Promotion", "8/4P3/8/8/8/8/k7/4K3", MoveOf(White, 85, 95), true},
        LegalCase{"NoOwnKing", "4k3/8/8/8/8/8/4P3/8", MoveOf(White, 35, 55), false},
        LegalCase{"QueenTakesKing", "4k3/4Q3/8/8/8/8/8/4K3", MoveOf(White, 85, 95), false},
        LegalCase{"KingTakesKing", "8/8/8/3kK3/8/8/8/8", MoveOf(White, 65, 64), false},
        LegalCase{"PawnTakesKing", "8/8/8/3k4/4P3/8/8/4K3", MoveOf(White, 55, 64), false},
        LegalCase{"KnightTakesKing", "8/8/8/3k4/8/4n3/8/3K4", MoveOf(Black, 45, 24), false}),
    [](const ::testing::TestParamInfo<LegalCase>& info) { return std::string(info.param.name); });

TEST(AttackFinders, ListAttackersBySide) {
    // White: rook a4, pawn d3, knight f3, bishop b2, queen d1, king e1; a black pawn on e4.
    const TSchachbrett board = BoardFromPlacement("4k3/8/8/8/R3p3/3P1N2/1B6/3QK3");
    // Starts with a stray 99, so the first comparison also proves that a finder replaces the old
    // contents instead of adding to them.
    TSquareList list{99};
    // The side names the attacker's colour, and 0 reports success even when nothing is found. The
    // pawn on d3 (44) reaches e4 (55), one step diagonally forward.
    EXPECT_EQ(FindPawnAttackers(55, White, board, &list), 0);
    EXPECT_EQ(list, TSquareList{44});
    // The pawn on e4 stands where a white attacker of d5 could stand, but it is black and is not
    // listed.
    EXPECT_EQ(FindPawnAttackers(64, White, board, &list), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(FindKnightAttackers(54, White, board, &list), 0);
    EXPECT_EQ(list, TSquareList{46});
    EXPECT_EQ(FindRookAttackers(55, White, board, &list), 0);
    EXPECT_EQ(list, TSquareList{51});
    EXPECT_EQ(FindBishopAttackers(55, White, board, &list), 0); // d3 blocks b2
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(FindKingAttackers(34, White, board, &list), 0);
    EXPECT_EQ(list, TSquareList{25});
    // The king on e1 and the knight on f3 also reach d2; each finder lists its own kind of piece
    // and no other.
    EXPECT_EQ(FindQueenAttackers(34, White, board, &list), 0);
    EXPECT_EQ(list, TSquareList{24});
    // Black pawns capture towards lower indexes, so the attacker of 44 is looked for above it, on
    // 55.
    EXPECT_EQ(FindPawnAttackers(44, Black, board, &list), 0); // e4 takes on d3
    EXPECT_EQ(list, TSquareList{55});
}

TEST(AttackFinders, RefuseMissingListAndOffArraySquares) {
    const TSchachbrett board = BoardFromPlacement(Start);
    TSquareList list{99};
    // A null list and an index outside 0 to 119 both give -1, unlike an empty result, which gives
    // 0.
    EXPECT_EQ(FindQueenAttackers(55, White, board, nullptr), -1);
    EXPECT_EQ(KnightTargets(22, White, board, nullptr), -1);
    EXPECT_EQ(FindKnightAttackers(-1, White, board, &list), -1);
    EXPECT_EQ(RookTargets(120, White, board, &list), -1);
    // A border square is still inside the array: the walk stops at once and lists nothing.
    EXPECT_EQ(BishopTargets(0, White, board, &list), 0);
    EXPECT_TRUE(list.empty());
}

TEST(TargetGenerators, PawnsKnightsAndSliders) {
    const TSchachbrett board = BoardFromPlacement(Start);
    TSquareList list;
    // The generator needs the side and the en-passant square from the state. The pawn's square is
    // passed separately, so From and To stay 0.
    TZug state = MoveOf(White, 0, 0);
    EXPECT_EQ(PawnTargets(35, state, board, &list), 0);
    // Compared unsorted: the single step comes before the double step. The knight and rook lists
    // below are sorted first, because their order is not part of the check.
    EXPECT_EQ(list, (TSquareList{45, 55}));
    state.Side = Black;
    EXPECT_EQ(PawnTargets(85, state, board, &list), 0);
    EXPECT_EQ(list, (TSquareList{75, 65}));
    EXPECT_EQ(KnightTargets(22, White, board, &list), 0);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (TSquareList{41, 43}));
    // Both neighbours of the rook are its own pieces, so the list must end up empty although it
    // still held the knight's targets.
    EXPECT_EQ(RookTargets(21, White, board, &list), 0);
    EXPECT_TRUE(list.empty());

    // A slider lists empty squares and the first enemy piece, not what stands behind it.
    const TSchachbrett open = BoardFromPlacement("4k3/8/8/8/8/p7/8/R3K3");
    EXPECT_EQ(RookTargets(21, White, open, &list), 0);
    std::sort(list.begin(), list.end());
    // Along the rank the rook stops before its own king on 25. Up the file it takes the pawn on a3
    // (41) and does not reach 51.
    EXPECT_EQ(list, (TSquareList{22, 23, 24, 31, 41}));
}

// The side passed is the defender's. No black piece reaches the third rank from the start
// position, while the sixth is covered throughout, by the pawns among others.
TEST(AttackTests, NoSquareOfRankThreeIsAttackedInTheStartPosition) {
    const TSchachbrett board = BoardFromPlacement(Start);
    for (int32_t square = 41; square <= 48; ++square)
        EXPECT_FALSE(IsAttackedByOpponent(square, White, board)) << square;
    for (int32_t square = 71; square <= 78; ++square)
        EXPECT_TRUE(IsAttackedByOpponent(square, White, board)) << square;
}

// Compares the attack test that takes a board with the one that reads the shared game, over 300
// positions with 64 squares and both sides each. The positions need not be legal and may lack a
// king, since only attacks are asked about.
TEST(AttackTests, BothFamiliesAgreeOnRandomPositions) {
    // The fixed seed repeats the same positions on every run, so the round number in a failure
    // message is enough to find the position again.
    std::mt19937 random(20261212);
    const std::array<int32_t, 12> pieces = {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6};
    for (int round = 0; round < 300; ++round) {
        TSchachbrett board = EmptyBoard();
        // Between 2 and 17 placements; a later piece may land on an earlier one, so fewer can
        // remain.
        const int count = 2 + static_cast<int>(random() % 16);
        for (int i = 0; i < count; ++i)
            board[SquareTo120(static_cast<uint8_t>(random() % 64))] = pieces[random() % pieces.size()];
        // Installs the same board in the shared game, where IsSquareAttacked looks.
        PlaceSetupBoard(board);
        for (uint8_t index = 0; index < 64; ++index) {
            const int32_t square = SquareTo120(index);
            for (int32_t side : {White, Black}) {
                // IsAttackedByOpponent takes the defender and IsSquareAttacked the attacker, hence
                // the changed sign.
                ASSERT_EQ(IsAttackedByOpponent(square, side, board), IsSquareAttacked(square, -side))
                    << "round " << round << " square " << square << " side " << side;
            }
        }
    }
    testing::ResetGameState();
}

TEST(FindKingTest, FindsEachColourOrNone) {
    const TSchachbrett board = BoardFromPlacement(Start);
    EXPECT_EQ(FindKing(true, board), 25);
    EXPECT_EQ(FindKing(false, board), 95);
    // -1 is no square of the array, so a caller must test for it before using the result as an
    // index.
    EXPECT_EQ(FindKing(true, EmptyBoard()), -1);
}

struct SetupCase {
    const char* name;
    const char* placement;
    int16_t sideToMove;
    bool valid;
};

class SetupPositionTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupPositionTest, Validates) {
    const SetupCase& c = GetParam();
    testing::ResetGameState();
    PlaceSetupBoard(BoardFromPlacement(c.placement));
    SetSetupSideToMove(c.sideToMove);
    // Any text will do here: a valid position has to empty it actively.
    std::string reason = "unset";
    EXPECT_EQ(IsSetupPositionValid(&reason), c.valid);
    EXPECT_EQ(reason.empty(), c.valid) << reason;
    testing::ResetGameState();
}

// The same rook on e1 that checks e8 is refused with White to move, who could then take the king,
// and accepted with Black to move, who has to answer the check. With both kings in check either
// side to move is wrong. The number of queens is not limited, but each side needs exactly one king
// and no pawn may stand on the first rank.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupPositionTest,
    ::testing::Values(SetupCase{"Start", Start, White, true},
                      SetupCase{"TwoWhiteKings", "4k3/8/8/8/8/8/8/K3K3", White, false},
                      SetupCase{"NoWhiteKing", "4k3/8/8/8/8/8/8/8", White, false},
                      SetupCase{"NoKings", "8/8/8/8/8/8/8/8", White, false},
                      SetupCase{"ManyQueensAllowed", "QQQQk3/8/8/8/8/8/8/K7", Black, true},
                      SetupCase{"OpponentInCheck", "4k3/8/8/8/8/8/8/K3R3", White, false},
                      SetupCase{"MoverInCheck", "4k3/8/8/8/8/8/8/K3R3", Black, true},
                      SetupCase{"BothInCheck", "4k2R/8/8/8/8/8/8/K6r", Black, false},
                      SetupCase{"PawnOnTheFirstRank", "4k3/8/8/8/8/8/8/P3K3", White, false},
                      // A single check is taken whatever gave it.
                      SetupCase{"CheckFromAnUnmovedPawn", "8/8/8/8/8/1k6/P7/4K3", Black, true},
                      SetupCase{"CheckFromABoxedInKnight", "k3r3/2N5/p3p3/1p1p4/8/8/8/4K3", Black, true}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

TEST(KingInCheckTest, SeesChecksOfEveryPieceKind) {
    struct Case {
        const char* placement;
        int8_t side;
        bool check;
    };
    // The positions put the king under attack from one kind of piece at a time. On the first rank
    // the rook on a1 gives check until a knight on d1 stands between. A king beside the other
    // counts as an attacker too, and a board without the king asked about gives false, not an
    // error.
    for (const Case& c :
         {Case{Start, White, false}, Case{"4k3/8/8/8/8/8/3p4/4K3", White, true},
          Case{"4k3/8/8/8/8/5n2/8/4K3", White, true}, Case{"4k3/8/8/8/8/8/8/r3K3", White, true},
          Case{"4k3/8/8/8/8/8/8/r2NK3", White, false}, Case{"4k3/8/8/8/1b6/8/8/4K3", White, true},
          Case{"4k3/8/8/8/8/8/8/4K2q", White, true}, Case{"4k3/8/8/8/8/8/5k2/4K3", White, true},
          Case{"4k3/8/8/8/8/8/8/4K3", Black, false}, Case{"4k3/3P4/8/8/8/8/8/4K3", Black, true},
          Case{"8/8/8/8/8/8/8/8", White, false}}) {
        SCOPED_TRACE(c.placement);
        PlaceSetupBoard(BoardFromPlacement(c.placement));
        EXPECT_EQ(KingInCheck(c.side), c.check);
    }
    testing::ResetGameState();
}

// Turns board indexes into the column and row pairs that TargetSquares holds, so that the
// expectations can be written as squares.
std::vector<TPos> PositionsOf(std::initializer_list<int32_t> squares) {
    std::vector<TPos> positions;
    for (int32_t s : squares)
        positions.push_back(SquareToPos(s));
    return positions;
}

// Works on its own copy and orders by X, then Y. Both sides of a comparison go through it, so the
// order of generation does not matter, but a missing or doubled target still does.
std::vector<TPos> Sorted(std::vector<TPos> positions) {
    std::sort(positions.begin(), positions.end(),
              [](TPos a, TPos b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    return positions;
}

// Resets the shared game on both sides of each test, so that neither an earlier board nor the one
// left here leaks into another test.
class CollectLegalTargetsTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ResetGameState(); }
    void TearDown() override { testing::ResetGameState(); }
};

TEST_F(CollectLegalTargetsTest, PawnPushesAndCaptures) {
    CollectLegalTargets(Pawn, 35);
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({45, 55})));
    PlaceSetupBoard(BoardFromPlacement("4k3/8/8/8/8/3n1b2/4P3/4K3"));
    CollectLegalTargets(Pawn, 35);
    // The knight on d3 and the bishop on f3 add the captures on 44 and 46 to the two steps.
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({45, 55, 44, 46})));
    // A piece directly ahead stops the single step, cannot be captured and also bars the double
    // step over it.
    PlaceSetupBoard(BoardFromPlacement("4k3/8/8/8/8/4n3/4P3/4K3"));
    CollectLegalTargets(Pawn, 35);
    EXPECT_TRUE(TargetSquares.empty());
}

TEST_F(CollectLegalTargetsTest, EnPassantFromTheCurrentPly) {
    testing::SetUpGame("4k3/3p4/8/4P3/8/8/8/4K3", Black);
    CollectLegalTargets(Pawn, 65);
    // With the black pawn still on d7 there is only the step to e6.
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({75})));
    // Black's d7-d5 in the search: ply 1 has the en-passant target d6.
    GenerateMoves(1);
    ASSERT_TRUE(MakeMove(testing::GeneratedEntry(84, 64), false));
    CollectLegalTargets(Pawn, 65);
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({75, 74})));
    // The piece passed in must be the one standing there: c5 is empty.
    CollectLegalTargets(Pawn, 63);
    EXPECT_FALSE(std::count(TargetSquares.begin(), TargetSquares.end(), SquareToPos(74)));
}

// Whether a piece has a move at all: of the side to move, and none that leaves its king attacked.
TEST_F(CollectLegalTargetsTest, HasLegalMoveOnlyForThePieceToMoveWithAMoveThatKeepsItsKingSafe) {
    struct Case {
        const char* Name;
        const char* Placement;
        int32_t Side, EnPassant, Square;
        bool Moves;
    };
    // The border square and the empty square must answer false, not fail. In both en-passant cases
    // a knight on e6 blocks the push, so the capture is the pawn's only possible move and decides
    // the answer.
    const Case cases[] = {
        {"a pawn at the start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0, 35, true},
        {"a knight at the start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0, 22, true},
        {"the king at the start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0, 25, false},
        {"the queen at the start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0, 24, false},
        {"a pawn of the side not to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0, 85,
         false},
        {"Black's pawn with Black to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", Black, 0, 85,
         true},
        {"an empty square", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0, 45, false},
        {"a border square", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0, 20, false},
        {"a pinned knight", "4k3/4r3/8/8/8/8/4N3/4K3", White, 0, 35, false},
        {"a king in check that can step aside", "4k3/4r3/8/8/8/8/8/4K3", White, 0, 25, true},
        // e5xd6 takes both pawns off the fifth rank and opens it to the rook; e6 is blocked.
        {"an en-passant capture that uncovers the king", "4k3/8/4n3/K2pP2r/8/8/8/8", White, 74, 65, false},
        {"an en-passant capture that is legal", "4k3/8/4n3/3pP3/8/8/8/K7", White, 74, 65, true},
    };
    // A marker list: asking about a piece must not disturb the targets already on display.
    const std::vector<TPos> shown{TPos{1, 2}};
    for (const Case& c : cases) {
        testing::SetUpGame(c.Placement, c.Side, c.EnPassant);
        testing::ShowTargetSquares(shown);
        EXPECT_EQ(HasLegalMove(c.Square), c.Moves) << c.Name;
        EXPECT_EQ(TargetSquares, shown) << c.Name << ": the shown targets stay";
    }
}

// The side to move can move unless it is mated or stalemated.
TEST_F(CollectLegalTargetsTest, TheSideToMoveCanMoveUnlessMatedOrStalemated) {
    struct Case {
        const char* Name;
        const char* Placement;
        int32_t Side, EnPassant;
        bool Moves;
    };
    // In the stalemate the queen on f7 and the king on g6 cover g8, g7 and h7 without attacking
    // h8. With a rook on a1 in place of the queen, g8 is free, and that single move is enough for
    // true.
    const Case cases[] = {
        {"the start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, 0, true},
        {"the fool's mate", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR", White, 0, false},
        {"a stalemate", "7k/5Q2/6K1/8/8/8/8/8", Black, 0, false},
        {"a lone king with one free square", "7k/8/6K1/8/8/8/8/R7", Black, 0, true},
    };
    for (const Case& c : cases) {
        testing::SetUpGame(c.Placement, c.Side, c.EnPassant);
        EXPECT_EQ(SideToMoveCanMove(), c.Moves) << c.Name;
    }
}

// This list takes no account of the king's safety: the knight may not leave the e-file, yet all
// six jumps on the board appear. HasLegalMove answers false for the same position.
TEST_F(CollectLegalTargetsTest, PinnedKnightStillListsItsJumps) {
    PlaceSetupBoard(BoardFromPlacement("4k3/4r3/8/8/8/8/4N3/4K3"));
    CollectLegalTargets(Knight, 35);
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({43, 47, 54, 56, 23, 27})));
}

TEST_F(CollectLegalTargetsTest, SlidersStopAtPiecesAndBorder) {
    PlaceSetupBoard(BoardFromPlacement("4k3/8/8/8/8/8/1p6/B3K3"));
    CollectLegalTargets(Bishop, 21);
    // The black pawn on b2 is taken and ends the diagonal.
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({32})));
    CollectLegalTargets(-Pawn, 32);
    // The pawn's step to b1 and its capture on a1 are listed as plain squares, although both
    // promote.
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({22, 21})));
}

TEST_F(CollectLegalTargetsTest, CastlingNeedsUnmovedKingAndRookAndSafeSquares) {
    PlaceSetupBoard(BoardFromPlacement("r3k2r/8/8/8/8/8/8/R3K2R"));
    CollectLegalTargets(King, 25);
    // Five neighbouring squares plus the castling targets g1 (27) and c1 (23); both wings are open
    // and the rights are still those of the reset game.
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({24, 26, 34, 35, 36, 27, 23})));
    CollectLegalTargets(-King, 95);
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({94, 96, 84, 85, 86, 97, 93})));

    ApplyCastlingRights(CastleWhiteLong | CastleBlackShort | CastleBlackLong); // the rook h1 has moved
    CollectLegalTargets(King, 25);
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({24, 26, 34, 35, 36, 23})));
    ApplyCastlingRights(CastleBlackShort | CastleBlackLong); // and the king
    CollectLegalTargets(King, 25);
    EXPECT_EQ(Sorted(TargetSquares), Sorted(PositionsOf({24, 26, 34, 35, 36})));

    // All rights are given back, so the two refusals that follow can only come from the board.
    ApplyCastlingRights(CastleAll);
    PlaceSetupBoard(BoardFromPlacement("r3k2r/8/8/8/8/8/8/R3K1bR")); // g1 occupied
    CollectLegalTargets(King, 25);
    EXPECT_FALSE(std::count(TargetSquares.begin(), TargetSquares.end(), SquareToPos(27)));
    // The rook on d8 looks down the open file at d1, which the king would cross on its way to c1.
    PlaceSetupBoard(BoardFromPlacement("r2rk2r/8/8/8/8/8/8/R3K2R")); // d1 attacked
    CollectLegalTargets(King, 25);
    EXPECT_FALSE(std::count(TargetSquares.begin(), TargetSquares.end(), SquareToPos(23)));
}

TEST_F(CollectLegalTargetsTest, BadArgumentsListNothing) {
    // Two pieces outside 1 to 6 on a good square, then two good pieces on squares outside the
    // array.
    for (auto [piece, square] : {std::pair{0, 35}, std::pair{7, 35}, std::pair{1, -3}, std::pair{5, 120}}) {
        CollectLegalTargets(piece, square);
        EXPECT_TRUE(TargetSquares.empty()) << piece << " " << square;
    }
}

} // namespace
} // namespace rules
