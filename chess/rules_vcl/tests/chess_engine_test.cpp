#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_host_fixture.h"
#include "os/log.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"
#include "rules/game_state.h"
#include "rules/move_request.h"
#include "rules/uci_text.h"
#include "rules_vcl/engine_log_window.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl_testing/message_pump.h"
#include "vcl/application.h"
#include "vcl/bitmap.h"
#include "vcl/held_input.h"
#include "vcl/sysutils.h"
#include "vcl_testing/message_wait.h"

namespace rules {
namespace {

namespace fs = std::filesystem;
using testing::EngineHostTest;
using testing::NoticeView;
using testing::PumpUntil;
using testing::UciScript;

TEST_F(EngineHostTest, ScanListsSubFoldersFirstAndProbingKeepsOneEngineOfEachName) {
    AddEngine("sub/alpha", UciScript("Alpha"));
    vcl::TBitmap logo;
    logo.SetSize(4, 4);
    logo.SaveToFile((program_ / "Engines/sub/logo.bmp").string());
    const fs::path sameFile = AddEngine("alpha", UciScript("Alpha Two"));
    AddEngine("beta", UciScript("Alpha"));
    const fs::path mute = AddEngine("mute", "hang\n");
    AddEngine("libhelper.so", "");
    // An executable file that is a shared object without an interpreter: a library.
    Elf64_Ehdr library{};
    std::copy_n(ELFMAG, SELFMAG, library.e_ident);
    library.e_ident[EI_CLASS] = ELFCLASS64;
    library.e_type = ET_DYN;
    const fs::path libraryPath = program_ / "Engines/plugin";
    std::ofstream(libraryPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(&library), sizeof library);
    fs::permissions(libraryPath, fs::perms::owner_all);
    std::ofstream((program_ / "Engines/readme.txt").string()) << "not a program";

    WaitInRealTime();
    ScanEngineFolder("engines");
    std::vector<std::string> names;
    for (const std::string& path : EngineCandidates)
        names.push_back(fs::relative(path, program_ / "Engines").string());
    EXPECT_EQ(names, (std::vector<std::string>{"sub/alpha", "alpha", "beta", "mute"}));

    // All at once: the mute engine's wait is the whole probe's.
    ProbeEngineCandidates();
    EXPECT_NE(Received(mute).find("uci"), std::string::npos);
    ASSERT_EQ(EngineTable.size(), 2u) << "the second Alpha is not listed";
    const TChessEngine& engine = *EngineTable[0];
    EXPECT_EQ(engine.EngineName, "Alpha");
    EXPECT_EQ(engine.Author, "A. Person");
    EXPECT_EQ(engine.ExeName, "alpha");
    EXPECT_EQ(engine.Index, 0);
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_NE(engine.Logo, nullptr);
    EXPECT_EQ(EngineTable[1]->EngineName, "Alpha Two") << "a program of a known file name in another folder";
    EXPECT_EQ(EngineTable[1]->Path(), sameFile.string());
    EXPECT_EQ(EngineTable[1]->Index, 1);
    EXPECT_TRUE(fs::exists(program_ / "Engines/-1.log"));

    // Probing again lists nobody twice.
    ScanEngineFolder("engines");
    ProbeEngineCandidates();
    EXPECT_EQ(EngineTable.size(), 2u);
}

// A candidate that answers "uci" only after the probe has waited 60 of its passes (three
// seconds: an engine that loads its tables first) is listed: the probe waits as long as a
// handshake does.
TEST_F(EngineHostTest, ACandidateSlowToAnswerUciIsListed) {
    const fs::path fifo = program_ / "answer-now";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    AddEngine("slow", "expect uci\nawait " + fifo.string() + "\nsend id name Slow\nsend uciok\n");
    // Frames pass at once until the 60th lets the engine answer; from then on they last until
    // the answer is in.
    class LateAnswerView : public testing::PumpingGameView {
    public:
        explicit LateAnswerView(fs::path Fifo) : fifo_(std::move(Fifo)) {}
        int32_t Frames = 0;
        void WaitRenderingUntil(int32_t, const std::function<bool()>& Done) override {
            if (++Frames < 60) {
                vcl::Application->ProcessMessages();
                return;
            }
            if (Frames == 60) {
                ASSERT_TRUE(testing::ReleaseAwait(fifo_));
            }
            EXPECT_TRUE(PumpUntil(Done));
        }

    private:
        fs::path fifo_;
    } view(fifo);
    SetGameView(&view);

    ScanEngineFolder("Engines");
    ProbeEngineCandidates();
    ASSERT_EQ(EngineTable.size(), 1u);
    EXPECT_EQ(EngineTable[0]->EngineName, "Slow");
    EXPECT_GE(view.Frames, 60);
}

// The children of this process that have ended and not been waited for.
int Zombies() {
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        std::istringstream rest(text.substr(text.rfind(')') + 1));
        char state = 0;
        int parent = 0;
        if (rest >> state >> parent && parent == getpid() && state == 'Z')
            ++zombies;
    }
    return zombies;
}

// The first program of a file name does not answer: the one of the same name in another
// folder is probed on its own. No probed program is left a zombie, answered or not.
TEST_F(EngineHostTest, AProgramOfTheSameNameInAnotherFolderIsProbedAndNoneIsLeftAZombie) {
    AddEngine("first/gamma", "exit 1\n");
    AddEngine("second/gamma", "hang\n");
    const fs::path answering = AddEngine("gamma", UciScript("Gamma"));
    AddEngine("delta", UciScript("Delta"));
    WaitInRealTime();
    ScanEngineFolder("Engines");
    ProbeEngineCandidates();
    std::vector<std::string> listed;
    for (const auto& engine : EngineTable)
        listed.push_back(engine->Path());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{(program_ / "Engines/delta").string(), answering.string()}));
    EXPECT_TRUE(PumpUntil([] { return Zombies() == 0; })) << Zombies() << " zombies";
}

