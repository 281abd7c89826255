// A search abandoned when the game is replaced still owes its best move: the engine host drops
// that one whenever it comes, and ends a program that does not send it within the no-response
// step. The engines' timers run on a fake clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine_host_fixture.h"
#include "rules_vcl/chess_engine.h"
#include "rules_vcl/engine_table.h"
#include "vcl/held_input.h"
#include "vcl/sysutils.h"
#include "vcl_testing/control_fixtures.h"
#include "vcl_testing/message_wait.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace rules::testing {
namespace {

namespace fs = std::filesystem;

// New game while the engine answers nothing, "stop" nor "isready": the quiet point waits for it
// once and the new game does not wait again. "stop" armed the no-response step: when it runs
// out, the program is ended, and when a new search is asked of the engine first, a fresh program
// takes it at once; either way no turn is given up (the owner hears nothing) and the next turn
// plays. An engine whose best move comes late calls that off and keeps its program, and its
// stopped search's best move is not taken for the next one's.
enum class AfterTheWait { TimerRunsOut, NextSearch, LateAnswer };

struct IgnoredStopCase {
    const char* name;
    AfterTheWait after;
    const char* script;   // after "stop"
    bool keepsItsProgram; // the one that ignored "stop" runs on
};

class IgnoredStopTest : public EngineHostTest, public ::testing::WithParamInterface<IgnoredStopCase> {};

TEST_P(IgnoredStopTest, NewGameWaitsOnceAndTheNoResponseStepEndsTheEngine) {
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    NoticeView view;
    SetGameView(&view);
    const fs::path path = AddEngine("alpha", UciScript("Alpha"));
    std::vector<std::string> played;
    TChessEngine& engine = RegisterAccepting(path, played);
    // As the main window does.
    std::vector<std::pair<uint8_t, std::string>> reports;
    engine.OnNoResponse = [&](uint8_t StopState, const std::string& Text) {
        reports.emplace_back(StopState, Text);
        if (StopState == EngineStopSent)
            StopEngineProcess(engine.Index);
    };
    const auto answeringScript = [&path] {
        std::ofstream(path.string() + ".script", std::ios::trunc)
            << UciScript("Alpha") << "expect go\nsend bestmove e2e4\n";
    };
    std::ofstream(path.string() + ".script", std::ios::trunc)
        << "expect uci\nsend id name Alpha\nsend uciok\nexpect isready\nsend readyok\nexpect go\nexpect "
           "stop\n"
        << GetParam().script;
    ASSERT_EQ(EnsureEngineRunning(0), 0);
    engine.Go();

    view.Silent = [] { return true; };
    view.Frames = 0;
    engine.AbandonSearch(); // the quiet point
    EngineHostNeighbour().NewGame(0);
    EXPECT_EQ(view.Notices,
              (std::vector<std::string>{"20: Waiting for the engine Alpha to stop", "101: end"}));
    EXPECT_EQ(view.Frames, 101) << "one wait of 5 s, not two";
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_TRUE(
        LogHas("Alpha: no answer to \"isready\" within 5 s; the game goes on without waiting for it"));

    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    view.Silent = nullptr;
    // The program that was told "stop" has it among what it received; a fresh one has not.
    const auto stopReceiverRuns = [&] {
        return engine.IsRunning() && Received(path).find("stop") != std::string::npos;
    };
    switch (GetParam().after) {
    case AfterTheWait::TimerRunsOut:
        ticks += NoResponseMs - 1;
        vcl::testing::ProcessMessages();
        EXPECT_TRUE(engine.IsRunning());
        ticks += 1;
        ASSERT_TRUE(PumpUntil([&] { return !engine.IsRunning(); }));
        EXPECT_TRUE(LogHas("Alpha: no answer to \"stop\" within 5 s; its program is ended and starts afresh "
                           "when next needed"));
        break;
    case AfterTheWait::NextSearch:
        answeringScript();
        EngineHostNeighbour().StartThinking(0, fen);
        EXPECT_TRUE(engine.Thinking) << "a fresh program takes the search";
        break;
    case AfterTheWait::LateAnswer:
        ASSERT_TRUE(PumpUntil([&] { return !engine.Waiting; }));
        ticks += NoResponseMs;
        vcl::testing::ProcessMessages();
        break;
    }
    EXPECT_TRUE(reports.empty()) << "no turn was given up: " << reports.front().second;
    EXPECT_EQ(stopReceiverRuns(), GetParam().keepsItsProgram);

    if (!engine.Thinking) {
        answeringScript();
        EngineHostNeighbour().StartThinking(0, fen);
    }
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }));
    EXPECT_EQ(played, (std::vector<std::string>{"e2e4"}));
}

