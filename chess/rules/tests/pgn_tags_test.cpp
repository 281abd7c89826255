/*
 * Tests the helpers around PGN tags: ParseTagLine, which collects one tag line per call into a
 * TEventData, TagValue, TagLength and EscapeTagValue, which handle quoting, IsPGNFile, which
 * judges a file by its content, and the rounding of Percent. The tests are independent of each
 * other, and only the IsPGNFile test touches the disk, in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "os_testing/temp_folder.h"
#include "rules/pgn_tags.h"

namespace rules {
namespace {

TEST(ParseTagLine, StoresEachTagInItsField) {
    // One record takes all the lines in turn, so each tag must leave the fields of the others
    // alone. "[site" shows that the case of a tag name does not matter.
    TEventData data;
    for (const char* line : {"[Event \"Open\"]", "[site \"Hamburg\"]", "[White \"?\"]",
                             "[Black \"Zeller, A.\"]", "[Result \"1-0\"]", "[WhiteElo \"2410\"]",
                             "[BlackElo \"none\"]", "[PlyCount \"41\"]", "[Date \"1999.??.??\"]",
                             "[Round \"3\"]", "[ECO \"C42\"]", "[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]",
                             "[SetUp \"1\"]", "[EventDate \"1999.06.1x\"]", "[TimeControl \"40 + 5\"]",
                             "[MetaKeywords \"one \"]", "[MetaKeywords \"two\"]", "[Opening \"Petrov\"]"})
        ParseTagLine(data, line);
    EXPECT_EQ(data.Event, "Open");
    EXPECT_EQ(data.Site, "Hamburg");
    EXPECT_EQ(data.White, "");
    EXPECT_EQ(data.Black, "Zeller, A.");
    EXPECT_EQ(data.Result, "1-0");
    EXPECT_EQ(data.WhiteElo, 2410);
    EXPECT_EQ(data.BlackElo, 0);
    // 41 half-moves are 20 full moves and White's 21st, so an odd count rounds up.
    EXPECT_EQ(data.MoveCount, 21);
    EXPECT_EQ(data.Year, 1999);
    EXPECT_EQ(data.Month, 0);
    EXPECT_EQ(data.Day, 0);
    EXPECT_EQ(data.Round, 3);
    EXPECT_EQ(data.ECO, "C42");
    EXPECT_EQ(data.FEN, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(data.EventYear, 1999);
    EXPECT_EQ(data.EventMonth, 6);
    // "1x" is no number as a whole, so the day stays unknown instead of becoming 1.
    EXPECT_EQ(data.EventDay, 0);
    EXPECT_EQ(data.TimeBase, 40);
    EXPECT_EQ(data.TimeIncrement, 5);
    // Repeated tags are joined without a separator; the space comes from the value "one ".
    EXPECT_EQ(data.MetaKeywords, "one two");
    // A tag without a field of its own is kept as its whole line. SetUp is not among these.
    EXPECT_EQ(data.OtherTags, std::vector<std::string>{"[Opening \"Petrov\"]"});
}

TEST(ParseTagLine, OddLinesNeverFail) {
    TEventData data;
    ParseTagLine(data, "[TimeControl \"40/7200\"]"); // no increment: nothing stored
    ParseTagLine(data, "[Round \"\"]");
    ParseTagLine(data, "[Date \"19\"]");
    ParseTagLine(data, "[White \"unterminated]");
    EXPECT_EQ(data.TimeBase, 0);
    EXPECT_EQ(data.Round, 0);
    EXPECT_EQ(data.Year, 19);
    EXPECT_EQ(data.White, "");
    // Clearing sets the defaults of a new game, which are not all empty.
    ClearEventData(data);
    EXPECT_EQ(data.White, "N.N.");
    EXPECT_EQ(data.Result, "*");
}

TEST(TagValue, ReadsAndWritesEscapedQuotesAndBackslashes) {
    const std::string line = R"([Event "The \"Open\" C:\\x \y"] 1.e4)";
    // Only an escaped quote or backslash loses its backslash; the one in "\y" stays.
    EXPECT_EQ(TagValue(line), R"(The "Open" C:\x \y)");
    EXPECT_EQ(TagLength(line), line.find("] 1.e4") + 1);
    // The value ends in a backslash, which unescaped would swallow the closing quote.
    EXPECT_EQ(TagValue("[Event \"" + EscapeTagValue(R"(a "b" \c\)") + "\"]"), R"(a "b" \c\)");
    // The bracket inside the quotes, character 10, does not end the tag; the one at 12 does. A
    // length of 0 means no complete tag.
    EXPECT_EQ(TagLength(R"([Event "a]"])"), 12u);
    EXPECT_EQ(TagLength(R"([Event "never closed)"), 0u);
    EXPECT_EQ(TagLength("1.e4"), 0u);
}

TEST(IsPGNFile, LooksForATagLineOrNothingAtAll) {
    const os::testing::TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    struct {
        const char* name;
        const char* text;
        bool pgn;
    } cases[] = {{"game.pgn", "\n[Event \"x\"]\n1.e4 *\n", true},
                 {"empty.pgn", "", true},
                 {"blank.pgn", "\n  \n", true},
                 {"notes.txt", "shopping list\n", false},
                 {"lower.pgn", "[event \"x\"]\n", true},
                 {"site.pgn", "  [Site \"x\"]\n1.e4 *\n", true},
                 {"numbered.txt", "[1] a footnote\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before IsPGNFile opens the file.
        std::ofstream(folder / c.name) << c.text;
        EXPECT_EQ(IsPGNFile((folder / c.name).string()), c.pgn);
    }
    EXPECT_FALSE(IsPGNFile((folder / "missing.pgn").string()));
}

TEST(Percent, RoundsHalvesToEven) {
    // 1/8 is 12.5 and goes down to 12, 3/8 is 37.5 and goes up to 38. A whole of 0 gives 0 instead
    // of a division by zero.
    struct {
        int32_t part, whole, expected;
    } cases[] = {{0, 0, 0},  {1, 3, 33},  {2, 3, 67},  {1, 8, 12},
                 {3, 8, 38}, {5, 200, 2}, {7, 200, 4}, {-1, 8, -12}};
    for (const auto& c : cases)
        EXPECT_EQ(Percent(c.part, c.whole), c.expected) << c.part << "/" << c.whole;
}

} // namespace
} // namespace rules