// The engines of the user's data folder are found beside those of the program folder,
// whether that can be written or not. (A program folder that is not there stands for one
// that cannot be written to, even by a privileged user.)
class EnginesOfTheDataFolderTest : public EngineHostTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EnginesOfTheDataFolderTest, AreFoundToo) {
    const bool programFolderWritable = GetParam();
    os::testing::TempFolder home;
    const fs::path beta = fs::path(home.Path()) / "Brastel" / "Engines" / "beta";
    fs::create_directories(beta.parent_path());
    fs::copy_file(SCRIPTED_ENGINE, beta);
    std::ofstream(beta.string() + ".script") << UciScript("Beta");
    AddEngine("alpha", UciScript("Alpha"));
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    if (!programFolderWritable)
        os::SetProgramFolder((program_ / "gone").string());
    WaitInRealTime();

    ScanEngineFolders();
    ProbeEngineCandidates();
    unsetenv("XDG_DATA_HOME");
    std::vector<std::string> names;
    for (const auto& engine : EngineTable)
        names.push_back(engine->EngineName);
    const std::vector<std::string> expected =
        programFolderWritable ? std::vector<std::string>{"Alpha", "Beta"} : std::vector<std::string>{"Beta"};
    EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(ProgramFolder, EnginesOfTheDataFolderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Writable" : "NotWritable"; });

// The same engine in both engines folders is listed once, from the program folder, and the
// log says which program stands for the other.
TEST_F(EngineHostTest, TheSameEngineInBothFoldersIsListedOnceFromTheProgramFolder) {
    os::testing::TempFolder home;
    const fs::path copy = fs::path(home.Path()) / "Brastel" / "Engines" / "alpha";
    fs::create_directories(copy.parent_path());
    fs::copy_file(SCRIPTED_ENGINE, copy);
    std::ofstream(copy.string() + ".script") << UciScript("Alpha");
    const fs::path original = AddEngine("alpha", UciScript("Alpha"));
    std::vector<std::string> logged;
    os::SetLogSink([&](std::string_view line) { logged.emplace_back(line); });
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    WaitInRealTime();

    ScanEngineFolders();
    ProbeEngineCandidates();
    unsetenv("XDG_DATA_HOME");
    os::SetLogSink(nullptr);
    ASSERT_EQ(EngineTable.size(), 1u);
    EXPECT_EQ(EngineTable[0]->Path(), original.string());
    EXPECT_EQ(logged, (std::vector<std::string>{"Chess engine " + copy.string() +
                                                " not listed: its name \"Alpha\" is listed already, for " +
                                                original.string()}));
}

TEST_F(EngineHostTest, PlaysAGameLineByLine) {
    const fs::path path = AddEngine("alpha", UciScript("Alpha") + "expect go\nsend info depth 1 score cp 10\n"
                                                                  "part bestmove e7\nsend e8q ponder a1a2\n"
                                                                  "expect go\nsend bestmove e2e4\n");
    TChessEngine& engine = Register(path);
    EXPECT_EQ(engine.Logo, nullptr) << "directly in Engines without a matching picture";
    std::vector<std::string> offered;
    engine.OnBestMove = [&](const std::string& Move) {
        offered.push_back(Move);
        return true;
    };

    ASSERT_EQ(EnsureEngineRunning(0), 0);
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_TRUE(fs::exists(program_ / "Engines/0.log"));
    engine.SendPositionFen(" 8/4P3/8/8/8/8/8/k6K w - - 0 1 ");
    engine.Go();
    EXPECT_EQ(engine.State, EngineThinking);
    EXPECT_TRUE(engine.Timer->Enabled()) << "the silence time-out runs";
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }));
    EXPECT_EQ(offered, (std::vector<std::string>{"e7e8q"}));
    EXPECT_EQ(engine.State, EngineIdle);
    EXPECT_FALSE(engine.Timer->Enabled());
    EXPECT_TRUE(LogHas("Alpha: info depth 1 score cp 10"));
    EXPECT_TRUE(LogHas("Alpha: bestmove e7e8q ponder a1a2"));

    engine.Go();
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }));
    EXPECT_EQ(offered, (std::vector<std::string>{"e7e8q", "e2e4"}));
    EXPECT_EQ(engine.BestMove, "e2e4");

    EngineHostNeighbour().NewGame(0);
    engine.SendPositionMoves(" e2e4 e7e5 ");
    EXPECT_EQ(engine.Moves, "e2e4 e7e5");
    ASSERT_TRUE(PumpUntil([&] { return Received(path).find("e7e5") != std::string::npos; }));
    // Plain line feeds: some engines ignore a command that ends in CR LF.
    EXPECT_EQ(Received(path), "uci\nisready\nposition startpos\n"
                              "position fen 8/4P3/8/8/8/8/8/k6K w - - 0 1\nisready\ngo depth 3\n"
                              "go depth 3\nisready\nposition startpos\n"
                              "position startpos moves e2e4 e7e5\n");

    EngineHostNeighbour().ClearLog();
    EXPECT_TRUE(LogLines().empty());
}

