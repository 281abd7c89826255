// The date-time object and the program starter: date parts, the shell requests, the
// error path, waiting for a program and the watch tick, and the start time.
#include "library_fixture.h"

#include "widgets/foundation/vesk_date_time.h"
#include "widgets/foundation/vesk_starter.h"

#include "os_testing/temp_folder.h"
#include "vcl/filer.h"
#include "vcl/streams.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgets;

namespace {

TEST(DateTime, PartsAndImpossibleDates) {
    TVeskDateTime time;
    // A new object starts at 1 January 1990, not at a zero date.
    EXPECT_EQ(time.Year(), 1990);
    EXPECT_EQ(time.Month(), 1);
    EXPECT_EQ(time.Day(), 1);
    int changes = 0;
    time.OnChange = [&](vcl::TObject*) { ++changes; };
    time.SetMonth(2);
    // The month goes to February and the day to 28, which makes the two changes counted below.
    time.SetDay(28);
    const os::TDateTime before = time.Value();
    // 31 February does not exist, so the setter throws before storing anything: the value stays
    // and OnChange is not fired. Hour 24 fails in the same way, as hours end at 23.
    EXPECT_THROW(time.SetDay(31), vcl::EConvertError);
    EXPECT_EQ(time.Value(), before);
    EXPECT_THROW(time.SetHour(24), vcl::EConvertError);
    EXPECT_EQ(changes, 2);
    time.SetDay(28);
    EXPECT_EQ(changes, 2); // unchanged values are not stored again
}

TEST(DateTime, DayDropsMillisecondsAndMinuteKeepsThem) {
    TVeskDateTime time;
    // 2024 is a leap year, so 29 February can be encoded. The 400 milliseconds are there to show
    // which setters keep them.
    time.SetValue(*os::EncodeDate(2024, 2, 29) + *os::EncodeTime(10, 20, 30, 400));
    time.SetMinute(21);
    EXPECT_EQ(os::DecodeDateTime(time.Value()).millisecond, 400);
    EXPECT_EQ(time.Minute(), 21);
    // Setting the day keeps hour, minute and second but resets the milliseconds to 0, unlike the
    // minute setter above.
    time.SetDay(27);
    const os::DateTimeParts parts = os::DecodeDateTime(time.Value());
    EXPECT_EQ(parts.millisecond, 0);
    EXPECT_EQ(parts.hour, 10);
    EXPECT_EQ(parts.minute, 21);
    EXPECT_EQ(parts.second, 30);
    EXPECT_EQ(parts.day, 27);
}

TEST(DateTime, AssignAndStreamingRoundTrip) {
    TVeskStarter source(nullptr);
    source.SetName("Starter1");
    TVeskDateTime leapDay;
    leapDay.SetValue(*os::EncodeDate(2024, 2, 29) + *os::EncodeTime(23, 59, 58));
    source.SetStartTime(&leapDay);
    source.SetCommand("C:\\Tools\\run.exe");
    source.StartOption = soSW_SHOWNA;
    EXPECT_EQ(source.StartTime()->Day(), 29);
    // A date-time object cannot take its value from a starter, so Assign throws instead of
    // ignoring the source.
    EXPECT_THROW(leapDay.Assign(&source), vcl::EConvertError);

    vcl::TComponent root(nullptr);
    root.SetName("Root");
    // The root owns the starter, so writing the root takes the starter along as its component.
    auto* starter = new TVeskStarter(&root);
    starter->SetName("Starter1");
    starter->SetStartTime(source.StartTime());
    starter->SetCommand(source.Command());
    starter->StartOption = soSW_SHOWNA;
    vcl::TMemoryStream stream;
    {
        // The writer's own block ends its life before the stream is read, so nothing it still
        // buffers can be lacking.
        vcl::TWriter writer(stream);
        writer.WriteRootComponent(&root);
    }
    vcl::TComponent copyRoot(nullptr);
    auto* copy = new TVeskStarter(&copyRoot);
    // The copy has the same name as the streamed starter before reading begins, and the values are
    // read into this existing object.
    copy->SetName("Starter1");
    // Writing leaves the position at the end, so it goes back to the start for the reader.
    stream.SetPosition(0);
    vcl::TReader reader(stream);
    reader.ReadRootComponent(&copyRoot);
    EXPECT_EQ(copy->StartTime()->Value(), starter->StartTime()->Value());
    EXPECT_EQ(copy->Command(), "C:\\Tools\\run.exe");
    EXPECT_EQ(copy->StartOption, soSW_SHOWNA);
}

// Records what the starter asks of the shell and answers with a set code.
class ShellRecorder {
public:
    ShellRecorder() {
        // The hook captures this object, so the destructor has to remove it; otherwise a later
        // start would call into a recorder that is gone.
        SetShellExecuteHook([this](const TShellRequest& request) {
            requests.push_back(request);
            return TShellResult{answer, nullptr};
        });
    }
    ~ShellRecorder() { SetShellExecuteHook(nullptr); }
    std::vector<TShellRequest> requests;
    // The hook reads this at each call, so a test may change it between two starts.
    int answer = kShellStarted;
};

using StarterTest = widgets::testing::LibraryTest;

TEST_F(StarterTest, OperationsBecomeShellRequests) {
    ShellRecorder shell;
    TVeskStarter starter(nullptr);
    starter.SetCommand("C:\\Games\\Brastel\\chess.exe");
    starter.SetParameters("-w");
    starter.SetDefaultDir("C:\\Games");
    starter.StartOption = soSW_SHOWMINIMIZED;
    const struct {
        TVeskStarterOperation operation;
        const char* verb;
        const char* file;
        const char* parameters;
        int show;
    } cases[] = {
        {smOpen, "open", "C:\\Games\\Brastel\\chess.exe", "-w", 2},
        {smPrint, "print", "C:\\Games\\Brastel\\chess.exe", "-w", 2},
        {smExplore, "explore", "C:\\Games\\Brastel\\", "", 2},
        {smEdit, "edit", "C:\\Games\\Brastel\\chess.exe", "-w", 2},
        {smProperties, "properties", "C:\\Games\\Brastel\\chess.exe", "", 1},
    };
    // Explore sends the folder with its closing backslash and no parameters. Properties drops the
    // parameters too and always shows normally (1), while the others use the minimized state (2)
    // from StartOption.
    for (const auto& c : cases) {
        starter.StartOperation = c.operation;
        starter.Execute();
        // The reference is used up within the round, because the next request may move the
        // vector's elements.
        const TShellRequest& r = shell.requests.back();
        EXPECT_EQ(r.Verb, c.verb);
        EXPECT_EQ(r.File, c.file) << c.verb;
        EXPECT_EQ(r.Parameters, c.parameters) << c.verb;
        EXPECT_EQ(r.ShowCmd, c.show) << c.verb;
    }
    EXPECT_EQ(ShowStateOf(soSW_HIDE), 0);
    EXPECT_EQ(ShowStateOf(soSW_SHOWNORMAL), 1);
    EXPECT_EQ(ShowStateOf(soSW_RESTORE), 9);
}

TEST_F(StarterTest, MissingCommandFiresOnErrorThenOnAfterStartButNeverOnFinished) {
    TVeskStarter starter(nullptr);
    // No recorder is in place here, so the request takes the ordinary path and fails for real.
    starter.SetCommand("/nonexistent/program");
    std::vector<std::string> events;
    starter.OnError = [&](vcl::TObject* sender) {
        // OnError is called with a null sender, so a handler must not rely on it to find the
        // starter.
        events.push_back(sender == nullptr ? "error(nil)" : "error");
    };
    starter.OnAfterStart = [&](vcl::TObject*) { events.push_back("after"); };
    starter.OnFinished = [&](vcl::TObject*) { events.push_back("finished"); };
    starter.Execute();
    EXPECT_EQ(starter.LastError(), SE_ERR_FNF);
    EXPECT_FALSE(starter.Watching());
    // A failed start sets up no watch, so the time passed here must not bring an OnFinished.
    Advance(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"error(nil)", "after"}));

    // Printing a program that exists fails as well, but with the code for a missing association
    // and not for a missing file.
    starter.StartOperation = smPrint;
    starter.SetCommand("/bin/sh");
    starter.Execute();
    EXPECT_EQ(starter.LastError(), SE_ERR_NOASSOC);
}

