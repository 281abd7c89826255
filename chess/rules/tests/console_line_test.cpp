#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/console_line.h"

namespace rules {
namespace {

// One delivery written as text: "+" complete, "~" incomplete, then "N" when it starts on a
// new line, then the line in brackets.
std::vector<std::string> ParseBlocks(const std::vector<std::string>& Blocks, bool Flush = false) {
    std::vector<std::string> seen;
    const TConsoleLineEvent record = [&](const std::string& Line, bool StartsOnNewLine, bool Complete) {
        seen.push_back(std::string(Complete ? "+" : "~") + (StartsOnNewLine ? "N" : "") + "[" + Line + "]");
    };
    TConsoleLine line;
    for (const std::string& block : Blocks)
        line.Parse(block, record);
    if (Flush)
        line.Flush(record);
    return seen;
}

struct LineCase {
    const char* name;
    std::vector<std::string> blocks;
    std::vector<std::string> expected;
};

class ConsoleLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConsoleLineTest, DeliversLinesAsAConsoleShowsThem) {
    EXPECT_EQ(ParseBlocks(GetParam().blocks), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleLineTest,
    ::testing::Values(LineCase{"CompleteLineThenEmptyRest", {"abc\n"}, {"+N[abc]", "~N[]"}},
                      LineCase{"CrLfDropsTheCr", {"uciok\r\n"}, {"+N[uciok]", "~N[]"}},
                      LineCase{"CrOverwritesFromTheStart", {"abc\rx\n"}, {"+N[xbc]", "~N[]"}},
                      LineCase{"SplitLineIsSeenPartThenWhole",
                               {"bestmove e7", "e8q\n"},
                               {"~N[bestmove e7]", "+[bestmove e7e8q]", "~N[]"}},
                      LineCase{"TabWritesEightBlanksAtTheCursor", {"ab\tc\n"}, {"+N[ab        c]", "~N[]"}},
                      LineCase{"TabAfterCrOverwrites", {"abcdefghijk\r\tX\n"}, {"+N[        Xjk]", "~N[]"}},
                      LineCase{"BackspaceAtTheStartStaysAtZero", {"\b\bab\bX\n"}, {"+N[aX]", "~N[]"}},
                      LineCase{"NulAndBelBecomeBlanks", {std::string("a\0b\ac\n", 6)}, {"+N[a b c]", "~N[]"}},
                      LineCase{"SeveralLinesInOneBlock", {"a\nb\nc"}, {"+N[a]", "+N[b]", "~N[c]"}},
                      LineCase{"EmptyLine", {"\n"}, {"+N[]", "~N[]"}}),
    [](const auto& info) { return info.param.name; });

TEST(ConsoleLineFlushTest, DeliversOnlyAnUnfinishedLine) {
    EXPECT_EQ(ParseBlocks({"abc"}, true), (std::vector<std::string>{"~N[abc]", "~[abc]"}));
    EXPECT_EQ(ParseBlocks({"abc\n"}, true), (std::vector<std::string>{"+N[abc]", "~N[]"}));
}

} // namespace
} // namespace rules