// A thinking engine that misbehaves gives up its turn at once, with a text that names it and
// says what happened; the log window shows what it said.
struct GiveUpCase {
    const char* name;
    std::string afterGo;
    std::string report;
    std::string logged;
};

class EngineGiveUpTest : public EngineHostTest, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(EngineGiveUpTest, TheTurnEndsWithTheReason) {
    TChessEngine& engine =
        Register(AddEngine("alpha", UciScript("Alpha") + "expect go\n" + GetParam().afterGo));
    engine.OnBestMove = [](const std::string& Move) { return Move == "e2e4"; };
    std::vector<std::pair<uint8_t, std::string>> reports;
    engine.OnNoResponse = [&](uint8_t StopState, const std::string& Text) {
        reports.emplace_back(StopState, Text);
    };
    ASSERT_EQ(EnsureEngineRunning(0), 0);
    engine.Go();
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, (std::vector<std::pair<uint8_t, std::string>>{{EngineStopSent, GetParam().report}}));
    EXPECT_FALSE(engine.Thinking);
    EXPECT_EQ(engine.State, EngineIdle);
    EXPECT_FALSE(engine.Timer->Enabled());
    EXPECT_TRUE(LogHas(GetParam().logged));
    EXPECT_TRUE(LogHas(GetParam().report));
}

