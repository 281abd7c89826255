// The opening book with small book files written by the test.
#include <gtest/gtest.h>

#include <regex>

#include "engine_fixture.h"
#include "os_testing/temp_folder.h"
#include "quendel/book.h"
#include "quendel/fen.h"
#include "quendel/movegen.h"
#include "quendel/movetext.h"
#include "quendel/position.h"
#include "quendel/think.h"

namespace quendel {
namespace {

// The book files are globals, so each test closes them for the next. book_move gets no file
// argument, which is why ask sets book_file first and generates the moves to choose from.
class Book : public ::testing::Test {
protected:
    void TearDown() override { close_book(); }

    // Opens the books of the folder without printing.
    void open(const os::testing::TempFolder& folder) {
        testing::OutputCapture quiet;
        open_book_from({folder.Path()});
    }
    // Asks the book of the side to move, as think does.
    Move ask(int32_t side, std::string* printed) {
        book_file = side == White ? wbook : bbook;
        testing::OutputCapture out;
        const Move m = book_move(side, genmoves(side, SparePly));
        *printed = out.text();
        return m;
    }
};

TEST_F(Book, ReportsFoundAndMissingFiles) {
    os::testing::TempFolder folder;
    folder.Add(WhiteBookName, "e2e4 e7e5\n");
    testing::OutputCapture out;
    open_book_from({folder.Path()});
    EXPECT_EQ(out.text(), "info string Opening book found: quendelw.obk\n"
                          "info string Opening book missing: quendelb.obk\n\n");
    EXPECT_NE(wbook, nullptr);
    EXPECT_EQ(bbook, nullptr);
}

TEST_F(Book, WeighsContinuationsByTheirLines) {
    os::testing::TempFolder folder;
    // Three of the four lines begin with e2e4, so it weighs 75 and d2d4 25: lines count, not
    // distinct replies. The pick is random, so the pattern accepts either move and the last check
    // ties the printed move to the returned one.
    folder.Add(WhiteBookName, "e2e4 e7e5 g1f3\ne2e4 e7e5 f1c4\ne2e4 c7c5\nd2d4 d7d5\n");
    open(folder);
    const int32_t side = testing::setup(StartFen);
    std::string printed;
    const Move m = ask(side, &printed);
    EXPECT_TRUE(std::regex_match(
        printed, std::regex("info string book moves percentage: e2e4\\(75\\) d2d4\\(25\\) random book move: "
                            "(e2e4|d2d4)\n")))
        << printed;
    EXPECT_NE(printed.find(std::string("random book move: ") + displaymove(m) + "\n"), std::string::npos);
}

TEST_F(Book, FollowsTheGameAndSkipsLinesItCannotPlay) {
    os::testing::TempFolder folder;
    // After e2e4 just the first two lines offer Black a reply, hence 50 each. The others fail in
    // turn on a square off the board, a line that ends with the game so far, a move Black does not
    // have and a different first move.
    folder.Add(BlackBookName, "e2e4 e7e5 g1f3\n"
                              "e2e4 e7e6\n"
                              "e2e4 e7e9 bad\n"
                              "e2e4\n"
                              "e2e4 e1e2\n"
                              "d2d4 d7d5\n");
    open(folder);
    const int32_t side = testing::play(testing::setup(StartFen), {"e2e4"});
    std::string printed;
    const Move m = ask(side, &printed);
    EXPECT_EQ(printed.rfind("info string book moves percentage: e7e5(50) e7e6(50) random book move: ", 0), 0u)
        << printed;
    EXPECT_TRUE(m == testing::find_move("e7e5", side) || m == testing::find_move("e7e6", side));
}

TEST_F(Book, SilentWithoutBookMoveOrOncePastTwentyFivePlies) {
    os::testing::TempFolder folder;
    std::string long_line;
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // Four knight moves restore the start position, so 24 plies are six full rounds with White to
    // move. The line has 27 moves so that it still offers one at ply 26: silence there comes from
    // the game's length, not from the line's end.
    for (int i = 0; i < 27; ++i)
        long_line += std::string(shuffle[i % 4]) + " ";
    folder.Add(WhiteBookName, long_line + "\n" + std::string(5000, 'x') + "\n");
    open(folder);
    int32_t side = testing::setup(StartFen);
    std::string printed;
    for (int i = 0; i < 24; ++i)
        side = testing::play(side, {shuffle[i % 4]});
    EXPECT_NE(ask(side, &printed), 0u); // ply 24: still young enough
    side = testing::play(side, {shuffle[0], shuffle[1]});
    EXPECT_EQ(ask(side, &printed), 0u); // ply 26
    EXPECT_EQ(printed, "");
    testing::setup("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_EQ(ask(White, &printed), 0u);
    close_book();
    EXPECT_EQ(ask(White, &printed), 0u);
}

TEST_F(Book, ReopeningClosesTheOldFilesFirst) {
    os::testing::TempFolder folder;
    folder.Add(WhiteBookName, "e2e4\n");
    folder.Add(BlackBookName, "e2e4 e7e5\n");
    // Opening twice without closing and closing twice in a row must both work, and the second
    // round shows that a closed book can be opened again.
    for (int i = 0; i < 2; ++i) {
        open(folder);
        open(folder);
        close_book();
        close_book();
        EXPECT_EQ(wbook, nullptr);
        EXPECT_EQ(book_file, nullptr);
    }
}

TEST_F(Book, ThinkAsksTheBookOnlyForTimedSearches) {
    os::testing::TempFolder folder;
    folder.Add(WhiteBookName, "h2h4\n");
    open(folder);
    use_own_book = 1;
    const int32_t side = testing::setup(StartFen);
    TPv result;
    TGoParams go;
    testing::OutputCapture out;
    think(go, side, result);
    EXPECT_EQ(result[0], testing::find_move("h2h4", side));
    // Infinite and ponder searches run until the host ends them.
    go.infinite = 1;
    testing::send_to_search("stop\n");
    think(go, side, result);
    EXPECT_NE(result[0], testing::find_move("h2h4", side));
    // plan_search tests infinite before ponder, so without this reset the next search would be
    // infinite again and pondering would go untested.
    go.infinite = 0;
    go.ponder = 1;
    testing::send_to_search("stop\n");
    think(go, side, result);
    EXPECT_NE(result[0], testing::find_move("h2h4", side));
    // TearDown closes the files but does not reset this global, so the test must do it.
    use_own_book = 0;
}

TEST(ParseMove, MatchesSquaresAndThePromotionLetter) {
    const int32_t side = testing::setup("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    // parsemove gets just the text and a count, so the moves must have been generated before it is
    // called.
    const int32_t n = genmoves(side, SparePly);
    // A missing or unknown letter falls back to the queen, and an upper-case letter counts too.
    const std::pair<const char*, int32_t> cases[] = {{"a7a8", Queen},   {"a7a8q", Queen}, {"a7a8n", Knight},
                                                     {"a7a8B", Bishop}, {"a7a8r", Rook},  {"a7a8x", Queen}};
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(move_promotion(parsemove(text, n)), kind) << text;
    EXPECT_EQ(parsemove("e1e2", n), make_move(4, 12, King));
    // e1e3 is well formed but no king move, so it must fail against the generated moves rather
    // than on its squares.
    for (const char* bad : {"", "e1", "e1e9", "i1e2", "e1e3", "0000"})
        EXPECT_EQ(parsemove(bad, n), 0u) << bad;
}

} // namespace
} // namespace quendel
