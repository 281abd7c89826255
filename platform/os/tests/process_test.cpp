/*
 * Drives real child processes through ChildProcess and checks their streams, exit codes, ending
 * and start failures, then checks how a command line is split into arguments. Shell starts a
 * /bin/sh script, while ReadToEnd and ReadLine drain a child's pipes with blocking reads. A
 * typical test starts a child, exchanges bytes with it and then collects its code with Wait(-1).
 * Where one side would block the other, a std::async thread does the reading or the writing. A
 * wait of -1 has no time limit, so an end of pipe that never comes shows up as a hang and not as a
 * failed expectation.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "os/os_error.h"
#include "os/process.h"
#include "os_testing/temp_folder.h"

namespace os {
namespace {

// The script goes in as one argument after -c, so quotes, semicolons and redirections are left to
// the shell.
std::unique_ptr<ChildProcess> Shell(const std::string& script, bool separateError = false) {
    ProcessOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", script};
    options.separateError = separateError;
    return ChildProcess::Start(options);
}

// Only EndOfPipe ends the loop, so the text is complete once the child and whatever shares its end
// of the pipe have closed it.
std::string ReadToEnd(ChildProcess& child, ProcessStream stream = ProcessStream::Output) {
    std::string text;
    char buffer[64];
    for (;;) {
        PipeTransfer got = child.Read(stream, buffer, -1);
        if (got.status == PipeStatus::EndOfPipe)
            return text;
        text.append(buffer, got.count);
    }
}

// Reads one byte at a time so that nothing behind the newline is taken from the pipe. The newline
// is dropped and a CR stays. An empty result can mean an empty line or the end of the pipe.
std::string ReadLine(ChildProcess& child) {
    std::string line;
    char c;
    while (child.Read(ProcessStream::Output, {&c, 1}, -1).status == PipeStatus::Data && c != '\n')
        line += c;
    return line;
}

TEST(ChildProcessTest, EchoesLinesAndEndsWhenInputCloses) {
    ProcessOptions options;
    options.program = "cat"; // found through PATH
    auto child = ChildProcess::Start(options);
    char buffer[16];
    // cat prints nothing before it is fed, so both the poll (0) and the short wait (20) must say
    // NoData; EndOfPipe would mean that the child is gone.
    EXPECT_EQ(child->Read(ProcessStream::Output, buffer, 0).status, PipeStatus::NoData);
    EXPECT_EQ(child->Read(ProcessStream::Output, buffer, 20).status, PipeStatus::NoData);

    EXPECT_EQ(child->Write("uci\r\n").count, 5u);
    EXPECT_EQ(ReadLine(*child), "uci\r");
    EXPECT_EQ(child->Write("isready\n").status, PipeStatus::Data);
    EXPECT_EQ(ReadLine(*child), "isready");
    EXPECT_TRUE(child->IsRunning());

    // cat ends with code 0 when its input ends. Without this call the ReadToEnd below would wait
    // forever.
    child->CloseInput();
    EXPECT_EQ(ReadToEnd(*child), "");
    EXPECT_EQ(child->Wait(-1), 0u);
    EXPECT_EQ(child->Write("late\n").status, PipeStatus::EndOfPipe);
}

TEST(ChildProcessTest, MoreThanAPipeHoldsGoesThroughWhole) {
    ProcessOptions options;
    options.program = "cat";
    auto child = ChildProcess::Start(options);
    std::string sent;
    // Counting up makes the pieces differ, so a lost, doubled or swapped piece shows in the
    // comparison.
    for (int i = 0; sent.size() < (1 << 20); ++i)
        sent += std::to_string(i) + "\n";
    // The write needs its own thread: cat stops reading once its output pipe is full, so writing 1
    // MiB before the first read would block both sides. Closing the input afterwards lets cat end,
    // and with it ReadToEnd.
    auto writer = std::async(std::launch::async, [&] {
        PipeTransfer written = child->Write(sent, -1);
        child->CloseInput();
        return written.count;
    });
    EXPECT_EQ(ReadToEnd(*child), sent);
    EXPECT_EQ(writer.get(), sent.size());
    EXPECT_EQ(child->Wait(-1), 0u);
}

TEST(ChildProcessTest, WriteToAChildThatDoesNotReadTimesOut) {
    ProcessOptions options;
    options.program = "sleep"; // never reads its input; ended by Terminate below
    options.arguments = {"600"};
    auto child = ChildProcess::Start(options);
    std::string big(1 << 20, 'x');
    // A pipe holds far less than 1 MiB, so the write fills it and stops at the time limit with a
    // partial count.
    PipeTransfer written = child->Write(big, 30);
    EXPECT_NE(written.status, PipeStatus::EndOfPipe);
    EXPECT_LT(written.count, big.size());
    EXPECT_TRUE(child->Terminate());
    EXPECT_EQ(child->Wait(-1), 0u);
}

TEST(ChildProcessTest, ReportsExitCodes) {
    struct Case {
        const char* name;
        const char* script;
        uint32_t code;
    };
    // A child ended by a signal reports 128 plus the signal number, so SIGTERM gives 143 and
    // SIGPIPE 141. If SIGPIPE were still ignored in the last case, the shell would go on to the
    // echo and end with 0.
    const Case cases[] = {
        {"Zero", "exit 0", 0},
        {"Seven", "exit 7", 7},
        {"KilledByOtherSignal", "kill -TERM $$", 128 + 15},
        // The parent ignores SIGPIPE; the child must get the default back.
        {"ChildKeepsDefaultSigpipe", "kill -PIPE $$; echo survived", 128 + 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto child = Shell(c.script);
        ReadToEnd(*child);
        EXPECT_EQ(child->Wait(-1), c.code);
        EXPECT_FALSE(child->IsRunning());
    }
}

TEST(ChildProcessTest, TerminateEndsTheChildWithCodeZero) {
    auto child = Shell("echo started; read line");
    // The line proves that the script is running; it then blocks in read, because its input stays
    // open.
    EXPECT_EQ(ReadLine(*child), "started");
    EXPECT_FALSE(child->Wait(0));
    EXPECT_TRUE(child->Terminate());
    // An end through Terminate counts as code 0, unlike the SIGTERM case above, which gives 143.
    EXPECT_EQ(child->Wait(-1), 0u);
    EXPECT_FALSE(child->Terminate());
    EXPECT_EQ(ReadToEnd(*child), "");
}

TEST(ChildProcessTest, CancelEndsWaitingReadsButNotTheChild) {
    auto child = Shell("read line");
    auto reader = std::async(std::launch::async, [&] {
        char buffer[8];
        return child->Read(ProcessStream::Output, buffer, -1).status;
    });
    // Still waiting after 20 ms shows that the read is really blocked when Cancel comes.
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    child->Cancel();
    EXPECT_EQ(reader.get(), PipeStatus::EndOfPipe);
    // Cancel also ends later writes, though the shell itself still sits in its read.
    EXPECT_EQ(child->Write("x\n").status, PipeStatus::EndOfPipe);
    EXPECT_TRUE(child->IsRunning());
    child->Terminate();
    EXPECT_EQ(child->Wait(-1), 0u);
}

TEST(ChildProcessTest, AChildDroppedWhileRunningIsReapedOnceItEnds) {
    auto child = Shell("read line"); // ends when its input closes, after the drop's wait began
    // The path is built first, as the id cannot be asked for after reset.
    const std::string entry = "/proc/" + std::to_string(child->Id());
    child.reset();
    // A zombie keeps its entry until it is reaped.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reaping happens at some point after reset, so the test polls; the five seconds turn a child
    // that is never reaped into a failure.
    while (std::filesystem::exists(entry) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST(ChildProcessTest, ErrorStreamMergedOrSeparate) {
    // Without separateError both streams arrive through Output in the order written, and Error is
    // at its end from the start.
    auto merged = Shell("echo out; echo err >&2");
    EXPECT_EQ(ReadToEnd(*merged), "out\nerr\n");
    char buffer[8];
    EXPECT_EQ(merged->Read(ProcessStream::Error, buffer, -1).status, PipeStatus::EndOfPipe);

    auto separate = Shell("echo out; echo err >&2", true);
    EXPECT_EQ(ReadToEnd(*separate, ProcessStream::Error), "err\n");
    EXPECT_EQ(ReadToEnd(*separate), "out\n");
    EXPECT_EQ(separate->Wait(-1), 0u);
}

TEST(ChildProcessTest, WritingToAChildThatEndedIsReportedNotFatal) {
    // The shell closes its own input, which leaves the pipe without a reader. A write to such a
    // pipe raises SIGPIPE, whose default action would end the test program.
    auto child = Shell("exec 0<&-; echo closed");
    EXPECT_EQ(ReadLine(*child), "closed");
    child->Wait(-1);
    std::string big(1 << 20, 'x'); // more than a pipe holds
    EXPECT_EQ(child->Write(big).status, PipeStatus::EndOfPipe);
}

TEST(ChildProcessTest, WorkingFolderAndEnvironment) {
    testing::TempFolder folder;
    ProcessOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", "pwd; echo \"$BRASTEL_X|$HOME\""};
    options.workingFolder = folder.Path();
    // The list is the child's whole environment: HOME prints as nothing after the bar because it
    // is not passed on.
    options.environment = {"BRASTEL_X=engine one"};
    auto child = ChildProcess::Start(options);
    // The temporary folder may lie behind a symbolic link, while pwd prints the resolved path.
    std::string real = std::filesystem::canonical(folder.Path()).string();
    EXPECT_EQ(ReadToEnd(*child), real + "\nengine one|\n");
}

TEST(ChildProcessTest, StartFailuresNameTheReason) {
    testing::TempFolder folder;
    std::string plain = folder.Add("plain.txt", "not a program");
    struct Case {
        const char* name;
        std::string program;
        std::string workingFolder;
    };
    const Case cases[] = {
        {"MissingProgram", folder.Path() + "/missing", ""},
        {"NotInPath", "brastel-no-such-program", ""},
        {"NotExecutable", plain, ""},
        {"MissingWorkingFolder", "/bin/sh", folder.Path() + "/gone"},
        {"NoName", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessOptions options;
        options.program = c.program;
        options.workingFolder = c.workingFolder;
        // The failure must come out of Start itself as OsError, not later as an exit code of the
        // child.
        try {
            ChildProcess::Start(options);
            ADD_FAILURE() << "started";
        } catch (const OsError& error) {
            EXPECT_NE(std::string(error.what()).find("Cannot start"), std::string::npos) << error.what();
        }
    }
}

TEST(CommandLineTest, SplitsLikeTheOriginalPlatform) {
    struct Case {
        const char* line;
        std::vector<std::string> parts;
    };
    // A backslash escapes only in front of a quote: a\\b keeps both, a\"b gives a"b, and in "a\\"
    // b the pair becomes one backslash and the quote closes. Quotes inside a word join it, so a"b
    // c"d is one part. An empty pair of quotes gives one empty part, an empty line none.
    const Case cases[] = {
        {"engine.exe", {"engine.exe"}},
        {"  a \t b  ", {"a", "b"}},
        {"\"C:\\Program Files\\e.exe\" -x", {"C:\\Program Files\\e.exe", "-x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"trail\\", {"trail\\"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommandLine(c.line), c.parts);
    }
}

} // namespace
} // namespace os
