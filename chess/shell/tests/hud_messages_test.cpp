// Every heads-up text of the 3D view has an end: it fades out once its time is up, goes when
// what it announces is over, or, held for the player, goes at the next click or key. The
// engine runs its frames on a fake clock.
#include "shell_testing/shell_3d_fixture.h"

#include "game/game_services.h"
#include "game/game_state.h"
#include "game/play/turn_flow.h"
#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl_testing/message_pump.h"

#include "engine/d3d_screen.h"
#include "engine/engine.h"

#include "vcl/application.h"
#include "vcl_testing/fake_tick_count.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace shell::testing {
namespace {

class HudMessagesTest : public Shell3DTest {
protected:
    // The engine Black may choose in the options, answering its start at once.
    HudMessagesTest() {
        AddEngineProgram("alpha", SCRIPTED_ENGINE,
                         "answer isready readyok\nexpect uci\nsend id name Alpha\nsend uciok\n");
    }
    void SetUp() override {
        Shell3DTest::SetUp();
        engine::Engine->Timer = engine::TEngineTimer({[this] { return int64_t(clockMs.Now()); }, 1000});
        engine::Engine->Timer.TimerCommand(engine::TIMER_INIT);
        engine::Engine->Timer.TimerCommand(engine::TIMER_RESET);
        form->InstallMessageHook();
    }
    void TearDown() override {
        rules::FreeAllEngines();
        Shell3DTest::TearDown();
    }
    // Frames of a tenth of a second for Seconds on the engine's clock.
    void RunSeconds(int Seconds) {
        for (int frame = 0; frame < Seconds * 10; ++frame) {
            clockMs += 100;
            engine::Engine->Render();
        }
    }
    // The screen texts that can be seen.
    static std::vector<std::string> ShownTexts() {
        std::vector<std::string> shown;
        for (int32_t i = 0; i < engine::Engine->Sprites.Count(); ++i) {
            auto* text = dynamic_cast<engine::TScreenText*>(engine::Engine->Sprites[i]);
            if (text != nullptr && text->Visible && text->GetAlpha() > 0)
                shown.push_back(text->TextInfo.Text);
        }
        return shown;
    }
    static bool Shows(const std::string& Text) {
        const std::vector<std::string> shown = ShownTexts();
        return std::find(shown.begin(), shown.end(), Text) != shown.end();
    }
    void PressMouseInTheView() {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->pOut->Widget(), &press);
    }

    // The engine's clock and, once installed, the program's.
    vcl::testing::TFakeTickCount clockMs{1000};
};

struct TimedText {
    const char* name;
    std::string text;
    std::function<void(TFMain&)> show;
};

TEST_F(HudMessagesTest, TimedTextsFadeOutOnTheirOwn) {
    const TimedText texts[] = {
        {"copied game", "Game has been copied to the clipboard",
         [](TFMain& Form) { Form.btNotationClick(Form.btNotation); }},
        {"engine status", "Alpha stopped", [](TFMain& Form) { Form.OnEngineStatus(0, "Alpha stopped"); }},
        {"check", "Check", [](TFMain&) { rules::ShowCheck(rules::White); }},
        {"mate", rules::Players[0].Name + " is checkmate!", [](TFMain&) { rules::AnnounceMate(0); }},
        {"engine failure", "[Chess Engine]: The engine could not be started",
         [](TFMain&) { rules::AnnounceEngineFailure(); }},
    };
    for (const TimedText& t : texts) {
        SCOPED_TRACE(t.name);
        t.show(*form);
        ASSERT_TRUE(Shows(t.text));
        RunSeconds(30);
        EXPECT_FALSE(Shows(t.text));
    }
}

TEST_F(HudMessagesTest, TheEnginesStartTextGoesOnceTheEngineIsReady) {
    const int32_t alpha = 2;
    ASSERT_GT(form->cbOptBlackPlayer->Items()->Count(), alpha) << "the scripted engine was found";
    form->SyncOptionsPanel();
    form->cbOptBlackPlayer->SetItemIndex(alpha);
    form->btOptionsCloseClick(form->btOptionsClose);
    ASSERT_TRUE(rules::EngineTable[0]->IsRunning());
    RunSeconds(2);
    EXPECT_FALSE(Shows("Initializing Chess Engine..."));
}

TEST_F(HudMessagesTest, GamePausedGoesWhenTheGameGoesOn) {
    rules::SetComputerPlays(0, true);
    rules::SetComputerPlays(1, true);
    game::TogglePause();
    RunSeconds(30);
    EXPECT_TRUE(Shows("Game paused"));
    game::TogglePause();
    RunSeconds(2);
    EXPECT_FALSE(Shows("Game paused"));
}

