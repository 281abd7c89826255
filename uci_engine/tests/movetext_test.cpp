// Move text and the board printouts.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "quendel/makemove.h"
#include "quendel/movetext.h"

namespace quendel {
namespace {

using testing::sq;

// Castling is written as the king's own two-square move, and the zero word as "0000". The two
// castling cases are raw words instead of make_move calls, so they also hold the bit layout fixed:
// the low six bits of 0x6184 are 4 (e1) and the next six are 6 (g1).
TEST(MoveText, LongCoordinateNotation) {
    const std::pair<Move, const char*> cases[] = {
        {0, "0000"},
        {make_move(sq("e2"), sq("e4"), Pawn), "e2e4"},
        {make_move(sq("a7"), sq("a8"), Pawn, 0, Knight), "a7a8n"},
        {make_move(sq("b2"), sq("a1"), Pawn, Rook, Queen), "b2a1q"},
        {0x6184, "e1g1"},
        {0x6ebc, "e8c8"},
        {make_move(sq("h8"), sq("a1"), Queen), "h8a1"},
    };
    for (const auto& [move, text] : cases)
        EXPECT_STREQ(displaymove(move), text);
}

TEST(MoveText, OneBufferServesEveryCall) {
    const char* first = displaymove(make_move(sq("e2"), sq("e4"), Pawn));
    const char* second = displaymove(make_move(sq("d7"), sq("d5"), Pawn));
    // On two character pointers this compares addresses, so it proves that the buffer is shared.
    // The first text is gone after the second call, and whoever needs both has to copy it.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "d7d5");
}

TEST(BoardPrintouts, PrintRanksFromEightDown) {
    testing::setup("4k3/8/8/8/8/8/8/R3K2n w Q - 0 1");
    testing::OutputCapture out;
    displaybs2();
    EXPECT_EQ(out.text(), "\n8  - - - - k - - - "
                          "\n7  - - - - - - - - "
                          "\n6  - - - - - - - - "
                          "\n5  - - - - - - - - "
                          "\n4  - - - - - - - - "
                          "\n3  - - - - - - - - "
                          "\n2  - - - - - - - - "
                          "\n1  R - - - K - - n "
                          "\n\n   a b c d e f g h \n\n");
}

TEST(BoardPrintouts, BitboardMembers) {
    testing::OutputCapture out;
    // Opposite corners would show a mirrored rank or file order: h8 has to end the top row and a1
    // to begin the bottom one.
    displaybit(Bitboard{1} << sq("h8") | Bitboard{1} << sq("a1"));
    const std::string text = out.text();
    EXPECT_NE(text.find("\n8  _ _ _ _ _ _ _ 1 "), std::string::npos);
    EXPECT_NE(text.find("\n1  1 _ _ _ _ _ _ _ "), std::string::npos);
    EXPECT_NE(text.find("\n5  _ _ _ _ _ _ _ _ "), std::string::npos);
}

// The status line after the board: move number, last move, side to move.
std::string status_line(int32_t side) {
    testing::OutputCapture out;
    displaybs(side);
    const std::string text = out.text();
    const std::string files = "   a b c d e f g h \n\n";
    const size_t at = text.find(files);
    // Without the file letters the whole text comes back, so a failed check still shows what was
    // printed.
    return at == std::string::npos ? text : text.substr(at + files.size());
}

TEST(BoardPrintouts, StatusLineNumbersTheMoves) {
    testing::setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const Move e4 = make_move(sq("e2"), sq("e4"), Pawn);
    ASSERT_EQ(domove(e4, White), 1);
    // rfind with position 0 matches only at the start, so it tests a prefix and leaves the value
    // of the evaluation open. Castle 15 is all four rights, and epsq stays -1 although the pawn
    // moved two squares.
    EXPECT_EQ(status_line(Black).rfind("1. e2e4  BLACK  incheck: 0  castle: 15  epsq: -1  eval: ", 0), 0u)
        << status_line(Black);
    ASSERT_EQ(domove(make_move(sq("e7"), sq("e5"), Pawn), Black), 1);
    const std::string line = status_line(White);
    EXPECT_EQ(line.rfind("1. ..e7e5  WHITE  incheck: 0", 0), 0u) << line;
    EXPECT_NE(line.find("fifty: 0  SEE: 0\n\n"), std::string::npos) << line;
}

} // namespace
} // namespace quendel