const GiveUpCase giveUpCases[] = {
    {"IllegalMove", "send bestmove e2e5\n", "Alpha played an illegal move: e2e5", "Alpha: bestmove e2e5"},
    {"Junk", "send bestmove zz\n", "Alpha played an illegal move: zz", "Alpha: bestmove zz"},
    {"LongJunk", "send bestmove " + std::string(100, 'z') + "\n",
     "Alpha played an illegal move: " + std::string(20, 'z') + "… (80 more bytes)",
     "Alpha: bestmove " + std::string(100, 'z')},
    {"NoMoveInAPositionWithMoves", "send bestmove (none)\n", "Alpha played an illegal move: (none)",
     "Alpha: bestmove (none)"},
    {"Dies", "send info depth 1\nexit 3\n", "Alpha stopped",
     "Alpha: the program ended by itself (exit code 3)"},
};

INSTANTIATE_TEST_SUITE_P(Faults, EngineGiveUpTest, ::testing::ValuesIn(giveUpCases),
                         [](const auto& info) { return info.param.name; });

// What the engine received since its last "go".
std::string SinceGo(const std::string& Received) {
    const size_t go = Received.rfind("go depth");
    return go == std::string::npos ? "" : Received.substr(go);
}

// A thinking engine silent for ThinkSilenceMs, counted from its last line, is asked "isready".
// One that answers keeps its turn, and is asked again after the next silence.
TEST_F(EngineHostTest, ASilentEngineThatAnswersIsReadyKeepsItsTurn) {
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    std::vector<std::string> played;
    TChessEngine& engine = StartAccepting(
        UciScript("Alpha") +
            "expect go\nsend info depth 1\nexpect isready\nexpect isready\nsend bestmove e2e4\n",
        played);
    const fs::path path = engine.Path();
    std::vector<std::string> reports;
    engine.OnNoResponse = [&](uint8_t, const std::string& Text) { reports.push_back(Text); };
    engine.Go();
    ASSERT_TRUE(LogHas("Alpha: info depth 1"));
    ticks += ThinkSilenceMs - 1;
    vcl::testing::ProcessMessages();
    EXPECT_EQ(SinceGo(Received(path)), "go depth 3\n");

    ticks += 1;
    ASSERT_TRUE(PumpUntil([&] { return SinceGo(Received(path)) == "go depth 3\nisready\n"; }));
    ASSERT_TRUE(LogHas("Alpha: readyok"));
    // The answer's wait is over, yet the new silence is not.
    ticks += ReadyAnswerMs;
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(engine.Thinking);

    ticks += ThinkSilenceMs - ReadyAnswerMs;
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }));
    EXPECT_EQ(SinceGo(Received(path)), "go depth 3\nisready\nisready\n");
    EXPECT_EQ(played, (std::vector<std::string>{"e2e4"}));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(engine.Timer->Enabled());
}

// An engine may end its search before it reads "isready": its best move is its answer.
TEST_F(EngineHostTest, ASilentEngineMayAnswerIsReadyWithItsBestMove) {
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    std::vector<std::string> played;
    TChessEngine& engine = StartAccepting("expect uci\nsend id name Alpha\nsend uciok\nexpect isready\n"
                                          "send readyok\nexpect go\nexpect isready\nsend bestmove e2e4\n",
                                          played);
    std::vector<std::string> reports;
    engine.OnNoResponse = [&](uint8_t, const std::string& Text) { reports.push_back(Text); };
    engine.Go();
    ticks += ThinkSilenceMs;
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }));
    EXPECT_EQ(played, (std::vector<std::string>{"e2e4"}));
    EXPECT_EQ(engine.State, EngineIdle);
    EXPECT_FALSE(engine.Timer->Enabled());
    ticks += ReadyAnswerMs;
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(reports.empty());
}