const IgnoredStopCase ignoredStops[] = {
    {"TimerRunsOut", AfterTheWait::TimerRunsOut, "hang\n", false},
    {"NextSearch", AfterTheWait::NextSearch, "hang\n", false},
    // It reads the new game's "position" before it answers what came before.
    {"LateAnswer", AfterTheWait::LateAnswer,
     "expect position\nsend bestmove e7e5\nsend readyok\nsend readyok\nanswer isready readyok\nexpect "
     "go\nsend bestmove e2e4\n",
     true},
};

INSTANTIATE_TEST_SUITE_P(Engines, IgnoredStopTest, ::testing::ValuesIn(ignoredStops),
                         [](const auto& info) { return info.param.name; });

// Black's engine answers "isready" at once, also while a search of its own hangs or its best
// move comes late, and then answers the new game's search: 1.e4 is abandoned by New game (once
// or twice), and White's 1.d4 is asked of it at once. The abandoned search's best move is
// never played; the engine's answer to 1.d4 is, from the same program when the stopped
// search's best move came within the no-response step, else from a fresh one that takes over
// the search when the step runs out. No turn is given up and the players stay as chosen.
enum class LateBestMove { Never, BeforeTheNewSearch, AfterTheNewSearch };

struct OwedBestMoveCase {
    const char* name;
    LateBestMove comes; // the stopped search's, 3.5 s after its "stop"
    const char* script; // after the first "stop"; "await" stands for the 3.5 s
    int newGames;
    bool stepInsideAWait = false; // a piece walks, say, when the step runs out
};

class OwedBestMoveTest : public EngineHostTest, public ::testing::WithParamInterface<OwedBestMoveCase> {};

TEST_P(OwedBestMoveTest, TheAbandonedSearchsBestMoveIsNeverPlayed) {
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    const fs::path fifo = program_ / "late";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string script = GetParam().script;
    if (const size_t await = script.find("await"); await != std::string::npos)
        script.insert(await + 5, " " + fifo.string());
    const fs::path path = AddEngine("alpha", UciScript("Alpha") + "expect go\nexpect stop\n" + script);
    std::vector<std::string> played;
    TChessEngine& engine = RegisterAccepting(path, played);
    std::vector<std::string> reports;
    engine.OnNoResponse = [&](uint8_t, const std::string& Text) { reports.push_back(Text); };
    const std::string afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    const std::string afterD4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1";
    EngineHostNeighbour().StartThinking(0, afterE4);
    const auto lateMoveComes = [&] {
        ticks += 3500;
        ASSERT_TRUE(ReleaseAwait(fifo));
        ASSERT_TRUE(LogHas("Alpha: the stopped search's bestmove e7e5 is dropped"));
    };
    for (int game = 0; game < GetParam().newGames; ++game) {
        engine.AbandonSearch();
        EngineHostNeighbour().NewGame(0);
        if (GetParam().comes == LateBestMove::BeforeTheNewSearch)
            lateMoveComes();
        EngineHostNeighbour().StartThinking(0, afterD4);
        ASSERT_TRUE(engine.Thinking) << "the same program takes the search";
    }
    const auto sameProgram = [&] { return Received(path).find("stop") != std::string::npos; };
    EXPECT_TRUE(sameProgram());

    switch (GetParam().comes) {
    case LateBestMove::Never:
        // A fresh program of the engine answers.
        std::ofstream(path.string() + ".script", std::ios::trunc)
            << UciScript("Alpha") << "expect go\nsend bestmove d7d5\n";
        ticks += NoResponseMs - 1;
        vcl::testing::ProcessMessages();
        EXPECT_TRUE(sameProgram());
        {
            std::optional<vcl::THeldInput> wait;
            if (GetParam().stepInsideAWait)
                wait.emplace();
            ticks += 1;
            ASSERT_TRUE(LogHas("Alpha: no answer to \"stop\" within 5 s; its program is ended and starts "
                               "afresh when next needed"));
            EXPECT_EQ(engine.IsRunning(), !GetParam().stepInsideAWait)
                << "the fresh program starts once no wait is left";
        }
        break;
    case LateBestMove::AfterTheNewSearch:
        lateMoveComes();
        break;
    case LateBestMove::BeforeTheNewSearch:
        break;
    }
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }));
    EXPECT_EQ(played, (std::vector<std::string>{"d7d5"}));
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(sameProgram(), GetParam().comes != LateBestMove::Never);
    if (GetParam().comes == LateBestMove::Never) {
        EXPECT_EQ(Received(path),
                  "uci\nisready\nposition startpos\nposition fen " + afterD4 + "\ngo depth 3\n")
            << "the fresh program is given the search";
    }
    // The step has been called off or has run out: nothing more happens.
    ticks += NoResponseMs;
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(engine.State, EngineIdle);
}

