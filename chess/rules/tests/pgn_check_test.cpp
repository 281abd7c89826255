/*
 * Runs PGN texts through CheckPGNGame and compares the game end it returns, or the reason it gives
 * for refusing. Tables of cases drive the tests: one set expects the side to move, plies and
 * castling rights, another an accept or refuse verdict with part of the reason, and a third the
 * exact text that ShortPGNReason makes of a refusal. Accepted texts also go through
 * WrittenGameReadsBack, so a game that passes the check must survive being written and read again.
 */
#include <gtest/gtest.h>

#include "pgn_round_trip.h"
#include "rules/board.h"
#include "rules/pgn_check.h"

namespace rules {
namespace {

// Castling defaults to full rights, so a row names it when moves or the FEN take some away. In
// rook_out_and_back the h1 and a8 rooks move, which leaves White the long side and Black the short
// one, even though White's rook returns.
struct CheckReadCase {
    const char* name;
    std::string text;
    int8_t side;
    int32_t plies;
    uint8_t castling = CastleAll;
};

class PgnCheckReadTest : public ::testing::TestWithParam<CheckReadCase> {};

TEST_P(PgnCheckReadTest, TheSideToMoveComesFromTheMainLine) {
    std::string error;
    const std::optional<TPgnGameEnd> end = CheckPGNGame(GetParam().text, error);
    // ASSERT rather than EXPECT: the lines below dereference end, which is empty when the text is
    // refused.
    ASSERT_TRUE(end) << error;
    EXPECT_TRUE(WrittenGameReadsBack(GetParam().text));
    EXPECT_EQ(end->SideToMove, GetParam().side);
    EXPECT_EQ(end->Plies, GetParam().plies);
    EXPECT_EQ(end->Castling, GetParam().castling);
}

// The generator at the end turns each row's name into the test name, where gtest allows letters,
// digits and underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Games, PgnCheckReadTest,
    ::testing::Values(
        CheckReadCase{"empty", "", White, 0}, CheckReadCase{"no_moves", "[Event \"x\"]\r\n\r\n*", White, 0},
        CheckReadCase{"one_move", "[Event \"x\"]\r\n\r\n1. e4 *", Black, 1},
        CheckReadCase{"two_moves", "[Event \"x\"]\r\n\r\n1. e4 e5 *", White, 2},
        CheckReadCase{"variation_not_counted", "[Event \"x\"]\r\n\r\n1. e4 (1. d4 d5 2. c4) e5 *", White, 2},
        CheckReadCase{"fen_black_to_move", "[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 1\"]\r\n\r\n*", Black, 0, 0},
        CheckReadCase{"fen_then_a_move", "[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 1\"]\r\n\r\n1... Kd7 *", White,
                      1, 0},
        CheckReadCase{"king_out_and_back", "[Event \"x\"]\r\n\r\n1. e4 e5 2. Ke2 Ke7 3. Ke1 *", Black, 5, 0},
        CheckReadCase{"rook_out_and_back", "[Event \"x\"]\r\n\r\n1. h4 a5 2. Rh2 Ra6 3. Rh1 *", Black, 5,
                      CastleWhiteLong | CastleBlackShort},
        CheckReadCase{"fen_rights_without_rooks", "[FEN \"4k3/8/8/8/8/8/8/R3K3 w KQkq - 0 1\"]\r\n\r\n*",
                      White, 0, CastleWhiteLong},
        // Set-ups whose single check no last move can have given: common, and playable.
        CheckReadCase{"fen_check_from_an_unmoved_pawn",
                      "[SetUp \"1\"]\r\n[FEN \"8/8/8/8/8/1k6/P7/4K3 b - - 0 1\"]\r\n\r\n1... Kxa2 *", White,
                      1, 0},
        CheckReadCase{
            "fen_check_from_a_boxed_in_knight",
            "[SetUp \"1\"]\r\n[FEN \"k3r3/2N5/p3p3/1p1p4/8/8/8/4K3 b - - 0 1\"]\r\n\r\n1... Kb7 2. Nxe8 *",
            Black, 2, 0}),
    [](const auto& info) { return info.param.name; });

// One text lacks a tag line, two hold a move that no piece can make, and one has an unreadable
// FEN. Each must leave a reason behind as well as fail.
TEST(PgnCheckTest, TextThatIsNoGameOrHoldsAnIllegalMoveIsRefusedWithTheReason) {
    for (const char* text : {"1. e4 e5 *", "[Event \"x\"]\r\n\r\n1. e4 e5 2. Ke3 *",
                             "[Event \"x\"]\r\n\r\n1. e5 *", "[FEN \"not a position\"]\r\n\r\n*"}) {
        std::string error;
        EXPECT_FALSE(CheckPGNGame(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// The check before a game replaces the current one: the reason names what the reader
// refused, and binary data is no game even where a tag line starts it.
TEST(PgnCheckTest, SaysWhetherAndWhyNot) {
    // For a refused text, reason is a fragment that must occur in the full message. For an
    // accepted one it is empty.
    struct Case {
        std::string text;
        bool game;
        const char* reason;
    };
    // The binary row passes its length because a plain literal would end at the NUL: 11 bytes of
    // tag, 2 newlines, 5 for "1. e4" and 3 control bytes make 21. Form feed, tab and a closing
    // 0x1A do not count as binary.
    const Case cases[] = {
        {"", true, ""},
        {"[White \"A\"]\n\n1. e4 e5 2. Nf3 *\n", true, ""},
        {"[White \"A\"]\n\n1. e4 e5 2. Ke3 *\n", false, "Ke3"},
        {"1. e4 e5 *\n", false, "no PGN tag line"},
        {std::string("[Event \"x\"]\n\n1. e4\0\x01\x02 *\n", 21), false, "binary data"},
        {"[Event \"x\"]\r\n\f\t1. e4 *\x1a", true, ""},
        // Positions no game can reach, and the king captures they would allow.
        {"[FEN \"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. Qxe8 *\n", false,
         "Black is in check but White is to move"},
        {"[FEN \"8/8/8/4k3/3K4/8/8/8 w - - 0 1\"]\n\n1. Kxe5 *\n", false, "Black is in check"},
        {"[FEN \"4k3/8/8/8/8/8/8/P3K3 w - - 0 1\"]\n\n*\n", false, "a pawn stands on a1, on the first rank"},
        {"[FEN \"4k3/8/8/8/8/8/8/4K2K w - - 0 1\"]\n\n*\n", false, "White has 2 kings"},
        {"[FEN \"8/8/8/8/8/8/8/4K3 w - - 0 1\"]\n\n*\n", false, "Black has no king"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(CheckPGNGame(c.text, reason).has_value(), c.game) << c.text;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        if (c.game) {
            // Searching for an empty fragment succeeds in any string, so the search above proves
            // nothing for accepted texts; this line checks that no reason was left.
            EXPECT_EQ(reason, "");
            EXPECT_TRUE(WrittenGameReadsBack(c.text));
        }
    }
}

// The reason as the screen shows it: what was refused, from the check's own refusals.
TEST(PgnCheckTest, AShortReasonSaysWhatWasRefused) {
    struct Case {
        std::string text;
        const char* shown;
    };
    // Overlong quotes are cut in bytes. With 25 bytes before the quoted move and 3 for the
    // ellipsis, twenty N make 48. The umlaut row stops at 47, since a ninth two-byte letter would
    // make 49 and half a letter would be broken UTF-8.
    const Case cases[] = {
        {"[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 2. Ke3 *\n", "no such piece reaches e3 (\"Ke3\")"},
        {"[FEN \"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1\"]\n\n*\n", "Black is in check but White is to move"},
        {"[FEN \"4k3/8/8/8/8/8/8/P3K3 w - - 0 1\"]\n\n*\n", "a pawn stands on a1, on the first rank"},
        {"[White \"A: \\\"x\\\"\"]\n\n1. e4 {open *\n", "a comment runs into the end of the text"},
        {"1. e4 e5 *\n", "the text holds no PGN tag line, so it is no game"},
        {std::string("[Event \"x\"]\n\n1. e4\0 *\n", 20), "the file holds binary data, so it is no game"},
        {"[Event \"x\"]\n\n1. e4 e5 2. " + std::string(100, 'N') + " *\n",
         "a rank is not a number (\"NNNNNNNNNNNNNNNNNNNN…"},
        {"[Event \"x\"]\n\n1. e4 e5 2. "
         "Nfx\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4 *\n",
         "a rank is not a number (\"Nfx\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4…"},
    };
    for (const Case& c : cases) {
        std::string reason;
        ASSERT_FALSE(CheckPGNGame(c.text, reason)) << c.text;
        const std::string shown = ShortPGNReason(reason);
        EXPECT_EQ(shown, c.shown) << reason;
        EXPECT_LE(shown.size(), ShortPGNReasonLength);
    }
    // An empty reason and one that does not come from the check pass through unchanged.
    EXPECT_EQ(ShortPGNReason(""), "");
    EXPECT_EQ(ShortPGNReason("a reason of another kind"), "a reason of another kind");
}

} // namespace
} // namespace rules