// A best move that comes while the program waits (a piece on its way) is played once the wait
// has ended, and the engine's silence meanwhile costs it nothing: it has answered. A search
// abandoned meanwhile drops it.
class HeldBestMoveTest : public EngineHostTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HeldBestMoveTest, ABestMoveThatComesInsideAWaitIsPlayedOnceTheWaitHasEnded) {
    const bool abandoned = GetParam();
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    std::vector<std::string> played;
    // Silent after its best move, unless it answers the abandoning "isready".
    const std::string answers = abandoned ? "answer isready readyok\n" : "";
    TChessEngine& engine =
        StartAccepting(answers + "expect uci\nsend id name Alpha\nsend uciok\nexpect isready\n"
                                 "send readyok\nexpect go\nsend bestmove e2e4\n",
                       played);
    std::vector<std::string> reports;
    engine.OnNoResponse = [&](uint8_t, const std::string& Text) { reports.push_back(Text); };
    {
        const vcl::THeldInput wait;
        engine.Go();
        ASSERT_TRUE(PumpUntil([&] { return vcl::CallHeld(&engine); }));
        EXPECT_TRUE(played.empty()) << "nothing is played inside the wait";
        // A silence, the "isready" it would bring and the wait for its answer all run out.
        for (const uint32_t step : {ThinkSilenceMs, ReadyAnswerMs, NoResponseMs}) {
            ticks += step;
            vcl::testing::ProcessMessages();
        }
        EXPECT_TRUE(engine.Thinking);
        if (abandoned)
            engine.AbandonSearch();
    }
    vcl::testing::ProcessMessages();
    EXPECT_EQ(played, abandoned ? std::vector<std::string>{} : std::vector<std::string>{"e2e4"});
    EXPECT_FALSE(engine.Thinking);
    EXPECT_TRUE(reports.empty()) << "the silence inside the wait gave no turn up";
}

INSTANTIATE_TEST_SUITE_P(PlayedOrAbandoned, HeldBestMoveTest, ::testing::Bool());

// One that does not answer "isready" within ReadyAnswerMs gives up its turn.
TEST_F(EngineHostTest, ASilentEngineThatDoesNotAnswerIsReadyGivesUpItsTurn) {
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    std::vector<std::string> played;
    TChessEngine& engine = StartAccepting(UciScript("Alpha") + "expect go\nhang\n", played);
    const fs::path path = engine.Path();
    std::vector<std::pair<uint8_t, std::string>> reports;
    engine.OnNoResponse = [&](uint8_t StopState, const std::string& Text) {
        reports.emplace_back(StopState, Text);
    };
    engine.Go();
    ticks += ThinkSilenceMs;
    ASSERT_TRUE(PumpUntil([&] { return SinceGo(Received(path)) == "go depth 3\nisready\n"; }));
    ticks += ReadyAnswerMs - 1;
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(engine.Thinking);

    ticks += 1;
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports,
              (std::vector<std::pair<uint8_t, std::string>>{{EngineStopSent, "Alpha did not answer"}}));
    EXPECT_FALSE(engine.Thinking);
    EXPECT_EQ(engine.State, EngineIdle);
    EXPECT_FALSE(engine.Timer->Enabled());
    EXPECT_TRUE(LogHas("Alpha: no answer to \"isready\" after 30 s of silence while thinking"));
    EXPECT_TRUE(played.empty());
}

// "stop" during a silence: the shorter no-response wait runs out, with no "isready" asked.
TEST_F(EngineHostTest, ASilentEngineThatIgnoresStopDidNotAnswer) {
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    const fs::path path =
        AddEngine("alpha", UciScript("Alpha") + "expect go\nexpect stop\nsend info depth 2\nhang\n");
    TChessEngine& engine = Register(path);
    std::vector<std::string> reports;
    engine.OnNoResponse = [&](uint8_t, const std::string& Text) { reports.push_back(Text); };
    ASSERT_EQ(EnsureEngineRunning(0), 0);
    engine.Go();
    ticks += ThinkSilenceMs - 1;
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(engine.Thinking);
    // "stop" gets only an info line: the shorter no-response wait still runs out.
    engine.StopThinking();
    ASSERT_TRUE(LogHas("Alpha: info depth 2"));
    ticks += NoResponseMs;
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, (std::vector<std::string>{"Alpha did not answer"}));
    EXPECT_FALSE(engine.Thinking);
    EXPECT_EQ(SinceGo(Received(path)), "go depth 3\nstop\n");
}

