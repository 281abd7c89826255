// Every door that changes or replaces the game, pressed while the game is busy: the own
// search deep in its thinking, a suggestion, an engine searching, a 3D move on its way or a
// piece held on the 2D board. Each door first brings the game to its quiet point: nothing is
// left working on the old game, no late answer reaches the new one, and the game is the one
// the door chose, the same on every board, in the notation and on the clocks. A worker that
// touched a window or timer meanwhile would end the program (vcl::RequireMainThread).
#include "shell_testing/shell_3d_fixture.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/pieces/figur.h"
#include "game/play/turn_flow.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/neighbours.h"
#include "rules/players.h"
#include "rules/position_edit.h"
#include "rules/turn_state.h"
#include "rules_vcl/brett.h"
#include "rules_vcl/chess_engine.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/init_graphics.h"
#include "shell/main_views.h"
#include "shell/net_handover.h"
#include "vcl/messages.h"
#include "vcl_testing/fake_tick_count.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

namespace shell::testing {
namespace {

constexpr double Second = 1.0 / game::SecondsPerDay;

enum class Door { NewGame, Load, Import, SetUp, NotationJump, PlayersChanged, PeerNewGame, PeerGameState };
enum class Busy { OwnSearch, Suggestion, Engine, MoveAnimating, HeldDrag };

const char* const DoorNames[] = {"NewGame",      "Load",           "Import",      "SetUp",
                                 "NotationJump", "PlayersChanged", "PeerNewGame", "PeerGameState"};
const char* const BusyNames[] = {"OwnSearch", "Suggestion", "Engine", "MoveAnimating", "HeldDrag"};

// The engine Alpha: answers "stop" with a best move that comes late, after the door.
constexpr const char* AlphaScript = "answer isready readyok\nexpect uci\nsend id name Alpha\nsend uciok\n"
                                    "expect go\nexpect stop\nsend bestmove e7e5\n";

// The game a door leaves: its position, side to move, clocks and the moves of its notation.
struct TheGame {
    rules::TSchachbrett board{};
    int16_t sideToMove = rules::White;
    std::optional<std::pair<int, int>> clocks; // seconds, when the door sets them
    bool clocksRunning = false;
    std::string moves; // the notation's moves ("" none)
};

class DoorTest : public Shell3DTest, public ::testing::WithParamInterface<std::tuple<Door, Busy>> {
protected:
    Door door() const { return std::get<0>(GetParam()); }
    Busy busy() const { return std::get<1>(GetParam()); }

    void SetUp() override {
        if (busy() == Busy::MoveAnimating) {
            Shell3DTest::SetUp();
        } else {
            ShellTest::SetUp();
            if (busy() == Busy::Engine)
                AddEngineProgram("alpha", SCRIPTED_ENGINE, AlphaScript);
            CreateMainWindow();
            ASSERT_TRUE(InitGraphics()); // the 2D board
        }
        TakeQuestions();
        game::SetGameServices(&time);
        ticks.Install();
        SaveAGame();
    }
    void TearDown() override {
        rules::FreeAllEngines();
        if (busy() == Busy::MoveAnimating)
            Shell3DTest::TearDown();
        else
            ShellTest::TearDown();
    }

    // "saved.sav": 1.e4 e5 between two persons with clocks of 0:10 and 0:20; then a new game.
    void SaveAGame() {
        ASSERT_TRUE(rules::EnterMove(35, 55, false));
        ASSERT_TRUE(rules::EnterMove(85, 65, false));
        game::SetClocks(10 * Second, 20 * Second, true);
        ASSERT_TRUE(form->SaveGameFile("saved", ""));
        form->StartNewGame(false);
        ASSERT_EQ(rules::GameBoard, rules::StartPosition());
        // Two persons; a busy state makes one of them the computer.
        rules::SetComputerPlays(0, false);
        rules::SetComputerPlays(1, false);
    }