TEST_F(StarterTest, WaitedScriptFiresOnFinishedAtTheNextWatchTick) {
    const os::testing::TempFolder folder;
    const std::string script = folder.Add("ends.sh", "#!/bin/sh\nexit 3\n");
    // The file needs its execute permission before it can be started as a program.
    chmod(script.c_str(), 0755);
    TVeskStarter starter(nullptr);
    starter.SetCommand(script);
    // Waiting blocks Execute until the script ends, yet OnFinished still comes from the watch.
    // That is why the count is 0 right after Execute and 1 after 500 ms.
    starter.Wait = true;
    int finished = 0;
    starter.OnFinished = [&](vcl::TObject*) { ++finished; };
    starter.Execute(); // returns once the script has ended
    EXPECT_TRUE(starter.Watching());
    EXPECT_EQ(finished, 0);
    Advance(500);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(starter.Watching());
    // Two more watch periods pass to show that the event is fired once and not at each tick.
    Advance(1000);
    EXPECT_EQ(finished, 1);
}

TEST_F(StarterTest, ASecondStartForgetsTheFirstProgram) {
    const os::testing::TempFolder folder;
    const std::string script = folder.Add("quick.sh", "#!/bin/sh\nexit 0\n");
    chmod(script.c_str(), 0755);
    TVeskStarter starter(nullptr);
    starter.SetCommand(script);
    // The watch then runs on the shared timer pool and not on a timer of the starter's own.
    starter.SetUseGlobalTimer(true);
    int finished = 0;
    starter.OnFinished = [&](vcl::TObject*) { ++finished; };
    starter.Wait = true;
    starter.Execute();
    starter.Execute(); // the first program's watch is dropped
    // The shared pool ticks every 50 ms; the watch item fires on every tenth tick.
    for (int i = 0; i < 30; ++i)
        Advance(50);
    // Thirty ticks of 50 ms are 1500 ms, or three firings of the watch item. A watch left over
    // from the first start would have had time to raise the count to 2.
    EXPECT_EQ(finished, 1);
}