// An engine slow to answer "uci" or its first "isready" (as one that loads its tables on it):
// the wait says what it waits for from its second on and is the only one of its step, the
// caller goes on with the engine running and every command sent, and the engine, which
// answers later, plays its move in the same program. Its next prompt wait shows nothing.
struct SlowAnswerCase {
    const char* name;
    const char* script;   // of the program started after the probe; it answers once "position fen" comes
    uint8_t slowState;    // the engine's State while its answer is late
    int32_t promptFrames; // of the waits before, each answered within its first frame
    const char* notice;
    const char* command;
};

class SlowAnswerTest : public EngineHostTest, public ::testing::WithParamInterface<SlowAnswerCase> {};

TEST_P(SlowAnswerTest, TheCallerGoesOnAndTheEnginePlays) {
    NoticeView view;
    SetGameView(&view);
    const fs::path path = AddEngine("alpha", UciScript("Alpha"));
    std::vector<std::string> played;
    TChessEngine& engine = RegisterAccepting(path, played);
    std::ofstream(path.string() + ".script", std::ios::trunc)
        << GetParam().script << "answer isready readyok\nexpect go\nsend bestmove e2e4\n";

    view.Silent = [&engine] { return engine.State == GetParam().slowState; };
    view.Frames = 0;
    ASSERT_EQ(EnsureEngineRunning(0), 0); // its handshake, then its new game
    const int32_t before = GetParam().promptFrames;
    EXPECT_EQ(view.Notices,
              (std::vector<std::string>{std::to_string(before + 20) + ": Waiting for the engine Alpha " +
                                            GetParam().notice,
                                        std::to_string(before + 101) + ": end"}));
    EXPECT_EQ(view.Frames, before + 101) << "one wait of 5 s";
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_TRUE(engine.Valid);
    EXPECT_TRUE(LogHas(std::string("Alpha: no answer to \"") + GetParam().command +
                       "\" within 5 s; the game goes on without waiting for it"));

    view.Silent = nullptr;
    view.Notices.clear();
    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    EngineHostNeighbour().StartThinking(0, fen);
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }));
    EXPECT_EQ(played, (std::vector<std::string>{"e2e4"}));
    EXPECT_EQ(Received(path),
              "uci\nisready\nposition startpos\nposition fen " + fen + "\nisready\ngo depth 3\n")
        << "one program, sent every command";
    EXPECT_TRUE(view.Notices.empty()) << view.Notices.front();
}

const SlowAnswerCase slowAnswers[] = {
    {"FirstIsReady",
     "expect uci\nsend id name Alpha\nsend uciok\nexpect isready\nexpect position fen\nsend readyok\n",
     EngineAwaitingReadyOk, 1, "to answer", "isready"},
    // Its new game's "isready" is sent and not waited for.
    {"Uci", "expect uci\nexpect position fen\nsend id name Alpha\nsend uciok\nsend readyok\n",
     EngineAwaitingUciOk, 0, "to start", "uci"},
};

INSTANTIATE_TEST_SUITE_P(Waits, SlowAnswerTest, ::testing::ValuesIn(slowAnswers),
                         [](const auto& info) { return info.param.name; });