// New game while White's engine ignores "stop": the one wait for it says so in the middle of
// the view and the text goes with the wait; the no-response step of its "stop" ends its program,
// and the new game goes on with White still Alpha, a fresh program of which thinks. The timers
// run on the engine's clock.
TEST_F(HudMessagesTest, ANewGameThatWaitsForAnEngineSaysSoWhileItWaits) {
    const std::string notice = "Waiting for the engine Alpha to stop";
    std::ofstream(std::filesystem::path(folder.Path()) / "Engines" / "alpha.script", std::ios::trunc)
        << "answer isready readyok\nexpect uci\nsend id name Alpha\nsend uciok\nexpect go\nexpect "
           "stop\nhang\n";
    // Each message pass of a wait takes 10 ms on the engine's clock and looks for the notice.
    class TEveryPass : public game::IGameServices {
    public:
        explicit TEveryPass(std::function<void()> Pass) : pass(std::move(Pass)) {}
        void ProcessMessages(std::source_location Caller = std::source_location::current()) override {
            pass();
            IGameServices::ProcessMessages(Caller);
        }

    private:
        std::function<void()> pass;
    };
    bool seen = false;
    TEveryPass services([&] {
        clockMs += 10;
        seen = seen || Shows(notice);
    });
    clockMs.Install();
    form->SyncOptionsPanel();
    form->cbOptWhitePlayer->SetItemIndex(2); // Alpha
    form->btOptionsCloseClick(form->btOptionsClose);
    ASSERT_TRUE(rules::testing::PumpUntil([] { return rules::EngineTable[0]->Thinking; }));
    game::SetGameServices(&services);

    const double before = engine::Engine->EngineTime;
    form->StartNewGame(false);
    const double waited = engine::Engine->EngineTime - before;
    game::SetGameServices(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_GE(waited, 4.9);
    EXPECT_LT(waited, 10.0) << "one wait for the engine, not two";
    RunSeconds(2);
    EXPECT_FALSE(Shows(notice));
    EXPECT_TRUE(rules::Players[0].Computer) << "the players stay as chosen";
    EXPECT_EQ(form->cbOptWhitePlayer->ItemIndex(), 2);
    EXPECT_EQ(rules::HalfMoveCount, 0) << "the new game";
    ASSERT_TRUE(rules::testing::PumpUntil([] { return rules::EngineTable[0]->Thinking; }))
        << "Alpha thinks in the new game";
    std::ifstream received(std::filesystem::path(folder.Path()) / "Engines" / "alpha.script.received");
    const std::string told((std::istreambuf_iterator<char>(received)), std::istreambuf_iterator<char>());
    EXPECT_EQ(told.find("stop"), std::string::npos)
        << "a fresh program: the one that ignored \"stop\" was ended";
}

// A no-response step that hands White's side to a person says so in the middle of the view: the
// Stop button's step ("stop" unanswered for 5 s) and the silence check ("isready" unanswered 5 s
// after 30 s of silence). The timers run on the engine's clock.
class NoResponseHandOverTest : public HudMessagesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NoResponseHandOverTest, ThePlayerIsToldInTheView) {
    const bool pressStop = GetParam();
    std::ofstream(std::filesystem::path(folder.Path()) / "Engines" / "alpha.script", std::ios::trunc)
        << "answer isready readyok\nexpect uci\nsend id name Alpha\nsend uciok\nexpect go\nhang\n";
    clockMs.Install();
    form->SyncOptionsPanel();
    form->cbOptWhitePlayer->SetItemIndex(2); // Alpha
    form->btOptionsCloseClick(form->btOptionsClose);
    ASSERT_TRUE(rules::testing::PumpUntil([] { return rules::EngineTable[0]->Thinking; }));
    if (pressStop)
        form->btStopClick(form->btStop);
    // Each pass moves the clock on by the step's whole wait, so the silence's "isready" and the
    // wait for its answer each run out.
    const int64_t step = pressStop ? rules::NoResponseMs : rules::ThinkSilenceMs;
    ASSERT_TRUE(rules::testing::PumpUntil([&] {
        clockMs += step;
        return !rules::Players[0].Computer;
    }));
    EXPECT_EQ(form->cbOptWhitePlayer->ItemIndex(), 0) << "a person plays White";
    RunSeconds(1);
    EXPECT_TRUE(Shows("Alpha did not answer. A person plays White now"));
}

INSTANTIATE_TEST_SUITE_P(Steps, NoResponseHandOverTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "StopButton" : "SilenceCheck"; });

// A text the player must not miss stays however long nobody acts; a click or a key ends it.
TEST_F(HudMessagesTest, ConnectionTerminatedStaysUntilThePlayerActs) {
    const std::function<void()> actions[] = {
        [this] { PressMouseInTheView(); },
        [this] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
            QCoreApplication::sendEvent(form->Widget(), &press);
        },
    };
    for (const auto& act : actions) {
        game::SetNetworkGame(true);
        form->WMNetConnection(false);
        RunSeconds(120);
        ASSERT_TRUE(Shows("Connection terminated"));
        act();
        RunSeconds(2);
        EXPECT_FALSE(Shows("Connection terminated"));
    }
}

} // namespace
} // namespace shell::testing