    // The game every busy state has begun: 1.e4, Black to move, the clocks running.
    static TheGame AfterE4() {
        TheGame game{rules::StartPosition(), rules::Black, {}, true, "e4"};
        std::swap(game.board[35], game.board[55]);
        return game;
    }

    // A person drags a piece of the side to move on the 2D board; the next frames change the
    // turn.
    void PlayByHand(uint8_t From, uint8_t To) {
        Drag2D(From, To);
        ASSERT_EQ(rules::GameBoard[To] * rules::SideToMove, -1) << "the move is played";
        ASSERT_TRUE(rules::testing::PumpUntil([&] {
            form->RunFrame();
            return !game::MoveMade;
        }));
    }

    void MakeBusy() {
        switch (busy()) {
        case Busy::OwnSearch:
            rules::SetComputerPlays(1, true);
            rules::SetPlayerDepths(3, 9);
            PlayByHand(35, 55); // 1.e4, and Black thinks deep
            ASSERT_TRUE(rules::testing::PumpUntil([&] {
                form->RunFrame();
                return game::IsComputerThinking();
            }));
            break;
        case Busy::Suggestion:
            PlayByHand(35, 55); // 1.e4, and Black asks for a move
            form->btSuggest->SetPressed(true);
            form->btSuggestClick(form->btSuggest);
            ASSERT_TRUE(rules::ThinkThread != nullptr) << "the suggestion's search runs";
            break;
        case Busy::Engine:
            ASSERT_EQ(rules::EngineTable.size(), 1u);
            rules::SetComputerPlays(1, true);
            rules::SetPlayerEngine(1, static_cast<int16_t>(rules::EnsureEngineRunning(0)));
            PlayByHand(35, 55);
            ASSERT_TRUE(rules::testing::PumpUntil([&] {
                form->RunFrame();
                return rules::EngineTable[0]->Thinking;
            }));
            break;
        case Busy::MoveAnimating: {
            // 1.e4 as a move that arrives is shown: the pawn walks on.
            const int32_t pawn = FigurOn("e2");
            EnterWalkingMove(35, 55);
            ASSERT_TRUE(Figur(static_cast<size_t>(pawn)).IsWalking());
            break;
        }
        case Busy::HeldDrag:
            PlayByHand(35, 55);
            form->Brett2D->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, SquareCentre2D(85));
            form->Brett2D->Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, SquareCentre2D(65));
            ASSERT_TRUE(form->Brett2D->HoldsPiece())
                << "Black holds e7 over e5; may move: " << form->Brett2D->Ziehenmoeglich() << ", turn "
                << rules::TurnSide;
            break;
        }
        TakeQuestions();
    }

    // The set-up door's refusal while the computer thinks is kept.
    bool Refused() const {
        return door() == Door::SetUp &&
               (busy() == Busy::OwnSearch || busy() == Busy::Suggestion || busy() == Busy::Engine);
    }

