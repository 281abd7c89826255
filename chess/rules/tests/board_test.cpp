/*
 * Pins down the board's numbering and tables: the 64 and 120 square indexes, screen positions,
 * square names, book squares, the start position and the letter tables. Round trips show that two
 * conversions undo each other, and fixed pairs such as 21 for a1 settle the orientation, which a
 * round trip alone would not. Values just outside the valid ranges check the fallbacks.
 */
#include <gtest/gtest.h>

#include "rules/board.h"
#include "rules/game_state.h"
#include "rules_testing/board_fixtures.h"

namespace rules {
namespace {

TEST(SquareNumbering, IndexAndBoardSquareAreInverseOnAllSquares) {
    for (uint8_t index = 0; index < 64; ++index) {
        const uint8_t square = SquareTo120(index);
        EXPECT_TRUE(IsOnBoard(square)) << int(index);
        EXPECT_EQ(SquareTo64(square), index);
    }
    EXPECT_EQ(SquareTo64(21), 0);
    EXPECT_EQ(SquareTo64(98), 63);
    EXPECT_EQ(SquareTo120(63), 98);
    EXPECT_EQ(SquareTo120(8), 31); // a2
}

TEST(SquareNumbering, PositionOfSquare) {
    // Columns count from the a-file and rows from rank 8 downwards, so 55, rank 4 and file 5,
    // becomes column 4, row 4.
    EXPECT_EQ(SquareToPos(21), (TPos{0, 7})); // a1: column 0, row 7
    EXPECT_EQ(SquareToPos(98), (TPos{7, 0})); // h8
    EXPECT_EQ(SquareToPos(55), (TPos{4, 4})); // e4
}

TEST(SquareNumbering, SquareNames) {
    testing::ResetGameState();
    struct Case {
        int32_t square;
        const char* name;
    };
    // 20 and 30 lie left of the a-file and 99 right of the h-file; -5 and 119 are outside the
    // playing area altogether.
    for (const Case& c : {Case{21, "a1"}, Case{28, "h1"}, Case{55, "e4"}, Case{98, "h8"}, Case{20, "--"},
                          Case{99, "--"}, Case{30, "--"}, Case{-5, "--"}, Case{119, "--"}}) {
        SCOPED_TRACE(c.square);
        EXPECT_EQ(SquareName(c.square), c.name);
    }
}

TEST(SquareNumbering, SquareIndexOfUpperCaseNames) {
    struct Case {
        const char* text;
        int32_t square;
    };
    for (const Case& c : {Case{"A1", 21}, Case{"H8", 98}, Case{"E2", 35}, Case{"I1", 0}, Case{"A9", 0},
                          Case{"A0", 0}, Case{"e2", 0}, Case{"E", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SquareIndex(c.text), c.square);
    }
    for (int32_t square = 21; square <= 98; ++square) {
        if (!IsOnBoard(square))
            continue;
        std::string name = SquareName(square);
        // SquareName gives a lower-case file letter, which SquareIndex rejects with 0, so the
        // round trip needs the upper-case form.
        name[0] = static_cast<char>(std::toupper(name[0]));
        EXPECT_EQ(SquareIndex(name), square);
    }
}

TEST(BookSquares, ConvertBothWaysAndLeaveOthersAlone) {
    struct Case {
        int16_t square;
        int16_t book;
    };
    // Book squares advance by 12 per rank and start at 26 for a1: e4 is 26 + 3 * 12 + 4 = 66.
    for (const Case& c :
         {Case{21, 26}, Case{28, 33}, Case{31, 38}, Case{55, 66}, Case{91, 110}, Case{98, 117}}) {
        SCOPED_TRACE(c.square);
        TSearchMove move;
        move.From = c.square;
        move.To = c.square;
        MoveToBookSquares(move);
        EXPECT_EQ(move.From, c.book);
        MoveFromBookSquares(move);
        EXPECT_EQ(move.To, c.square);
    }
    for (int16_t outside : {0, 20, 29, 30, 99, 100}) {
        SCOPED_TRACE(outside);
        TSearchMove move;
        move.From = outside;
        MoveToBookSquares(move);
        EXPECT_EQ(move.From, outside);
    }
    // 25 and 118 lie next to the ends of the book range, 34 and 37 in the gap between h1 (33) and
    // a2 (38).
    for (int16_t outside : {0, 25, 34, 37, 118}) {
        SCOPED_TRACE(outside);
        TSearchMove move;
        move.To = outside;
        MoveFromBookSquares(move);
        EXPECT_EQ(move.To, outside);
    }
}

TEST(Board, StartPositionAndBorder) {
    const TSchachbrett board = StartPosition();
    EXPECT_EQ(board[21], Rook);
    EXPECT_EQ(board[22], Knight);
    EXPECT_EQ(board[23], Bishop);
    EXPECT_EQ(board[24], Queen);
    EXPECT_EQ(board[25], King);
    EXPECT_EQ(board[95], -King);
    EXPECT_EQ(board[38], Pawn);
    EXPECT_EQ(board[81], -Pawn);
    EXPECT_EQ(board[55], Empty);
    int32_t borders = 0;
    for (int32_t value : board)
        borders += value == Border;
    // Together with the equality below, this also checks the border that BoardFromPlacement leaves
    // around the pieces.
    EXPECT_EQ(borders, 120 - 64);
    EXPECT_EQ(board, testing::BoardFromPlacement("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
}

TEST(Board, EmptySearchMoveAndTables) {
    const TSearchMove empty;
    EXPECT_EQ(empty.CapturedFigur, -1);
    EXPECT_EQ(empty.From, 0);
    // Piece values run from -6 to 6, so FenLetters is read with an offset of 6; MoveTextLetters
    // takes the piece type directly.
    EXPECT_EQ(FenLetters[0 + 6], ' ');
    EXPECT_EQ(FenLetters[-6 + 6], 'k');
    EXPECT_EQ(FenLetters[Knight + 6], 'N');
    EXPECT_EQ(MoveTextLetters[Queen], 'D');
    EXPECT_EQ(MoveTextLetters[Knight], 'S');
}

} // namespace
} // namespace rules
