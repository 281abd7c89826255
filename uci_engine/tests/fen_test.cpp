// Setting up positions from FEN: the fields read, and unsound text refused with the old
// position kept.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_fixture.h"
#include "quendel/fen.h"
#include "quendel/position.h"

namespace quendel {
namespace {

using testing::sq;

// On success the return value points at the first character after the six fields, so a caller can
// go on with the move list from there. Nothing is printed. The en passant square d6 is kept
// because the pawn on e5 can take there.
TEST(SetPosition, ReadsAllFields) {
    int32_t side = -1;
    testing::OutputCapture out;
    const char* rest = set_position("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 12 40 moves e5d6", &side);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "moves e5d6");
    EXPECT_EQ(side, White);
    EXPECT_EQ(status->castle, CastleWhiteKing | CastleBlackQueen);
    EXPECT_EQ(status->epsq, sq("d6"));
    EXPECT_EQ(status->fifty, 12);
    EXPECT_EQ(history_index(), 0);
    EXPECT_EQ(pieces[Black][Pawn], bitmask000[sq("d5")]);
    // Index 0 of a side's pieces is the union of all its men, and empty[0] must be the exact
    // complement of both unions.
    EXPECT_EQ(empty[0], ~(pieces[White][0] | pieces[Black][0]));
    EXPECT_EQ(out.text(), "");
}

TEST(SetPosition, OptionalFieldsAndAnUnreachableEnPassantSquare) {
    int32_t side = -1;
    testing::OutputCapture out;
    // The text may stop after the side, and a capital letter is accepted there. The missing fields
    // then mean no castling rights and no en passant square, which is stored as -1.
    ASSERT_NE(set_position("4k3/8/8/8/4P3/8/8/4K3 B", &side), nullptr);
    EXPECT_EQ(side, Black);
    EXPECT_EQ(status->castle, 0);
    EXPECT_EQ(status->epsq, -1);
    // No black pawn can take on e3, so the square is dropped as a move would have.
    ASSERT_NE(set_position("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", &side), nullptr);
    EXPECT_EQ(status->epsq, -1);
}

struct RefusedCase {
    const char* name;
    const char* fen;
};

// Each row breaks one rule in an otherwise readable text. The last one counts 8 men on the eighth
// rank, 8 on the seventh and 1 on the sixth, 17 for Black, although every rank is well formed.
TEST(SetPosition, RefusesUnsoundTextAndKeepsThePosition) {
    const RefusedCase cases[] = {
        {"unknown letter", "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"rank too long", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"rank too long by digits", "4k3/8/9/8/8/8/8/4K3 w - - 0 1"},
        {"rank too short", "4k3/8/7/8/8/8/8/4K3 w - - 0 1"},
        {"seven ranks", "4k3/8/8/8/8/8/4K3 w - - 0 1"},
        {"nine ranks", "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"bad side", "4k3/8/8/8/8/8/8/4K3 x - - 0 1"},
        {"missing side", "4k3/8/8/8/8/8/8/4K3"},
        {"empty text", ""},
        {"no white king", "4k3/8/8/8/8/8/8/8 w - - 0 1"},
        {"two black kings", "4k2k/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"pawn on the last rank", "4k2P/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"castling right without its rook", "4k3/8/8/8/8/8/8/4K3 w K - 0 1"},
        {"castling right without its king", "r3k3/8/8/8/8/8/8/R4K2 w Q - 0 1"},
        {"side not to move in check", "4k2R/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"en passant without a pawn", "4k3/8/8/8/8/8/8/4K3 w - e6 0 1"},
        {"en passant on the wrong rank", "4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1"},
        {"huge half-move counter", "4k3/8/8/8/8/8/8/4K3 w - - 123456789 1"},
        {"seventeen pieces", "nnnnknnn/nnnnnnnn/n7/8/8/8/8/4K3 w - - 0 1"},
    };
    int32_t side = -1;
    testing::OutputCapture quiet;
    // A known position is loaded first, so there is something to lose: a parser that wrote to the
    // board before it finished checking would leave traces in the comparisons below.
    ASSERT_NE(set_position(StartFen, &side), nullptr);
    const THistory before = *status;
    Bitboard before_pieces[2][8];
    std::memcpy(before_pieces, pieces, sizeof pieces);
    for (const auto& c : cases) {
        // A fresh capture for each row keeps the message of one refusal from being mixed with that
        // of the previous one.
        testing::OutputCapture out;
        // The side is an output too and must stay at -1 after a refusal.
        int32_t refused_side = -1;
        EXPECT_EQ(set_position(c.fen, &refused_side), nullptr) << c.name;
        EXPECT_EQ(refused_side, -1) << c.name;
        // rfind with position 0 looks for the text at the very start only, so this is a prefix
        // test. What follows the prefix may differ from case to case.
        EXPECT_EQ(out.text().rfind("Error!\ninfo string FEN refused", 0), 0u) << c.name << ": " << out.text();
        // The comparison runs after every row, so the first text that damages the position is the
        // one named.
        EXPECT_EQ(std::memcmp(&before, status, sizeof before), 0) << c.name;
        EXPECT_EQ(std::memcmp(before_pieces, pieces, sizeof pieces), 0) << c.name;
    }
}

} // namespace
} // namespace quendel
