#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "rules/console_line.h"

namespace rules {
namespace {

// One delivery written as text: "+" complete, "~" incomplete, then "N" when it starts on a
// new line, "C" when it was cut, then the line in brackets.
std::vector<std::string> ParseBlocks(const std::vector<std::string>& Blocks, bool Flush = false) {
    std::vector<std::string> seen;
    const TConsoleLineEvent record = [&](const std::string& Line, bool StartsOnNewLine, bool Complete,
                                         bool Cut) {
        seen.push_back(std::string(Complete ? "+" : "~") + (StartsOnNewLine ? "N" : "") + (Cut ? "C" : "") +
                       "[" + Line + "]");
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

// What is kept of a line written past the limit: its first ConsoleLineLimit bytes. Shown as
// the letter and the count of each run ("a65536").
std::string Runs(const std::string& Line) {
    std::string runs;
    for (size_t i = 0; i < Line.size();) {
        const size_t end = std::min(Line.find_first_not_of(Line[i], i), Line.size());
        runs += Line[i] + std::to_string(end - i);
        i = end;
    }
    return runs;
}

TEST(ConsoleLineLimitTest, ALineIsCutAtTheLimitAndNotDeliveredAgainBeforeItsEnd) {
    const std::string full(ConsoleLineLimit, 'a');
    std::vector<std::string> seen;
    const TConsoleLineEvent record = [&](const std::string& Line, bool, bool Complete, bool Cut) {
        seen.push_back(std::string(Complete ? "+" : "~") + (Cut ? "C" : "") + Runs(Line));
    };
    TConsoleLine line;
    line.Parse(full, record);
    line.Parse("bb", record);
    line.Parse("cc", record);
    line.Parse("\rd\n", record);
    line.Parse("next\n", record);
    const std::string limit = std::to_string(ConsoleLineLimit);
    EXPECT_EQ(seen, (std::vector<std::string>{"~a" + limit, "+Cd1a" + std::to_string(ConsoleLineLimit - 1),
                                              "~", "+n1e1x1t1", "~"}));
}

TEST(ConsoleLineLimitTest, TabsAndBackspacesStayWithinTheLimit) {
    const std::vector<std::string> seen =
        ParseBlocks({std::string(ConsoleLineLimit - 2, 'a'), "\t", "\bz\n"});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], "+C[" + std::string(ConsoleLineLimit - 2, 'a') + " z]");
}

// Seconds to read one line of Length bytes in the pipe's 1 KiB blocks, each delivery copied
// as the process runner's reader queues it; the best of three runs.
double SecondsToRead(size_t Length) {
    const std::string block(1024, 'x');
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        size_t copied = 0;
        const TConsoleLineEvent copy = [&](const std::string& Line, bool, bool, bool) {
            const std::string kept = Line;
            copied += kept.size();
        };
        const auto start = std::chrono::steady_clock::now();
        TConsoleLine line;
        for (size_t done = 0; done < Length; done += block.size())
            line.Parse(block, copy);
        line.Parse("\n", copy);
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        EXPECT_GT(copied, 0u);
    }
    return best;
}

// A program that never ends its line must cost time in proportion to what it writes: eight
// times the line, about eight times the time. Copying the whole line after every block
// grows with the square (64 times here; 8 MiB then took half a minute).
TEST(ConsoleLineLimitTest, AnEndlessLineCostsTimeInProportionToItsLength) {
    const double oneMiB = SecondsToRead(1 << 20);
    const double eightMiB = SecondsToRead(8 << 20);
    EXPECT_LT(eightMiB, 24 * std::max(oneMiB, 1e-4))
        << "1 MiB: " << oneMiB << " s, 8 MiB: " << eightMiB << " s";
}

} // namespace
} // namespace rules
