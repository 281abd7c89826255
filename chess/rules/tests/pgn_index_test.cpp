/*
 * Feeds PGN text to TGameStartScanner block by block and compares the byte offsets it reports
 * through its callback with the expected game starts. The scanner keeps its state between Feed
 * calls, so the result must not depend on where blocks end. Each call also passes the block's
 * offset in the file.
 */
#include "rules/pgn_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rules;

namespace {

// The game starts found in Text when it arrives in blocks of BlockSize bytes.
std::vector<int64_t> Starts(const std::string& Text, size_t BlockSize) {
    std::vector<int64_t> starts;
    TGameStartScanner scanner([&](int64_t offset) { starts.push_back(offset); });
    for (size_t at = 0; at < Text.size(); at += BlockSize)
        scanner.Feed(std::string_view(Text).substr(at, BlockSize), static_cast<int64_t>(at));
    return starts;
}

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<int64_t> starts;
};

} // namespace

// A tag line starts a new game once movetext has followed the previous tags; further tags belong
// to the same game. In the first case 12 bytes of tag line, 7 of moves and 2 newlines put the
// second start at 21.
TEST(GameStartScanner, FindsGameStartsInEveryBlockSize) {
    const std::vector<ScanCase> cases = {
        {"at offset 0", "[Event \"a\"]\n1. e4 *\n\n[Event \"b\"]\n", {0, 21}},
        {"preamble", "Exported games\n\n[Event \"a\"]\n", {16}},
        {"first tag mid-line", "xx [Event \"a\"]\n", {3}},
        {"CR LF", "[Event \"a\"]\r\n*\r\n[Event \"b\"]\r\n", {0, 16}},
        {"CR only", "[Event \"a\"]\r*\r\r[Event \"b\"]\r*\r[Event \"c\"]", {0, 15, 29}},
        {"tags inside a line start no game",
         "[Event \"a\"]\n1.e4 {[Event \"x\"]} *\n[Eve[Event \"b\"]",
         {0, 33}},
        {"the tags of one game", "[Event \"a\"]\n[Even[Event \"b\"]\n[Event \"c\"]\n\n*", {0}},
        {"other first tags, any case",
         "[Site \"a\"]\n\n1.e4 *\n\n  [white \"b\"]\r\n[Event \"c\"]\n*\n[eVENT \"d\"]",
         {0, 22, 49}},
        {"movetext on the last tag line", "[Site \"a]\\\"\"] 1.e4 *\n[Site \"b\"]", {0, 21}},
        {"a bracket without a letter is movetext", "[Site \"a\"]\n[ 1.e4 *\n[Site \"b\"]", {0, 20}},
        {"no games", "just text\n", {}},
    };
    // Size 1 splits every tag, while 16384 takes each text whole.
    for (const ScanCase& c : cases)
        for (size_t block : {size_t{1}, size_t{3}, size_t{7}, size_t{8}, size_t{16384}}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            EXPECT_EQ(Starts(c.text, block), c.starts);
        }
}

TEST(GameStartScanner, GivesOffsetsBeyondFourGibibytes) {
    std::vector<int64_t> starts;
    TGameStartScanner scanner([&](int64_t offset) { starts.push_back(offset); });
    // 5 GiB does not fit in 32 bits, so a narrowed offset would show.
    const int64_t far = int64_t{5} << 30;
    scanner.Feed("[Event \"a\"]\n", 0);
    // The tag straddles two blocks far into a large file.
    scanner.Feed("xxxx\n[Ev", far - 8);
    scanner.Feed("ent \"b\"]", far);
    EXPECT_EQ(starts, (std::vector<int64_t>{0, far - 3}));
}