TEST_F(EngineHostTest, AnEngineThatCrashesIsReportedAndStartedAgain) {
    TChessEngine& engine = Register(AddEngine("alpha", UciScript("Alpha") + "expect go\nexit 3\n"));
    std::vector<std::pair<uint8_t, std::string>> reports;
    engine.OnNoResponse = [&](uint8_t StopState, const std::string& Text) {
        reports.emplace_back(StopState, Text);
    };
    ASSERT_EQ(EnsureEngineRunning(0), 0);
    engine.Go();
    ASSERT_TRUE(LogHas("Alpha: the program ended by itself (exit code 3)"));
    EXPECT_FALSE(engine.IsRunning());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(EngineStopSent, std::string("Alpha stopped")));
    EXPECT_FALSE(engine.Thinking);
    EXPECT_EQ(EnsureEngineRunning(0), 0);
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(engine.State, EngineIdle);
}

TEST_F(EngineHostTest, AnEngineWhoseProgramIsGoneRaisesWhenAskedToThink) {
    const fs::path path = AddEngine("alpha", UciScript("Alpha"));
    Register(path);
    fs::remove(path);
    const std::string fen = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    EXPECT_THROW(EngineHostNeighbour().StartThinking(0, fen), std::exception);
    EXPECT_THROW(EngineHostNeighbour().StartThinking(1, fen), std::out_of_range);
}

TEST_F(EngineHostTest, ACommandThatDoesNotFitTheQueueIsLogged) {
    std::vector<std::string> logged;
    os::SetLogSink([&](std::string_view line) { logged.emplace_back(line); });
    TChessEngine& engine = Register(AddEngine("alpha", UciScript("Alpha")));
    ASSERT_EQ(EnsureEngineRunning(0), 0);
    std::string moves;
    while (moves.size() < 1100)
        moves += "e2e4 e7e5 ";
    engine.SendPositionMoves(moves);
    os::SetLogSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("Chess engine alpha: the command \"position startpos moves e2e4", 0), 0u)
        << logged[0];
    EXPECT_NE(logged[0].find("was not sent"), std::string::npos);
    EXPECT_TRUE(LogHas("Alpha: " + logged[0].substr(std::string("Chess engine alpha: ").size())));
}

// An engine that writes 8 MiB without a line end: the line is cut at the limit, the engine
// is reported, and what follows the line still counts. (The line end is the last thing the
// engine writes before it waits, so the runner's buffer cannot drop it.)
TEST_F(EngineHostTest, AnEndlessLineIsCutAndReported) {
    std::vector<std::string> played;
    TChessEngine& engine =
        StartAccepting(UciScript("Alpha") + "expect go\nendless " + std::to_string(8 << 20) +
                           "\nsend\nexpect stop\nsend bestmove e2e4\n",
                       played);
    engine.Go();
    ASSERT_TRUE(LogHas("Alpha: sent a line longer than 65536 bytes; it was cut"));
    engine.StopThinking();
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }));
    EXPECT_EQ(played, (std::vector<std::string>{"e2e4"}));
    for (const std::string& line : LogLines())
        EXPECT_LE(line.size(), ConsoleLineLimit + std::string("Alpha: ").size());
}

// A thinking engine that floods the log window gets a hundred lines a second there, each
// cut, and its best move still counts. (The clock of the timers stands still: the flood
// may take longer than the wait after "stop" on a slow machine.)
TEST_F(EngineHostTest, AFloodOfLinesIsLimitedInTheLogWindow) {
    vcl::SetTickCountSource([] { return 1000u; });
    std::vector<std::string> played;
    TChessEngine& engine =
        StartAccepting(UciScript("Alpha") + "expect go\nsend info string " + std::string(3000, 'i') +
                           "\nflood 50000 info depth 1\nexpect stop\nsend bestmove e2e4\n",
                       played);
    engine.Go();
    engine.StopThinking(); // read by the engine after its flood
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }, 60000));
    EXPECT_EQ(played, (std::vector<std::string>{"e2e4"}));
    const std::vector<std::string> lines = LogLines();
    EXPECT_LT(lines.size(), 5000u);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Alpha: info string " + std::string(1024 - 19, 'i') + "… (1,995 more bytes)");
}

