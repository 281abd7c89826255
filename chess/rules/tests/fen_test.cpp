/*
 * Checks the conversion between FEN text and a position in both directions. FENToPosition fills a
 * board, a TZug with castling, en passant and side, an optional TFischerInfo and the move number,
 * and PositionToFEN turns them back into text. Between exact round trips and outright refusals
 * lies a third group: text that is accepted but loses castling rights or an en-passant square the
 * board cannot support. The last test reads CurrentFEN from the shared game while moves are
 * entered. Squares are indexes into a board ten wide, so e1 is 25 and e8 is 95.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/fen.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/turn_state.h"
#include "rules_testing/board_fixtures.h"

namespace rules {
namespace {

struct FenRoundTripCase {
    const char* name;
    const char* fen;
    uint8_t castling;
    // A board index, with 0 for none: e3 is 45 and e6 is 75.
    int8_t enPassant;
    int8_t side;
    uint16_t moveNumber;
};

class FenRoundTripTest : public ::testing::TestWithParam<FenRoundTripCase> {};

TEST_P(FenRoundTripTest, ReadsTheFieldsAndWritesTheSameText) {
    const FenRoundTripCase& c = GetParam();
    TSchachbrett board{};
    TZug state;
    uint16_t moveNumber = 0;
    std::string error;
    // The Chess960 data is optional; a null pointer is accepted and the rest is still read.
    ASSERT_TRUE(FENToPosition(c.fen, board, state, nullptr, moveNumber, &error)) << error;
    EXPECT_EQ(state.Castling, c.castling);
    EXPECT_EQ(state.EnPassant, c.enPassant);
    EXPECT_EQ(state.Side, c.side);
    EXPECT_EQ(moveNumber, c.moveNumber);
    EXPECT_EQ(PositionToFEN(board, state, moveNumber, false), c.fen);
}

// After e2-e4 the square e3 is kept and written although no black pawn could capture there: the
// double step alone counts. The mixed rights show that each of the four flags is read separately,
// and 65535 is the largest number the 16-bit counter holds.
INSTANTIATE_TEST_SUITE_P(
    Positions, FenRoundTripTest,
    ::testing::Values(FenRoundTripCase{"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                       CastleAll, 0, White, 1},
                      FenRoundTripCase{"AfterE4",
                                       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                                       CastleAll, 45, Black, 1},
                      FenRoundTripCase{"AfterE5",
                                       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
                                       CastleAll, 75, White, 2},
                      FenRoundTripCase{"WhiteShortBlackLong", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 17",
                                       CastleWhiteShort | CastleBlackLong, 0, White, 17},
                      FenRoundTripCase{"BlackOnly", "r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 40",
                                       CastleBlackShort | CastleBlackLong, 0, Black, 40},
                      FenRoundTripCase{"NoRights", "4k3/8/8/8/8/8/8/4K3 b - - 0 65535", 0, 0, Black, 65535}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FENToPosition, ReadsTheChess960MarkerAndTheRooksAndKings) {
    TSchachbrett board{};
    TZug state;
    // Filled with 9, a value the expected result does not contain, so a field the reader skipped
    // would show.
    TFischerInfo info{9, 9, 9, 9, 9, 9, 9};
    uint16_t moveNumber = 0;
    ASSERT_TRUE(FENToPosition("rk4r1/8/8/8/8/8/8/RK4R1 w KQkq f1 0 1", board, state, &info, moveNumber));
    // After the marker 1 come the rooks on a1, g1, a8 and g8, then the kings on b1 and b8.
    EXPECT_EQ(info, (TFischerInfo{1, 21, 27, 91, 97, 22, 92}));
    // The f1 stands in the en-passant field but is not taken for an en-passant square.
    EXPECT_EQ(state.EnPassant, 0);
}

// Chess960 rights need no rook in the corner, but a rook of the side on the king's back rank
// on the right's side of the king.
TEST(FENToPosition, KeepsOnlyTheChess960RightsARookOnTheBackRankServes) {
    // Each text asks for all four rights, so whatever is missing from the result was removed by
    // the reader. In the fifth case White's rook on a2 is off the back rank and only h1 serves. In
    // the last the white king stands on d2, so the rook on a1 gives no right.
    const struct {
        const char* fen;
        uint8_t rights;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w KQkq f1", 0},
        {"rk4r1/8/8/8/8/8/8/RK4R1 w KQkq f1 0 1", CastleAll},
        {"1k4r1/8/8/8/8/8/8/1K4R1 w KQkq f1 0 1", CastleWhiteShort | CastleBlackShort},
        {"r5k1/8/8/8/8/8/8/R5K1 w KQkq f1 0 1", CastleWhiteLong | CastleBlackLong},
        {"rk6/8/8/8/8/8/R7/1K5R w KQkq f1 0 1", CastleWhiteShort | CastleBlackLong},
        {"1k2r3/8/8/8/8/8/3K4/R7 w KQkq f1 0 1", CastleBlackShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TSchachbrett board{};
        TZug state;
        uint16_t moveNumber = 0;
        ASSERT_TRUE(FENToPosition(c.fen, board, state, nullptr, moveNumber));
        EXPECT_EQ(state.Castling, c.rights);
    }
}

TEST(FENToPosition, DropsAnEnPassantSquareThatNoDoubleStepCanHaveMadeAndCountsFromMoveOne) {
    // For e3 to stand, Black must be to move, a white pawn must be on e4, and e3 and e2 must be
    // empty. Each case breaks one of these; the text is still accepted and only the square is
    // dropped.
    const struct {
        const char* name;
        const char* fen;
    } cases[] = {
        {"no pawn beside it", "4k3/8/8/8/8/8/8/4K3 b - e3 0 1"},
        {"own pawn beside it", "4k3/8/8/8/4p3/8/8/4K3 b - e3 0 1"},
        {"wrong rank for the side", "4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1"},
        {"square occupied", "4k3/8/8/8/4P3/4N3/8/4K3 b - e3 0 1"},
        {"start square occupied", "4k3/8/8/8/4P3/8/4P3/4K3 b - e3 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSchachbrett board{};
        TZug state;
        // Starts at 7 so that the 1 expected below must have come from the text.
        uint16_t moveNumber = 7;
        ASSERT_TRUE(FENToPosition(c.fen, board, state, nullptr, moveNumber));
        EXPECT_EQ(state.EnPassant, 0);
        EXPECT_EQ(moveNumber, 1);
    }
    TSchachbrett board{};
    TZug state;
    uint16_t moveNumber = 7;
    // The counterpart that is kept: Black's pawn is on d5, d6 and d7 are empty and White is to
    // move. The move number 0 is raised to 1.
    ASSERT_TRUE(FENToPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 0", board, state, nullptr, moveNumber));
    EXPECT_EQ(state.EnPassant, 74);
    EXPECT_EQ(moveNumber, 1);
}

TEST(FENToPosition, ADoubleEightStandsForTwoEmptyRanksAndMissingCountersKeepTheNumber) {
    TSchachbrett board{};
    TZug state;
    uint16_t moveNumber = 7;
    // The seven groups give 1 + 2 + 4 + 1 = 8 ranks, because 88 counts twice. The kings on 95 and
    // 25 confirm that no rank was lost.
    ASSERT_TRUE(FENToPosition("4k3/88/8/8/8/8/4K3 w -", board, state, nullptr, moveNumber));
    EXPECT_EQ(board[95], -King);
    EXPECT_EQ(board[25], King);
    EXPECT_EQ(moveNumber, 7);
}

TEST(FENToPosition, RefusesMalformedTextAndLeavesEverythingAsItWas) {
    // The faults are spread over all the fields. Those in the counters matter most for the check
    // below, since everything before them is well formed and could already have been stored.
    // Missing counters are allowed, but a missing side, as in the last text, is not.
    const char* malformed[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/RNBQKBNR w KQkq - 0 1",            // 7 ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1", // 9 ranks
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // 9 squares
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",    // 7 squares
        "rnbqkbnr/7pp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",        // 9 squares after a run
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // digit 9
        "rnbqxbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // unknown letter
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",      // no black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",   // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ+q - 0 1",   // castling
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",  // en passant
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 x",   // move number
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1",  // half-move clock
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 70000",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    };
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        TSchachbrett board = StartPosition();
        board[55] = Queen; // a marker that a half-built board would overwrite
        const TSchachbrett before = board;
        TZug state;
        // This and the values below are arbitrary but recognisable, so any output written before
        // the refusal shows up.
        state.Castling = 6;
        uint16_t moveNumber = 12;
        TFischerInfo info{1, 2, 3, 4, 5, 6, 7};
        std::string error;
        EXPECT_FALSE(FENToPosition(text, board, state, &info, moveNumber, &error));
        EXPECT_EQ(board, before);
        EXPECT_EQ(state.Castling, 6);
        EXPECT_EQ(moveNumber, 12);
        EXPECT_EQ(info, (TFischerInfo{1, 2, 3, 4, 5, 6, 7}));
        // rfind with position 0 tests for a prefix; the rest of the message is left open.
        EXPECT_EQ(error.rfind("Invalid FEN", 0), 0u) << error;
    }
}

TEST(CurrentFEN, FollowsTheGameAfterEachMove) {
    testing::ResetGameState();
    EXPECT_EQ(CurrentFEN(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_TRUE(EnterMove(35, 55, false));
    // The side to move is set by hand before each text is read.
    SetTurnSide(Black);
    // The number stays 1 until Black has replied, and becomes 2 in the next text.
    EXPECT_EQ(CurrentFEN(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    ASSERT_TRUE(EnterMove(85, 65, false));
    SetTurnSide(White);
    EXPECT_EQ(CurrentFEN(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");
    ASSERT_TRUE(EnterMove(25, 35, false)); // Ke1-e2
    ASSERT_TRUE(EnterMove(95, 85, false)); // Ke8-e7
    ASSERT_TRUE(EnterMove(35, 25, false)); // the king is back, but has moved
    SetTurnSide(Black);
    // White's third move has been entered, so Black is to move in move 3. Both kings have moved,
    // which removes all four rights for good even though White's is back on e1.
    EXPECT_EQ(CurrentFEN(), "rnbq1bnr/ppppkppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b - - 0 3");
    testing::ResetGameState();
}

} // namespace
} // namespace rules