    // Opens the door; answers the game it leaves. The rules' state belongs to a running
    // search, so nothing of it is read here.
    TheGame Take() {
        TheGame before = AfterE4();
        TheGame start;
        start.board = rules::StartPosition();
        start.clocks = {{0, 0}};
        switch (door()) {
        case Door::NewGame:
            form->btNeuClick(form->btNeu);
            return start;
        case Door::Load: {
            EXPECT_TRUE(form->LoadGameFile("saved.sav"));
            TheGame loaded{rules::StartPosition(), rules::White, {{10, 20}}, true, "e4 e5"};
            std::swap(loaded.board[35], loaded.board[55]);
            std::swap(loaded.board[85], loaded.board[65]);
            return loaded;
        }
        case Door::Import: {
            // The imported game is shown from its start.
            form->PGNPGNDblClick(form->PGN, "[Event \"x\"]\n\n1. d4 d5 *\n", 0);
            return {rules::StartPosition(), rules::White, {{0, 0}}, false, "d4 d5"};
        }
        case Door::SetUp: {
            form->bSetPos->SetPressed(true);
            form->bSetPosClick(form->bSetPos);
            if (Refused())
                return before;
            TheGame setUp;
            setUp.board = rules::GameBoard; // the empty board of the set-up
            setUp.board[25] = rules::King;
            setUp.board[35] = rules::Pawn;
            setUp.board[95] = -rules::King;
            setUp.clocks = {{0, 0}};
            for (const auto& [square, piece] :
                 {std::pair{25, +rules::King}, {35, +rules::Pawn}, {95, -rules::King}})
                if (game::Mode3D)
                    EXPECT_TRUE(rules::PlaceSetupPiece(piece, square));
                else
                    form->Brett2D->PositionRef()[static_cast<size_t>(square)] = static_cast<int8_t>(piece);
            if (game::Mode3D)
                SyncBoardViews(false, true); // as the 3D drops leave them
            form->bSetPosOkClick(form->bSetPosOk);
            return setUp;
        }
        case Door::NotationJump:
            form->Notation->GotoStart();
            start.clocks.reset(); // they stop where they stood
            start.moves = before.moves;
            start.clocksRunning = false;
            return start;
        case Door::PlayersChanged:
            form->SyncOptionsPanel();
            form->cbOptWhitePlayer->SetItemIndex(0);
            form->cbOptBlackPlayer->SetItemIndex(0);
            form->btOptionsCloseClick(form->btOptionsClose);
            return before;
        case Door::PeerNewGame:
            NetHandover = {HandoverNewGame, 0, 0, 0, "", -1};
            form->ApplyNetHandover();
            return start;
        case Door::PeerGameState: {
            NetHandover = {HandoverGameState, 0, 0, 0, "[Event \"x\"]\r\n\r\n1. d4 *|1|-1|0|0|5|0|0|9", -1};
            form->ApplyNetHandover();
            TheGame received{rules::StartPosition(), rules::Black, {{5, 9}}, true, "d4"};
            std::swap(received.board[34], received.board[54]);
            return received;
        }
        }
        return before;
    }

    // The moves of a PGN text ("e4 e5"), without its tags, move numbers and result.
    static std::string Moves(const std::string& Pgn) {
        std::istringstream lines(Pgn);
        std::string line, moves;
        while (std::getline(lines, line)) {
            if (!line.empty() && line[0] == '[')
                continue;
            std::istringstream tokens(line);
            std::string token;
            while (tokens >> token) {
                const bool result = token == "*" || token == "1-0" || token == "0-1" || token == "1/2-1/2";
                token.erase(0, token.find_first_not_of("0123456789."));
                if (!token.empty() && !result)
                    moves += (moves.empty() ? "" : " ") + token;
            }
        }
        return moves;
    }

    void ExpectTheGame(const TheGame& Game, const std::string& When) {
        EXPECT_EQ(rules::GameBoard, Game.board) << When;
        EXPECT_EQ(rules::SideToMove, Game.sideToMove) << When;
        if (!game::Mode3D)
            ExpectBoard2DShowsTheGame(When);
        std::string pgn;
        form->Notation->Record().GetPGNText(pgn);
        EXPECT_EQ(Moves(pgn), Game.moves) << When;
        if (Game.clocks) {
            EXPECT_NEAR(game::WhiteClock, Game.clocks->first * Second, 1e-9) << When;
            EXPECT_NEAR(game::BlackClock, Game.clocks->second * Second, 1e-9) << When;
        }
        EXPECT_EQ(game::ClocksRunning, Game.clocksRunning) << When;
    }