TEST_F(EngineHostTest, StopAndStartAtOnceRunsAFreshProcess) {
    TChessEngine& engine = Register(AddEngine("alpha", UciScript("Alpha")));
    ASSERT_EQ(EnsureEngineRunning(0), 0);
    StopEngineProcess(0);
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(EnsureEngineRunning(0), 0);
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_TRUE(engine.Valid);
    EXPECT_EQ(engine.State, EngineIdle) << "the new process answered the handshake and isready";
}

TEST_F(EngineHostTest, IndexesOutsideTheTableDoNothing) {
    EXPECT_EQ(EnsureEngineRunning(-1), -1);
    EXPECT_EQ(EnsureEngineRunning(0), -1);
    StopEngineProcess(3);
    ProbeEngineCandidates();
    EngineHostNeighbour().NewGame(2);
    EXPECT_TRUE(EngineTable.empty());
}

// The no-response timer fires 5000 ms after StopThinking; StopState tells whether the
// engine has answered since "stop".
TEST_F(EngineHostTest, NoResponseIsReportedWithTheStopState) {
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    TChessEngine& engine = Register(AddEngine("alpha", UciScript("Alpha") + "expect go\nhang\n"));
    std::vector<std::pair<uint8_t, std::string>> reports;
    engine.OnNoResponse = [&](uint8_t StopState, const std::string& Text) {
        reports.emplace_back(StopState, Text);
    };
    ASSERT_EQ(EnsureEngineRunning(0), 0);

    engine.StopThinking();
    ticks += 5000;
    ASSERT_TRUE(PumpUntil([&] { return reports.size() == 1; }));
    EXPECT_EQ(reports[0], std::make_pair(uint8_t{0}, std::string("[Chess Engine]: No response")));
    EXPECT_FALSE(engine.Timer->Enabled());

    engine.Go();
    engine.StopThinking();
    EXPECT_EQ(engine.StopState, EngineStopSent);
    ticks += 4999;
    vcl::testing::ProcessMessages(); // the timers due by now
    EXPECT_EQ(reports.size(), 1u);
    ticks += 1;
    ASSERT_TRUE(PumpUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports[1], std::make_pair(EngineStopSent, std::string("Alpha did not answer")));
}

// Under the debug switch every line is logged, and an engine whose file name has a dot
// also writes "<name up to the dot>.log" beside itself.
TEST_F(EngineHostTest, TheDebugSwitchLogsEveryLine) {
    class DebugShell : public IShell {
    public:
        bool DebugSwitch() override { return true; }
    } shell;
    SetShell(&shell);
    const fs::path path = AddEngine("alpha.bin", UciScript("Alpha"));
    Register(path);
    SetShell(nullptr);
    EXPECT_TRUE(LogHas("uciok"));
    std::ifstream file((program_ / "Engines/alpha.log").string());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find(": id name Alpha\r\n"), std::string::npos) << text.str();
}

// Real engines: the project's own and one from Debian.
class RealEngineTest : public EngineHostTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealEngineTest, AnswersTheHandshakeAndFindsAMove) {
    ASSERT_TRUE(fs::exists(GetParam())) << GetParam() << " is missing: run scripts/install-deps.sh";
    WaitInRealTime();
    TChessEngine engine(GetParam());
    ASSERT_TRUE(engine.Valid);
    EXPECT_FALSE(engine.EngineName.empty());
    std::string move;
    engine.OnBestMove = [&](const std::string& Move) {
        move = Move;
        return true;
    };
    engine.NewGame();
    SetSearchDepth(2);
    engine.SendPositionFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    engine.Go();
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }, 30000));
    ASSERT_GE(move.size(), 4u) << move;
    const int32_t from = SquareNameToIndex(move.substr(0, 2));
    EXPECT_GE(from, 48) << "a black piece on rank 7 or 8 moves: " << move;
    EXPECT_GE(SquareNameToIndex(move.substr(2, 2)), 0) << move;
}

INSTANTIATE_TEST_SUITE_P(Engines, RealEngineTest, ::testing::Values(QUENDEL_VARLO, "/usr/games/stockfish"),
                         [](const auto& info) { return info.index == 0 ? "QuendelVarlo" : "Debian"; });

} // namespace
} // namespace rules
