// The one check of a position that comes in other than by a move: each reason a position is
// refused, on the board and through the FEN reader, and each right that is dropped instead
// (the FEN reader's drops are in fen_test.cpp and pgn_check_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "rules/fen.h"
#include "rules/position_check.h"
#include "rules_testing/board_fixtures.h"

namespace rules {
namespace {

using testing::BoardFromPlacement;

struct FaultCase {
    const char* name;
    const char* placement;
    int32_t side;
    const char* fault; // "" for a position that may be played
};

class PositionFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PositionFaultTest, NamesTheReasonOrAcceptsTheBoard) {
    const FaultCase& c = GetParam();
    EXPECT_EQ(PositionFault(BoardFromPlacement(c.placement), c.side), c.fault);
}

// The FEN reader refuses the same positions with the same reason, and writes nothing.
TEST_P(PositionFaultTest, TheFenReaderRefusesWithTheSameReason) {
    const FaultCase& c = GetParam();
    const std::string fen = std::string(c.placement) + (c.side == White ? " w - - 0 1" : " b - - 0 1");
    TSchachbrett board = StartPosition();
    TZug state;
    uint16_t moveNumber = 9;
    std::string error;
    const bool read = FENToPosition(fen, board, state, nullptr, moveNumber, &error);
    EXPECT_EQ(read, std::string(c.fault).empty());
    if (read)
        return;
    EXPECT_EQ(error, "Invalid FEN \"" + fen + "\": " + c.fault);
    EXPECT_EQ(board, StartPosition());
    EXPECT_EQ(moveNumber, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PositionFaultTest,
    ::testing::Values(
        FaultCase{"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", White, ""},
        FaultCase{"MoverInCheck", "4k3/4Q3/8/8/8/8/8/4K3", Black, ""},
        FaultCase{"ManyQueens", "QQQQk3/8/8/8/8/8/8/K7", Black, ""},
        FaultCase{"NoWhiteKing", "4k3/8/8/8/8/8/8/8", White, "White has no king"},
        FaultCase{"NoKings", "8/8/8/8/8/8/8/8", Black, "White has no king"},
        FaultCase{"TwoWhiteKings", "4k3/8/8/8/8/8/8/K3K3", White, "White has 2 kings"},
        FaultCase{"NoBlackKing", "8/8/8/8/8/8/8/4K3", White, "Black has no king"},
        FaultCase{"ThreeBlackKings", "k1k1k3/8/8/8/8/8/8/4K3", Black, "Black has 3 kings"},
        FaultCase{"SideNotToMoveInCheck", "4k3/4Q3/8/8/8/8/8/4K3", White,
                  "Black is in check but White is to move"},
        FaultCase{"KingsSideBySide", "8/8/8/3kK3/8/8/8/8", Black, "White is in check but Black is to move"},
        FaultCase{"WhitePawnOnTheFirstRank", "4k3/8/8/8/8/8/8/P3K3", White,
                  "a pawn stands on a1, on the first rank"},
        FaultCase{"BlackPawnOnTheFirstRank", "4k3/8/8/8/8/8/8/4K2p", Black,
                  "a pawn stands on h1, on the first rank"},
        FaultCase{"WhitePawnOnTheLastRank", "3Pk3/8/8/8/8/8/8/4K3", White,
                  "a pawn stands on d8, on the last rank"},
        FaultCase{"BlackPawnOnTheLastRank", "4k2p/8/8/8/8/8/8/4K3", White,
                  "a pawn stands on h8, on the last rank"},
        // Material no game can have.
        FaultCase{"NineWhitePawns", "4k3/8/8/8/P7/8/PPPPPPPP/4K3", White, "White has 9 pawns, more than 8"},
        FaultCase{"SeventeenBlackMen", "rnbqkbnr/pppppppp/n7/8/8/8/8/4K3", White,
                  "Black has 17 men, more than 16"},
        FaultCase{"TenKnightsBesideEightPawns", "4k3/8/8/NNNNNNNN/8/NN6/PPPPPPPP/4K3", White,
                  "White has 19 men, more than 16"},
        FaultCase{"ThreeKnightsBesideEightPawns", "4k3/8/8/8/8/NNN5/PPPPPPPP/4K3", White,
                  "White has 1 piece more than its first set but only 0 pawns off the board "
                  "to have become them"},
        FaultCase{"TwoQueensBesideEightPawns", "3qkq2/pppppppp/8/8/8/8/8/4K3", White,
                  "Black has 1 piece more than its first set but only 0 pawns off the board "
                  "to have become them"},
        FaultCase{"FourRooksBesideSevenPawns", "4k3/8/8/8/8/RR6/1PPPPPPP/R3K2R", White,
                  "White has 2 pieces more than its first set but only 1 pawn off the board "
                  "to have become them"},
        FaultCase{"TwoLightBishopsBesideEightPawns", "4k3/8/8/8/8/1B6/PPPPPPPP/4KB2", Black,
                  "White has 1 piece more than its first set but only 0 pawns off the board "
                  "to have become them"},
        // Material promotions can make.
        FaultCase{"NineQueens", "4k3/8/8/8/8/QQQ5/QQQ5/QQQK4", White, ""},
        FaultCase{"ThirdRookBesideSevenPawns", "4k3/8/8/8/8/R7/1PPPPPPP/R3K2R", White, ""},
        FaultCase{"ThreeBishopsOnOneColourBesideSixPawns", "4k3/8/8/8/B1B5/1B6/PPPPPP2/4K3", Black, ""},
        FaultCase{"FullSetAfterPromotions", "rnbqkbnr/pppppppp/8/8/8/8/QQQ5/RNBQKBNR", Black, ""},
        // Double checks one move can give.
        FaultCase{"RookMoveUncoversABishop", "4k3/4R3/8/8/B7/8/8/6K1", Black, ""},
        FaultCase{"KnightMoveUncoversARook", "4k3/8/3N4/8/8/8/8/4R1K1", Black, ""},
        FaultCase{"PawnCaptureUncoversARook", "8/8/2k5/3P4/8/8/8/2R3K1", Black, ""},
        FaultCase{"PromotionToARookUncoversARook", "1kR5/8/8/8/8/8/8/1R4K1", Black, ""},
        FaultCase{"PromotionToAKnightUncoversARook", "1RN5/8/1k6/8/8/8/8/6K1", Black, ""},
        FaultCase{"EnPassantUncoversABishopAndARook", "8/8/3Pk3/8/8/8/B7/4R2K", Black, ""},
        FaultCase{"EnPassantWithSevenPawnsLeft", "8/ppp1ppp1/3Pk2p/8/8/1B6/8/4R2K", Black, ""},
        FaultCase{"PawnCaptureWithFifteenMenLeft", "rnbqkbnr/pppP1ppp/p7/8/8/8/8/4R1K1", Black, ""},
        // Checks no move can give.
        FaultCase{"TwoRooks", "R3k3/8/8/8/8/8/8/4RK2", Black,
                  "Black's king is in check from the rook on e1 and the rook on a8, which no "
                  "single move can give"},
        FaultCase{"TwoKnights", "4k3/8/3N1N2/8/8/8/8/4K3", Black,
                  "Black's king is in check from the knight on d6 and the knight on f6, which no "
                  "single move can give"},
        FaultCase{"TwoPawns", "8/8/8/3k4/2P1P3/8/8/4K3", Black,
                  "Black's king is in check from the pawn on c4 and the pawn on e4, which no "
                  "single move can give"},
        FaultCase{"RookAndBishopNeitherUncovered", "4k3/8/8/8/B7/8/8/4R1K1", Black,
                  "Black's king is in check from the rook on e1 and the bishop on a4, which no "
                  "single move can give"},
        // The pawn taken en passant came from d7, so d7 must be empty.
        FaultCase{"EnPassantWithTheDoubleStepSquareTaken", "8/3p4/3Pk3/8/8/8/B7/4R2K", Black,
                  "Black's king is in check from the rook on e1 and the bishop on a2, which no "
                  "single move can give"},
        // The capture that uncovered the second check took a man the other side still has.
        FaultCase{"EnPassantWithEightPawnsLeft", "8/ppp1pppp/3Pk2p/8/8/1B6/8/4R2K", Black,
                  "Black's king is in check from the rook on e1 and the bishop on b3, which no "
                  "single move can give"},
        // Seven pawns, but sixteen men: the missing pawn promoted, none was taken.
        FaultCase{"EnPassantWithSixteenMenLeft", "rnbqqbnr/ppp1ppp1/3Pk2p/8/8/1B6/8/4R2K", Black,
                  "Black's king is in check from the rook on e1 and the bishop on b3, which no "
                  "single move can give"},
        FaultCase{"PawnCaptureWithSixteenMenLeft", "rnbqkbnr/pppP1ppp/p6p/8/8/8/8/4R1K1", Black,
                  "Black's king is in check from the rook on e1 and the pawn on d7, which no "
                  "single move can give"},
        FaultCase{"ThreeCheckers", "4k3/8/3N4/8/B7/8/8/4R1K1", Black,
                  "Black's king is in check from 3 pieces; no move gives more than two checks"},
        // Single checks the last move gave: by moving there (from farther along the line, taking
        // what blocked it), by promoting, by a king's step or a knight's jump off the line.
        FaultCase{"PawnStepChecks", "8/8/8/8/1k6/P7/8/4K3", Black, ""},
        FaultCase{"BishopTookTheBlockerOnItsLine", "2n1k3/3B4/4p3/8/8/8/8/4K3", Black, ""},
        FaultCase{"OnlyAPromotionGivesIt", "2rQr3/2p1p3/8/8/8/8/8/3k2K1", Black, ""},
        FaultCase{"CastlingRookChecks", "5k2/8/8/8/8/8/8/4nRK1", Black, ""},
        FaultCase{"KingStepUncoversARook", "4k3/8/8/8/8/3K4/8/3nRn2", Black, ""},
        FaultCase{"KnightJumpUncoversABishop", "7k/8/8/8/8/3N4/8/B3K3", Black, ""},
        // A single check is taken whatever gave it, also one that stood before the last move:
        // such set-ups are common and always playable.
        FaultCase{"UnmovedPawn", "8/8/8/8/8/1k6/P7/4K3", Black, ""},
        FaultCase{"UnmovedBlackPawn", "4k3/p7/1K6/8/8/8/8/8", White, ""},
        FaultCase{"BoxedInRook", "4k3/8/8/8/8/8/K7/3nRn2", Black, ""},
        FaultCase{"KnightWithEveryStartSquareTaken", "k3r3/2N5/p3p3/1p1p4/8/8/8/4K3", Black, ""},
        FaultCase{"QueenBesideTheKingWithEveryWayInBlocked", "8/8/8/8/8/8/kp6/Qn5K", Black, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct DropCase {
    const char* name;
    const char* placement;
    int32_t side;
    uint8_t rights;
    int32_t enPassant;
    uint8_t keptRights;
    int32_t keptEnPassant;
};

class RightsDropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(RightsDropTest, KeepsOnlyWhatTheBoardCanHave) {
    const DropCase& c = GetParam();
    const TSchachbrett board = BoardFromPlacement(c.placement);
    EXPECT_EQ(RightsOnBoard(board, c.rights), c.keptRights);
    EXPECT_EQ(PossibleEnPassant(board, c.side, c.enPassant), c.keptEnPassant);
}

INSTANTIATE_TEST_SUITE_P(
    Rights, RightsDropTest,
    ::testing::Values(
        DropCase{"AllKept", "r3k2r/8/8/8/8/8/8/R3K2R", White, CastleAll, 0, CastleAll, 0},
        DropCase{"NoRooks", "4k3/8/8/8/8/8/8/4K3", White, CastleAll, 0, 0, 0},
        DropCase{"WhiteKingAway", "r3k2r/8/8/8/8/8/8/R4K1R", White, CastleAll, 0,
                 CastleBlackShort | CastleBlackLong, 0},
        DropCase{"OneRookAtHome", "4k2r/8/8/8/8/8/8/R3K3", White, CastleAll, 0,
                 CastleWhiteLong | CastleBlackShort, 0},
        DropCase{"ABlackRookOnAWhiteCorner", "4k3/8/8/8/8/8/8/4K1Nr", White, CastleWhiteShort, 0, 0, 0},
        DropCase{"OnlyTheRightsAskedFor", "r3k2r/8/8/8/8/8/8/R3K2R", Black, CastleWhiteLong, 0,
                 CastleWhiteLong, 0},
        DropCase{"EnPassantAfterADoubleStep", "4k3/8/8/3pP3/8/8/8/4K3", White, 0, 74, 0, 74},
        DropCase{"BlackEnPassantAfterADoubleStep", "4k3/8/8/8/3Pp3/8/8/4K3", Black, 0, 44, 0, 44},
        DropCase{"EnPassantWithoutThePawn", "4k3/8/8/4P3/8/8/8/4K3", White, 0, 74, 0, 0},
        DropCase{"EnPassantOnTheMoversSide", "4k3/8/8/8/3P4/8/8/4K3", White, 0, 44, 0, 0},
        DropCase{"EnPassantSquareTaken", "4k3/8/3N4/3pP3/8/8/8/4K3", White, 0, 74, 0, 0},
        DropCase{"EnPassantOffTheBoard", "4k3/8/8/8/8/8/8/4K3", White, 0, 200, 0, 0},
        // In check, the square stays only where the double step gave the check; the square it
        // passed was empty before it too.
        DropCase{"EnPassantWhileInACheckTheStepCannotGive", "4k3/8/8/3Pp3/8/8/8/4K2r", White, 0, 75, 0, 0},
        DropCase{"EnPassantWhileInACheckAcrossThePassedSquare", "4k3/8/r6K/3Pp3/8/8/8/8", White, 0, 75, 0, 0},
        DropCase{"EnPassantAfterAStepThatChecks", "4k3/8/8/3Pp3/3K4/8/8/8", White, 0, 75, 0, 75},
        DropCase{"EnPassantAfterAStepThatUncoversACheck", "4kb2/8/8/3Pp3/8/K7/8/8", White, 0, 75, 0, 75}),
    [](const auto& info) { return std::string(info.param.name); });

// The ranks of a pawn's double step are not those of a pawn standing still: a pawn on its
// own start rank is no fault.
TEST(PositionFault, PawnsOnEveryOtherRankAreFine) {
    EXPECT_EQ(PositionFault(BoardFromPlacement("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3"), White), "");
    EXPECT_EQ(PositionFault(BoardFromPlacement("4k3/8/PPPPPPPP/8/8/pppppppp/8/4K3"), White), "");
}

} // namespace
} // namespace rules
