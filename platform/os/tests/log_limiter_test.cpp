/*
 * Checks that LogLimiter lets a few lines through per interval, counts the rest and writes that
 * count later, and that long or unprintable text is escaped and cut by CutForLog. Lines go to a
 * sink that collects them in a vector, and the fixture supplies a clock that moves only when a
 * test moves it. A held-back count comes out before the first line of the next interval or when
 * the limiter is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "os/log_limiter.h"

namespace os {
namespace {

// A limiter that writes into Lines, on a clock the test moves.
struct LimiterFixture {
    // The lines and the clock are declared before the limiter, which uses both through its
    // callbacks and may still write a count while it is destroyed.
    std::vector<std::string> Lines;
    int64_t Now = 1000;
    // Three lines per interval of 10000 on the clock, each cut at 20 bytes.
    LogLimiter Limiter{"network: ", "ignored lines", LogLimits{3, 10000, 20},
                       [this](std::string_view Line) { Lines.emplace_back(Line); }, [this] { return Now; }};
};

TEST(LogLimiterTest, AFloodGivesTheFirstLinesThenOneCountPerInterval) {
    LimiterFixture f;
    for (int i = 0; i < 200000; ++i)
        f.Limiter.Log("line " + std::to_string(i));
    EXPECT_EQ(f.Lines, (std::vector<std::string>{"line 0", "line 1", "line 2"}));
    // A full interval later the count comes first: 200,000 lines less the 3 written leaves
    // 199,997.
    f.Now += 10000;
    f.Limiter.Log("later");
    f.Limiter.Log("later 2");
    EXPECT_EQ(f.Lines,
              (std::vector<std::string>{"line 0", "line 1", "line 2",
                                        "network: … and 199,997 more ignored lines", "later", "later 2"}));
    f.Limiter.Flush();
    EXPECT_EQ(f.Lines.size(), 6u) << "nothing held back, nothing to count";
}

TEST(LogLimiterTest, TheCountHeldBackIsWrittenWhenTheLimiterGoes) {
    std::vector<std::string> lines;
    {
        LogLimiter limiter("lobby: ", "refused rows", LogLimits{1, 10000, 100},
                           [&](std::string_view Line) { lines.emplace_back(Line); });
        limiter.Log("a");
        limiter.Log("b");
        limiter.Log("c");
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "lobby: … and 2 more refused rows"}));
}

TEST(LogLimiterTest, ALongLineIsCutAndSaysHowMuchWasLeftOut) {
    LimiterFixture f;
    f.Limiter.Log(std::string(1 << 20, 'x'));
    ASSERT_EQ(f.Lines.size(), 1u);
    // 1 << 20 is 1,048,576 bytes, less the 20 kept. The note about the rest comes on top of the
    // limit.
    EXPECT_EQ(f.Lines[0], std::string(20, 'x') + "… (1,048,556 more bytes)");
}

struct CutCase {
    const char* name;
    std::string text;
    size_t length;
    std::string expected;
};

class CutForLogTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutForLogTest, CutsAtACharacterBoundary) {
    EXPECT_EQ(CutForLog(GetParam().text, GetParam().length), GetParam().expected);
}

// The limit counts bytes of the escaped text, while the note counts bytes of the original. "ab\0c"
// escapes to "ab\x00c": limit 5 falls inside the escape, so "ab" stays and 2 original bytes are
// left out; limit 6 just fits the escape and leaves out 1. Invalid UTF-8 is escaped byte by byte,
// and a backslash already in the text stays single.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutForLogTest,
    ::testing::Values(CutCase{"Short", "abc", 3, "abc"}, CutCase{"Empty", "", 0, ""},
                      CutCase{"Long", "abcdef", 4, "abcd… (2 more bytes)"},
                      // "ä" is two bytes: a cut in its middle keeps it out whole.
                      CutCase{"InsideACharacter", "ab\xC3\xA4x", 3, "ab… (3 more bytes)"},
                      CutCase{"AfterACharacter", "ab\xC3\xA4x", 4, "ab\xC3\xA4… (1 more byte)"},
                      // Bytes that print not as themselves are escaped, and never cut in two.
                      CutCase{"LeadingNuls", std::string("\0\0Anna|x", 8), 80, "\\x00\\x00Anna|x"},
                      CutCase{"Controls", "a\tb\rc\x1B\x7F", 80, "a\\x09b\\x0Dc\\x1B\\x7F"},
                      CutCase{"NoUtf8", "\xFF\xC3(\x80", 80, "\\xFF\\xC3(\\x80"},
                      CutCase{"Overlong", "\xC0\xAF\xE0\x80\xAF", 80, "\\xC0\\xAF\\xE0\\x80\\xAF"},
                      CutCase{"Surrogate", "\xED\xA0\x80", 80, "\\xED\\xA0\\x80"},
                      CutCase{"BeyondUnicode", "\xF4\x90\x80\x80", 80, "\\xF4\\x90\\x80\\x80"},
                      CutCase{"C1Control", "\xC2\x85", 80, "\\xC2\\x85"},
                      CutCase{"TruncatedCharacter", "ab\xE2\x82", 80, "ab\\xE2\\x82"},
                      CutCase{"Printable", "\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80\\x00", 80,
                              "\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80\\x00"},
                      CutCase{"InsideAnEscape", std::string("ab\0c", 4), 5, "ab… (2 more bytes)"},
                      CutCase{"AfterAnEscape", std::string("ab\0c", 4), 6, "ab\\x00… (1 more byte)"}),
    [](const auto& info) { return info.param.name; });

TEST(LogLimiterTest, EscapedTextStaysAsItIs) {
    const std::string once =
        CutForLog(std::string("\0\xFF\xC3\xA4 \x01 \\x00", 11) + std::string(300, 'x'), 100);
    // The first pass has escaped and cut the text; a second pass with room to spare must change
    // nothing, not even the note at its end.
    EXPECT_EQ(CutForLog(once, 1000), once);
}

TEST(LogLimiterTest, ALineIsEscapedBeforeItIsCut) {
    LimiterFixture f;
    f.Limiter.Log(std::string("\0\0row \"", 7) + std::string(100, 'x'));
    ASSERT_EQ(f.Lines.size(), 1u);
    // Two escapes of 4 bytes and the 5 of 'row "' make 13, which leaves room for 7 of the 100 x's;
    // 93 are left out.
    EXPECT_EQ(f.Lines[0], "\\x00\\x00row \"xxxxxxx… (93 more bytes)");
}

TEST(LogLimiterTest, GroupsThousands) {
    EXPECT_EQ(GroupThousands(0), "0");
    EXPECT_EQ(GroupThousands(999), "999");
    EXPECT_EQ(GroupThousands(1000), "1,000");
    EXPECT_EQ(GroupThousands(199990), "199,990");
    EXPECT_EQ(GroupThousands(12345678), "12,345,678");
}

// Connection threads log at once; every line is written or counted, exactly once.
TEST(LogLimiterTest, CountsEveryLineOfManyThreads) {
    std::vector<std::string> lines;
    {
        // The sink appends without a lock of its own, so it relies on the limiter to call it from
        // one thread at a time. The long interval keeps a second one from starting during the
        // test.
        LogLimiter limiter("x: ", "lines", LogLimits{10, 1000000, 50},
                           [&](std::string_view Line) { lines.emplace_back(Line); });
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 1000; ++i)
                    limiter.Log("line");
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.back(), "x: … and 3,990 more lines");
}

} // namespace
} // namespace os