const OwedBestMoveCase owedBestMoves[] = {
    // Its search hangs: it never sends a best move, but reads and answers its commands.
    {"HangingSearch", LateBestMove::Never, "", 2},
    {"HangingSearchStepInsideAWait", LateBestMove::Never, "", 1, true},
    {"LateBestMoveBeforeTheNewSearch", LateBestMove::BeforeTheNewSearch,
     "expect position\nawait\nsend bestmove e7e5\nexpect go\nsend bestmove d7d5\n", 1},
    {"LateBestMoveAfterTheNewSearch", LateBestMove::AfterTheNewSearch,
     "expect go\nawait\nsend bestmove e7e5\nsend bestmove d7d5\n", 1},
};

INSTANTIATE_TEST_SUITE_P(Engines, OwedBestMoveTest, ::testing::ValuesIn(owedBestMoves),
                         [](const auto& info) { return info.param.name; });

// New game twice, three seconds apart: each abandoned search owes its best move, and each
// "stop" has its full no-response step from the moment it was sent, whatever is left of the
// first one's. The first search's best move comes 3.5 s after its "stop"; the second's 3.5 s
// after its own, when the first "stop"'s 5 s are long over (the program is kept), or never (the
// program is ended 5 s after the second "stop", not before, and a fresh one takes the search).
struct TwoStopsCase {
    const char* name;
    bool secondAnswers;
};

class TwoAbandonedSearchesTest : public EngineHostTest, public ::testing::WithParamInterface<TwoStopsCase> {};

