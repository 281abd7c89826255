/*
 * Checks the text helpers with literal lines, without an engine process. Square names and piece
 * letters are tested against fixed numbers, the bestmove parser through a table of lines, and the
 * keyword search through id and status lines. The cases keep a missing keyword (no value) apart
 * from a keyword with nothing after it (empty text).
 */
#include <gtest/gtest.h>

#include "rules/uci_text.h"

namespace rules {
namespace {

TEST(UciTextTest, SquareNamesNumberA1ToH8) {
    EXPECT_EQ(SquareNameToIndex("a1"), 0);
    EXPECT_EQ(SquareNameToIndex("b1"), 1);
    EXPECT_EQ(SquareNameToIndex("h1"), 7);
    EXPECT_EQ(SquareNameToIndex("a2"), 8);
    // Upper case is accepted: rank 4 gives 3 * 8 and file e adds 4, so 28.
    EXPECT_EQ(SquareNameToIndex("E4"), 28);
    EXPECT_EQ(SquareNameToIndex("h8"), 63);
    // These fail on length, on a file or rank outside the board, or on the order of the two
    // characters.
    for (const char* bad : {"", "a", "i1", "a9", "a0", "e44", "4e"})
        EXPECT_EQ(SquareNameToIndex(bad), -1) << bad;
}

TEST(UciTextTest, PieceLettersAreCaseSensitiveCodes) {
    EXPECT_EQ(PieceLetterToCode('k'), -6);
    EXPECT_EQ(PieceLetterToCode('q'), -5);
    EXPECT_EQ(PieceLetterToCode('n'), -4);
    EXPECT_EQ(PieceLetterToCode('p'), -1);
    EXPECT_EQ(PieceLetterToCode(' '), 0);
    EXPECT_EQ(PieceLetterToCode('P'), 1);
    EXPECT_EQ(PieceLetterToCode('N'), 4);
    EXPECT_EQ(PieceLetterToCode('Q'), 5);
    EXPECT_EQ(PieceLetterToCode('K'), 6);
    // An unknown letter gives the same 0 as the blank, so the code alone can't tell them apart.
    EXPECT_EQ(PieceLetterToCode('x'), 0);
}

struct BestMoveCase {
    const char* line;
    const char* move; // nullptr: no bestmove line
};

class BestMoveTest : public ::testing::TestWithParam<BestMoveCase> {};

TEST_P(BestMoveTest, TakesTheMoveWithoutPonder) {
    const std::optional<std::string> move = ParseBestMove(GetParam().line);
    // A null move expects no value at all, whereas "" expects a value that is empty.
    if (GetParam().move == nullptr)
        EXPECT_FALSE(move.has_value());
    else
        EXPECT_EQ(move, std::optional<std::string>(GetParam().move));
}

INSTANTIATE_TEST_SUITE_P(Lines, BestMoveTest,
                         ::testing::Values(BestMoveCase{"bestmove e2e4 ponder e7e5", "e2e4"},
                                           BestMoveCase{"bestmove e7e8q", "e7e8q"},
                                           BestMoveCase{"BestMove g1f3  ", "g1f3"},
                                           BestMoveCase{"bestmove", ""}, BestMoveCase{"bestmove ", ""},
                                           BestMoveCase{"bestmove (none)", "(none)"},
                                           BestMoveCase{"ponder x bestmove a7a8n", "a7a8n"},
                                           BestMoveCase{"info depth 3 pv e2e4", nullptr}));

TEST(UciTextTest, IdLinesGiveTheTextAfterTheKeyword) {
    EXPECT_EQ(TextAfterKeyword("id name Foo 1.0", "name"), "Foo 1.0");
    // Case is ignored only for finding the keyword; the returned text keeps its own.
    EXPECT_EQ(TextAfterKeyword("ID AUTHOR A. Person", "author"), "A. Person");
    EXPECT_EQ(TextAfterKeyword("id name", "name"), "");
    EXPECT_FALSE(TextAfterKeyword("id author X", "name").has_value());
    EXPECT_TRUE(HasKeyword("UCIOK", "uciok"));
    EXPECT_FALSE(HasKeyword("readyo", "readyok"));
}

} // namespace
} // namespace rules
