// Every path that starts or replaces a game (New game, the set-up, a saved game, a PGN
// import, the peer's new game, the peer's game state) takes the clocks, the side to move,
// the game-started flag, what the engines hear and the 2D board's move permission from the
// new game, and the clocks go on from there, never from the old game's totals.
#include "shell_testing/shell_fixture.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/play/turn_flow.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/players.h"
#include "rules/turn_state.h"
#include "rules_testing/fake_neighbours.h"
#include "rules_vcl/brett.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/init_graphics.h"
#include "shell/net_handover.h"

namespace shell::testing {
namespace {

constexpr double Second = 1.0 / game::SecondsPerDay;

enum class Path { NewGameButton, SetUp, SavedGame, PgnImport, PeerNewGame, PeerGameState };

struct GameStartCase {
    const char* name;
    Path path;
    int whiteSeconds, blackSeconds; // the clocks of the new game
    bool running;                   // they run at once (else from the first move on)
    int16_t sideToMove;
    bool started;     // the game counts as under way
    bool engineTold;  // the engine of a computer player hears of a new game
    int32_t from, to; // a move by hand of the side to move
};

class GameStartTest : public ShellTest, public ::testing::WithParamInterface<GameStartCase> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CreateMainWindow();
        ASSERT_TRUE(InitGraphics()); // the 2D board
        TakeQuestions();
        game::SetGameServices(&time);
        rules::SetEngineHost(&engines);
        PlayOldGame();
    }
    void TearDown() override {
        rules::SetEngineHost(nullptr);
        ShellTest::TearDown();
    }

    // 1.e4 e5 between two persons, saved with clocks of 0:10 and 0:20; then Black becomes
    // engine 0 and the clocks stand at 4:37 and 0:29, running.
    void PlayOldGame() {
        ASSERT_TRUE(rules::EnterMove(35, 55, false));
        ASSERT_TRUE(rules::EnterMove(85, 65, false));
        game::SetClocks(10 * Second, 20 * Second, true);
        ASSERT_TRUE(form->SaveGameFile("saved", ""));
        rules::SetComputerPlays(1, true);
        rules::SetPlayerEngine(1, 0);
        game::SetClocks(277 * Second, 29 * Second, true);
        rules::SetGameStarted(true);
        engines.Calls.clear();
    }

    void Take(Path Which) {
        switch (Which) {
        case Path::NewGameButton:
            form->btNeuClick(form->btNeu);
            break;
        case Path::SetUp:
            form->bSetPos->SetPressed(true);
            form->bSetPosClick(form->bSetPos);
            form->Brett2D->PositionRef()[25] = rules::King;
            form->Brett2D->PositionRef()[35] = rules::Pawn;
            form->Brett2D->PositionRef()[95] = -rules::King;
            form->bSetPosOkClick(form->bSetPosOk);
            break;
        case Path::SavedGame:
            ASSERT_TRUE(form->LoadGameFile("saved.sav"));
            break;
        case Path::PgnImport:
            form->PGNPGNDblClick(form->PGN, "[Event \"x\"]\n\n1. d4 d5 *\n", 0);
            break;
        case Path::PeerNewGame:
            game::SetNetworkGame(true);
            rules::LoadLocalPlayers({{{"White", true, false, 0, 3}, {"Black", false, false, -1, 3}}});
            rules::SetRemoteSide(rules::Black); // engine 0 plays White here
            NetHandover = {HandoverNewGame, 0, 0, 0, "", -1};
            form->ApplyNetHandover();
            break;
        case Path::PeerGameState:
            NetHandover = {HandoverGameState, 0, 0, 0, "[Event \"x\"]\r\n\r\n1. e4 *|1|-1|0|0|5|0|0|9", -1};
            form->ApplyNetHandover();
            break;
        }
    }

    std::vector<std::string> NewGamesSent() const {
        std::vector<std::string> sent;
        for (const std::string& call : engines.Calls)
            if (call.rfind("NewGame", 0) == 0)
                sent.push_back(call);
        return sent;
    }
    void ExpectClocks(int White, int Black, const std::string& When) {
        EXPECT_EQ(form->pTWeiss->Caption(), game::FormatClock(White * Second)) << When;
        EXPECT_EQ(form->pTSchwarz->Caption(), game::FormatClock(Black * Second)) << When;
    }

    FakeTimeOfDay time;
    rules::testing::RecordingEngineHost engines;
};

TEST_P(GameStartTest, TheNewGamesClocksTurnAndEnginesAreTakenAndTheClocksGoOnFromThem) {
    const GameStartCase& c = GetParam();
    Take(c.path);
    EXPECT_THAT(TakeQuestions(), ::testing::AnyOf(::testing::IsEmpty(), ::testing::SizeIs(1)));
    EXPECT_NEAR(game::WhiteClock, c.whiteSeconds * Second, 1e-9);
    EXPECT_NEAR(game::BlackClock, c.blackSeconds * Second, 1e-9);
    ExpectClocks(c.whiteSeconds, c.blackSeconds, "at once");
    EXPECT_EQ(game::ClocksRunning, c.running);
    EXPECT_EQ(rules::TurnSide, c.sideToMove);
    EXPECT_EQ(rules::GameStarted, c.started);
    EXPECT_EQ(NewGamesSent(),
              c.engineTold ? std::vector<std::string>{"NewGame 0"} : std::vector<std::string>{});
    EXPECT_TRUE(form->Brett2D->Ziehenmoeglich()) << "a person here is to move";

    // The side to move thinks 3 s and moves; the other side then thinks 2 s.
    time.Advance(3);
    ASSERT_TRUE(rules::EnterMove(c.from, c.to, false));
    game::EndTurn();
    ASSERT_TRUE(rules::testing::PumpUntil([&] {
        form->RunFrame();
        return !game::MoveMade;
    }));
    int white = c.whiteSeconds, black = c.blackSeconds;
    (c.sideToMove == rules::White ? white : black) += c.running ? 3 : 0;
    (c.sideToMove == rules::White ? black : white) += 2;
    time.Advance(2);
    form->RunFrame();
    ExpectClocks(white, black, "after a move");
}

const GameStartCase gameStartCases[] = {
    {"NewGameButton", Path::NewGameButton, 0, 0, false, rules::White, false, true, 35, 55},
    {"SetUp", Path::SetUp, 0, 0, false, rules::White, false, true, 35, 55},
    {"SavedGame", Path::SavedGame, 10, 20, true, rules::White, true, false, 27, 46},
    {"PgnImport", Path::PgnImport, 0, 0, false, rules::White, false, false, 35, 55},
    // As with the button in a network game, the computer playing White here stops.
    {"PeerNewGame", Path::PeerNewGame, 0, 0, false, rules::White, false, false, 35, 55},
    {"PeerGameState", Path::PeerGameState, 5, 9, true, rules::Black, true, false, 85, 65},
};

INSTANTIATE_TEST_SUITE_P(Paths, GameStartTest, ::testing::ValuesIn(gameStartCases),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace shell::testing