TEST_P(TwoAbandonedSearchesTest, EachStopGetsItsFullWait) {
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    const fs::path first = program_ / "first";
    const fs::path second = program_ / "second";
    ASSERT_EQ(mkfifo(first.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(second.c_str(), 0600), 0);
    // It reads every command at once and sends the stopped searches' best moves when released.
    std::string script = UciScript("Alpha") + "expect go\nexpect go\nexpect go\nawait " + first.string() +
                         "\nsend bestmove e7e5\n";
    if (GetParam().secondAnswers)
        script += "await " + second.string() + "\nsend bestmove e7e6\nsend bestmove d7d5\n";
    const fs::path path = AddEngine("alpha", script);
    std::vector<std::string> played;
    TChessEngine& engine = RegisterAccepting(path, played);
    std::vector<std::string> reports;
    engine.OnNoResponse = [&](uint8_t, const std::string& Text) { reports.push_back(Text); };
    const std::string afterD4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1";
    EngineHostNeighbour().StartThinking(0, afterD4);
    engine.AbandonSearch(); // the first "stop", at 1000
    EngineHostNeighbour().NewGame(0);
    EngineHostNeighbour().StartThinking(0, afterD4);
    ticks += 3000;
    engine.AbandonSearch(); // the second, at 4000
    EngineHostNeighbour().NewGame(0);
    EngineHostNeighbour().StartThinking(0, afterD4);
    ASSERT_TRUE(engine.Thinking);

    ticks += 500;
    ASSERT_TRUE(ReleaseAwait(first));
    ASSERT_TRUE(LogHas("Alpha: the stopped search's bestmove e7e5 is dropped"));
    ticks += 3000;
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(engine.IsRunning()) << "the second \"stop\" has waited 3.5 s of its 5";
    if (GetParam().secondAnswers) {
        ASSERT_TRUE(ReleaseAwait(second));
        ASSERT_TRUE(LogHas("Alpha: the stopped search's bestmove e7e6 is dropped"));
    } else {
        std::ofstream(path.string() + ".script", std::ios::trunc)
            << UciScript("Alpha") << "expect go\nsend bestmove d7d5\n";
        ticks += 1500 - 1;
        vcl::testing::ProcessMessages();
        EXPECT_NE(Received(path).find("stop"), std::string::npos) << "the same program, 1 ms before the end";
        ticks += 1;
        ASSERT_TRUE(LogHas("Alpha: no answer to \"stop\" within 5 s; its program is ended and starts afresh "
                           "when next needed"));
    }
    ASSERT_TRUE(PumpUntil([&] { return !engine.Thinking; }));
    EXPECT_EQ(played, (std::vector<std::string>{"d7d5"}));
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_EQ(Received(path).find("stop") != std::string::npos, GetParam().secondAnswers)
        << "the program that was told \"stop\" is kept only when it answered";
    ticks += NoResponseMs;
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(engine.State, EngineIdle);
}

const TwoStopsCase twoStops[] = {
    {"BothAnswer", true},
    {"TheSecondNeverAnswers", false},
};

INSTANTIATE_TEST_SUITE_P(Engines, TwoAbandonedSearchesTest, ::testing::ValuesIn(twoStops),
                         [](const auto& info) { return info.param.name; });

// The fresh program that takes over a hanging search waits for its handshake, holding the
// player's input. A door pressed meanwhile (here a key whose handler abandons the search, as
// New game's quiet point does) acts once that wait is over, on the search the fresh program
// has been given: that search is stopped and its best move, owed to it, is dropped. The
// engine's reader thread only posts its lines, so nothing it does waits for the main thread.
class DoorWhileTheFreshProgramStarts : public EngineHostTest {
protected:
    // A game view that runs OnFrame at the start of each frame of a wait.
    class HookedView : public testing::PumpingGameView {
    public:
        std::function<void()> OnFrame;
        void WaitRendering(int32_t Milliseconds) override {
            if (OnFrame)
                OnFrame();
            PumpingGameView::WaitRendering(Milliseconds);
        }
    };
    void SetUp() override {
        EngineHostTest::SetUp();
        view.FrameMs = 8;
        SetGameView(&view);
    }
    HookedView view;
};

TEST_F(DoorWhileTheFreshProgramStarts, ActsOnceTheFreshProgramHasTheSearch) {
    vcl::testing::TFakeTickCount& ticks = UseFakeClock();
    const fs::path fifo = program_ / "uciok";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path path = AddEngine("alpha", UciScript("Alpha") + "expect go\nexpect stop\n");
    std::vector<std::string> played;
    TChessEngine& engine = RegisterAccepting(path, played);
    EngineHostNeighbour().StartThinking(0, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    engine.AbandonSearch();
    EngineHostNeighbour().StartThinking(0, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    // The search hangs, while "isready" is answered. The fresh program answers "uci" only
    // once the door has been pressed, and its best move only once it is told "stop".
    std::ofstream(path.string() + ".script", std::ios::trunc)
        << "answer isready readyok\nexpect uci\nawait " << fifo.string()
        << "\nsend id name Alpha\nsend uciok\nexpect go\nexpect stop\nsend bestmove e8d8\n";

    vcl::TForm form(nullptr);
    auto* door = new vcl::testing_helpers::Pane(&form, &form, {0, 0, 40, 40}, vcl::clRed);
    form.Show();
    std::string seenByTheDoor;
    door->WindowProc = [&, passOn = door->WindowProc](vcl::TMessage& Message) {
        if (Message.Msg != vcl::WM_KEYDOWN)
            return passOn(Message);
        seenByTheDoor = std::string(vcl::InputHeld() ? "held" : "free") + ", " +
                        (engine.State == EngineThinking ? "searching" : "not searching");
        engine.AbandonSearch();
    };
    bool pressed = false;
    view.OnFrame = [&] {
        if (pressed || !vcl::InputHeld() || !engine.Waiting)
            return;
        pressed = true;
        QCoreApplication::postEvent(door->Widget(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier));
        ASSERT_TRUE(ReleaseAwait(fifo));
    };
    ticks += NoResponseMs; // the step runs out: the fresh program starts
    ASSERT_TRUE(PumpUntil([&] { return !seenByTheDoor.empty(); }));
    EXPECT_EQ(seenByTheDoor, "free, searching") << "the door acted inside the start, or before its search";
    ASSERT_TRUE(LogHas("Alpha: the stopped search's bestmove e8d8 is dropped"));
    EXPECT_TRUE(played.empty());
    EXPECT_FALSE(engine.Thinking);
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(Received(path), "uci\nisready\nposition startpos\nposition fen 4k3/8/8/8/8/8/4P3/4K3 b - - 0 "
                              "1\ngo depth 3\nstop\nisready\n")
        << "the fresh program is given the search, then the door's stop";
}

} // namespace
} // namespace rules::testing