TEST_F(StarterTest, ExploreOpensTheFolderThatHoldsTheFile) {
    ShellRecorder shell;
    TVeskStarter starter(nullptr);
    starter.StartOperation = smExplore;
    starter.SetCommand("/usr/share/doc/readme.txt");
    starter.Execute();
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].Verb, "explore");
    // The path is cut at its last forward slash, but the separator put at the end is a backslash.
    EXPECT_EQ(shell.requests[0].File, "/usr/share/doc\\");
    // No default folder was set, so the request carries an empty one and not the explored folder.
    EXPECT_EQ(shell.requests[0].Directory, "");
}

TEST_F(StarterTest, StartTimeStartsOnlyInItsSecond) {
    ShellRecorder shell;
    os::TDateTime clock = *os::EncodeDate(2030, 5, 1) + *os::EncodeTime(12, 0, 0);
    // The clock is captured by reference, so assigning to the variable moves the starter's time.
    // Advance drives only the timers.
    SetStarterClock([&] { return clock; });
    TVeskStarter starter(nullptr);
    starter.SetCommand("/bin/true");
    TVeskDateTime past;
    // The start time is one second before the clock. Two ticks go by without a request, so a
    // missed time is not caught up later.
    past.SetValue(*os::EncodeDate(2030, 5, 1) + *os::EncodeTime(11, 59, 59));
    starter.SetStartTime(&past);
    starter.SetAutoStart(true);
    Advance(1000);
    Advance(1000);
    EXPECT_TRUE(shell.requests.empty());

    TVeskDateTime soon;
    // One second is added as a fraction of a day, the unit these date values count in.
    soon.SetValue(clock + *os::EncodeTime(0, 0, 1));
    starter.SetStartTime(&soon);
    clock = soon.Value();
    Advance(1000);
    EXPECT_EQ(shell.requests.size(), 1u);
    // The clock still stands in the start second, so switching AutoStart off is what must keep the
    // next tick from starting the program again.
    starter.SetAutoStart(false);
    Advance(1000);
    EXPECT_EQ(shell.requests.size(), 1u);
    // The hook refers to a local variable, so it is removed before that variable goes out of
    // scope.
    SetStarterClock(nullptr);
}

} // namespace