    std::string EngineLines() const {
        std::ifstream in(folder.Path() + "/Engines/alpha.script.received");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    FakeTimeOfDay time;
    vcl::testing::TFakeTickCount ticks{1000};
};

TEST_P(DoorTest, TheDoorReplacesTheGameCleanlyWhateverIsBusy) {
    MakeBusy();
    if (HasFatalFailure())
        return;
    const TheGame expected = Take();
    TakeQuestions();
    if (Refused()) {
        EXPECT_FALSE(SetupMode);
        EXPECT_FALSE(form->bSetPos->Pressed());
        EXPECT_TRUE(game::IsComputerThinking()) << "the refused door leaves the computer thinking";
        rules::AbandonComputerMoves();
        ExpectTheGame(expected, "after the refusal");
        return;
    }
    // A move the door found on its way changes the turn at the next frame.
    if (door() == Door::PlayersChanged && game::MoveMade)
        form->RunFrame();
    ExpectTheGame(expected, "after the door");
    EXPECT_FALSE(game::IsComputerThinking()) << "nobody computes for the old game";
    EXPECT_FALSE(form->btSuggest->Pressed());

    // What the busy state would still have done comes too late and changes nothing.
    switch (busy()) {
    case Busy::HeldDrag:
        EXPECT_FALSE(form->Brett2D->HoldsPiece());
        form->Brett2D->Perform(vcl::WM_LBUTTONUP, 0, SquareCentre2D(65));
        break;
    case Busy::MoveAnimating:
        for (int frame = 0; frame < 30; ++frame)
            form->RunFrame();
        ExpectPiecesOnTheirSquares();
        break;
    case Busy::Engine: {
        const std::string lines = EngineLines();
        EXPECT_NE(lines.find("go depth"), std::string::npos) << lines;
        EXPECT_NE(lines.find("stop\n", lines.find("go depth")), std::string::npos) << lines;
        // The search's silence time-out is no longer armed: the engine is not found dead.
        ticks += rules::ThinkSilenceMs + rules::NoResponseMs;
        form->RunFrame();
        EXPECT_THAT(form->lb2DMessage->Caption(), ::testing::Not(::testing::HasSubstr("did not answer")));
        break;
    }
    case Busy::OwnSearch:
    case Busy::Suggestion:
        EXPECT_TRUE(rules::ThinkThread == nullptr || rules::ThinkThread->IsFinished())
            << "the search has ended";
        break;
    }
    for (int frame = 0; frame < 3; ++frame)
        form->RunFrame();
    EXPECT_FALSE(game::IsComputerThinking());
    ExpectTheGame(expected, "after the late answers");
    EXPECT_EQ(rules::TurnSide, expected.sideToMove) << "the turn has come to the side to move";
}

INSTANTIATE_TEST_SUITE_P(Doors, DoorTest,
                         ::testing::Combine(::testing::Values(Door::NewGame, Door::Load, Door::Import,
                                                              Door::SetUp, Door::NotationJump,
                                                              Door::PlayersChanged, Door::PeerNewGame,
                                                              Door::PeerGameState),
                                            ::testing::Values(Busy::OwnSearch, Busy::Suggestion, Busy::Engine,
                                                              Busy::MoveAnimating, Busy::HeldDrag)),
                         [](const auto& info) {
                             return std::string(DoorNames[static_cast<int>(std::get<0>(info.param))]) + "_" +
                                    BusyNames[static_cast<int>(std::get<1>(info.param))];
                         });

// The search's guards raise their notice on the search's thread: the main window shows it,
// once however often it came, and no box is opened from the worker.
TEST_F(ShellTest, ANoticeOfTheSearchThreadIsShownByTheMainWindowOnce) {
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    TakeQuestions();
    std::thread search([] {
        for (int i = 0; i < 3; ++i)
            rules::Neighbours().Shell->ShowMessage("Out of bounds!");
    });
    search.join();
    EXPECT_THAT(TakeQuestions(), ::testing::IsEmpty()) << "nothing is shown before the main window has it";
    ASSERT_TRUE(rules::testing::PumpUntil([&] { return !questions.empty(); }));
    form->RunFrame();
    EXPECT_EQ(TakeQuestions(), std::vector<std::string>{"Out of bounds!"});
}

} // namespace
} // namespace shell::testing
