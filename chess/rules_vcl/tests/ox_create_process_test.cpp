/*
 * Runs a real child process, the scripted engine, through TOxCreateProcess and checks what its
 * callbacks deliver. A test writes a short script, starts the child on it, then pumps messages
 * until a line or an exit code shows up in the vectors that the handlers from SetUp fill. Script
 * verbs such as expect and hang hold the child at a known point, so a test can act while the
 * process is still there. Run is refused while a process is watched, so tests that start a second
 * child first end or detach the earlier one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/os_error.h"
#include "os_testing/temp_folder.h"
#include "rules_vcl/ox_create_process.h"
#include "rules_vcl_testing/message_pump.h"
#include "vcl/application.h"
#include "vcl_testing/message_wait.h"

namespace rules {
namespace {

using testing::PumpUntil;

// A runner of the scripted engine that records what it delivers.
class ProcessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner_.ConsoleOptions.coRedirect = true;
        runner_.Output().OnRead = [this](vcl::TObject* Sender, const std::string& S, bool StartsOnNewLine) {
            EXPECT_EQ(Sender, &runner_);
            // The prefix keeps the flag in the recorded text: "N:" for a read that begins a line,
            // "-:" for one that repeats the current line with more text added, as in "N:bestmove
            // e7" followed by "-:bestmove e7e8q".
            reads_.push_back((StartsOnNewLine ? "N:" : "-:") + S);
        };
        runner_.Output().OnReadLine = [this](vcl::TObject*, const std::string& Line) {
            lines_.push_back(Line);
        };
        runner_.OnTerminate = [this](vcl::TObject*, uint32_t ExitCode) { exitCodes_.push_back(ExitCode); };
    }
    // Terminate raises on an idle runner, hence the check. It ends children that scripts such as
    // hang leave waiting for input.
    void TearDown() override {
        if (runner_.State() != TOxProcessState::Idle)
            runner_.Terminate();
    }

    void RunScript(const std::string& Script) {
        const std::string path = folder_.Path() + "/engine.script";
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the child opens it. A second call in the same test overwrites the first script.
        std::ofstream(path) << Script;
        runner_.CommandLine = std::string(SCRIPTED_ENGINE) + " " + path;
        runner_.Run();
    }
    bool SawLine(const std::string& Line) {
        return PumpUntil([&] { return std::find(lines_.begin(), lines_.end(), Line) != lines_.end(); });
    }
    // Codes stay recorded across runs: once one run has reported its end, this is true at once for
    // a later run in the same test.
    bool Ended() {
        return PumpUntil([&] { return !exitCodes_.empty(); });
    }
    bool Idle() {
        return PumpUntil([&] { return runner_.State() == TOxProcessState::Idle; });
    }

    // Declared before the runner and so destroyed after it: the script's folder outlasts the
    // object that runs the child.
    os::testing::TempFolder folder_;
    TOxCreateProcess runner_{nullptr};
    std::vector<std::string> reads_;
    std::vector<std::string> lines_;
    std::vector<uint32_t> exitCodes_;
};

TEST_F(ProcessRunnerTest, ExchangesLinesAndReportsTheEndOnceAfterEveryThread) {
    RunScript("expect uci\nsend id name Scripted\nsend uciok\nexpect quit\nexit 7\n");
    EXPECT_EQ(runner_.State(), TOxProcessState::Watched);
    EXPECT_TRUE(runner_.WriteLn("uci"));
    ASSERT_TRUE(SawLine("uciok"));
    EXPECT_EQ(lines_, (std::vector<std::string>{"id name Scripted", "uciok"}));
    EXPECT_TRUE(runner_.WriteLn("quit"));
    ASSERT_TRUE(Ended());
    // The recorded code and the idle state are awaited separately. Pumping once more then lets a
    // second report arrive, which would make the list {7, 7}.
    ASSERT_TRUE(Idle());
    vcl::testing::ProcessMessages(); // whatever was posted before the end
    EXPECT_EQ(exitCodes_, (std::vector<uint32_t>{7}));
    EXPECT_EQ(runner_.State(), TOxProcessState::Idle);
    EXPECT_EQ(runner_.ExitCode(), 7u);
}

// The reply arrives in two pieces with the test's write between them, so they are two
// reads for certain: OnRead sees the beginning, then the whole line; OnReadLine only the
// whole line; a kept console output holds the line once.
TEST_F(ProcessRunnerTest, ALineSplitOverTwoReadsIsDeliveredWholeOnlyOnceComplete) {
    runner_.ConsoleOptions.coOwnerData = false;
    RunScript("part bestmove e7\nexpect more\nsend e8q\n");
    ASSERT_TRUE(PumpUntil([&] { return !reads_.empty() && reads_.back() == "N:bestmove e7"; }));
    EXPECT_TRUE(lines_.empty());
    runner_.WriteLn("more");
    ASSERT_TRUE(SawLine("bestmove e7e8q"));
    EXPECT_EQ(lines_, (std::vector<std::string>{"bestmove e7e8q"}));
    EXPECT_NE(std::find(reads_.begin(), reads_.end(), "-:bestmove e7e8q"), reads_.end());
    vcl::TStrings& kept = *runner_.Output().ConsoleOutput();
    ASSERT_GE(kept.Count(), 1);
    // Had the second read been added as a line of its own, index 0 would still hold "bestmove e7".
    EXPECT_EQ(kept.Strings(0), "bestmove e7e8q");
    for (int i = 1; i < kept.Count(); ++i)
        EXPECT_EQ(kept.Strings(i), "") << "only the empty line after the line feed follows";
}

TEST_F(ProcessRunnerTest, StandardErrorIsMergedUnlessItHasAPipeOfItsOwn) {
    RunScript("stderr warning\nsend done\n");
    // Both texts share one pipe here and the child writes the warning first, so once "done" is
    // seen the warning must be there too.
    ASSERT_TRUE(SawLine("done"));
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), "warning"), lines_.end());
    // After its last script line the child keeps reading input and would not end by itself.
    runner_.Terminate();
    ASSERT_TRUE(Ended());

    lines_.clear();
    std::vector<std::string> errors;
    runner_.Error().OnReadLine = [&](vcl::TObject*, const std::string& Line) { errors.push_back(Line); };
    runner_.ConsoleOptions.coSeparateError = true;
    RunScript("stderr warning\nsend done\n");
    ASSERT_TRUE(SawLine("done"));
    // Two pipes have no order between them, so "done" says nothing about the warning and each is
    // awaited by itself.
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, (std::vector<std::string>{"warning"}));
    EXPECT_EQ(lines_, (std::vector<std::string>{"done"}));
}

TEST_F(ProcessRunnerTest, TheLastTextOfAStreamWithoutLineEndIsAWholeLine) {
    RunScript("part bestmove a7a8q\nexit 0\n");
    ASSERT_TRUE(Ended());
    // Without a line feed only the end of the stream completes this text. It must be delivered
    // before the exit code, the one thing the test has waited for.
    EXPECT_EQ(lines_, (std::vector<std::string>{"bestmove a7a8q"}));

    RunScript("send uciok\n");
    ASSERT_TRUE(SawLine("uciok")) << "the next run starts on a line of its own";
}

TEST_F(ProcessRunnerTest, TerminateEndsAHangingChildWithExitCodeZero) {
    RunScript("hang\n");
    EXPECT_TRUE(runner_.Terminate());
    ASSERT_TRUE(Ended());
    EXPECT_EQ(exitCodes_, (std::vector<uint32_t>{0}));
    // With the end reported the runner counts as idle, so a second Terminate raises instead of
    // returning false.
    EXPECT_THROW(runner_.Terminate(), EOXCLException);
}

TEST_F(ProcessRunnerTest, ACrashIsReportedWithItsExitCode) {
    RunScript("send partial\nexit 3\n");
    ASSERT_TRUE(Ended());
    EXPECT_EQ(exitCodes_, (std::vector<uint32_t>{3}));
    // Writing to an ended process is refused through the return value, not by an exception.
    EXPECT_FALSE(runner_.WriteLn("too late"));
}

TEST_F(ProcessRunnerTest, TheInputQueueTakesAtMost1024Bytes) {
    RunScript("hang\n");
    EXPECT_TRUE(runner_.Write(""));
    // One byte over the limit refuses the whole text. It must leave nothing queued, or the 1024
    // bytes that follow might not fit.
    EXPECT_FALSE(runner_.Write(std::string(1025, 'x')));
    EXPECT_TRUE(runner_.Write(std::string(1024, 'x')));
}

TEST_F(ProcessRunnerTest, RunWhileWatchedAndTerminateWhileIdleAreRefused) {
    try {
        runner_.Terminate();
        FAIL() << "Terminate while idle";
    } catch (const EOXCLException& e) {
        EXPECT_STREQ(e.what(), "Process is not running");
    }
    RunScript("hang\n");
    try {
        runner_.Run();
        FAIL() << "Run while watched";
    } catch (const EOXCLException& e) {
        EXPECT_STREQ(e.what(), "Cannot perform this operation when process is running");
    }
    EXPECT_THROW(runner_.SetWaitForTerminate(false), EOXCLException);
}

TEST_F(ProcessRunnerTest, AMissingProgramOrAnEmptyCommandLineRaises) {
    // This name fails when the system tries to start it, hence OsError; the blank command line
    // below is refused with the runner's own exception type.
    runner_.CommandLine = folder_.Path() + "/no such engine";
    EXPECT_THROW(runner_.Run(), os::OsError);
    runner_.CommandLine = "  ";
    EXPECT_THROW(runner_.Run(), EOXCLException);
    EXPECT_EQ(runner_.State(), TOxProcessState::Idle);
}

// The first child answers and ends at once, so its threads would report into the next run
// unless StopWaiting detached them: a stray end would take the second run's console away
// or end it early with the first child's exit code.
TEST_F(ProcessRunnerTest, StopWaitingDetachesSoNothingIsReportedAnyMore) {
    RunScript("send late\nexit 4\n");
    runner_.StopWaiting();
    EXPECT_EQ(runner_.State(), TOxProcessState::Idle);
    EXPECT_FALSE(runner_.WriteLn("go"));

    // After its answer the second child stays at "expect quit", which gives a leftover report of
    // the first time to arrive while this run is active.
    RunScript("expect go\nsend second\nexpect quit\nexit 5\n");
    EXPECT_TRUE(runner_.WriteLn("go"));
    ASSERT_TRUE(SawLine("second"));
    EXPECT_TRUE(runner_.WriteLn("quit"));
    ASSERT_TRUE(Ended());
    ASSERT_TRUE(Idle());
    vcl::testing::ProcessMessages();
    // A leftover would show as "late" in front of "second", or as a 4 among the exit codes.
    EXPECT_EQ(lines_, (std::vector<std::string>{"second"}));
    EXPECT_EQ(exitCodes_, (std::vector<uint32_t>{5}));
    EXPECT_EQ(runner_.ExitCode(), 5u);
}

TEST_F(ProcessRunnerTest, WithoutRedirectionAWaitThreadReportsTheEnd) {
    runner_.ConsoleOptions.coRedirect = false;
    RunScript("exit 5\n");
    EXPECT_EQ(runner_.State(), TOxProcessState::Watched);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(exitCodes_, (std::vector<uint32_t>{5}));

    // Accepted here because the first run is over. With neither redirection nor a wait thread
    // nobody follows the child, so the state is Started rather than Watched and TearDown still
    // calls Terminate.
    runner_.SetWaitForTerminate(false);
    RunScript("exit 0\n");
    EXPECT_EQ(runner_.State(), TOxProcessState::Started);
}

} // namespace
} // namespace rules
