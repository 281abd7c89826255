// The engine host's callbacks: an engine's answer played through the rules, refused when
// unreadable or illegal, and a turn that ends when the engine stops answering.
#include "shell_testing/shell_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/game_state.h"
#include "game/play/turn_flow.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules/position_edit.h"
#include "rules_testing/board_fixtures.h"
#include "rules_vcl/brett.h"
#include "rules_vcl/chess_engine.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/init_graphics.h"
#include "vcl/application.h"
#include "vcl/messages.h"
#include "vcl_testing/fake_tick_count.h"
#include "vcl_testing/message_wait.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shell::testing {
namespace {

constexpr int32_t D6 = 74;

struct AnswerCase {
    const char* name;
    const char* placement;
    int32_t side;
    int32_t enPassant;
    const char* answer;
    bool played;
    std::function<void()> check;
};

class EngineAnswerTest : public ShellTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(EngineAnswerTest, TheAnswerIsPlayedOnlyWhenItNamesALegalMove) {
    CreateMainWindow();
    rules::testing::SetUpGame(GetParam().placement, GetParam().side, GetParam().enPassant);
    if (std::string(GetParam().name) == "CastlingAfterTheKingCameBack")
        rules::ApplyCastlingRights(rules::CastleBlackShort | rules::CastleBlackLong); // White's king moved
    const rules::TSchachbrett before = rules::GameBoard;
    TakeQuestions();

    EXPECT_EQ(form->OnEngineBestMove(GetParam().answer), GetParam().played);
    if (GetParam().played) {
        GetParam().check();
    } else {
        EXPECT_EQ(rules::GameBoard, before);
    }
}

const AnswerCase answerCases[] = {
    {"PromotionLowerCase", "k7/4P3/8/8/8/8/8/4K3", rules::White, 0, "e7e8q", true,
     [] { EXPECT_EQ(rules::GameBoard[95], rules::Queen); }},
    {"PromotionUpperCase", "k7/4P3/8/8/8/8/8/4K3", rules::White, 0, "e7e8Q", true,
     [] { EXPECT_EQ(rules::GameBoard[95], rules::Queen); }},
    {"UnderPromotion", "k7/8/8/8/8/8/4p3/K7", rules::Black, 0, "e2e1n", true,
     [] { EXPECT_EQ(rules::GameBoard[25], -rules::Knight); }},
    {"ShortCastling", "r3k2r/8/8/8/8/8/8/R3K2R", rules::White, 0, "e1g1", true,
     [] {
         EXPECT_EQ(rules::GameBoard[27], rules::King);
         EXPECT_EQ(rules::GameBoard[26], rules::Rook);
         EXPECT_EQ(rules::GameBoard[28], rules::Empty);
     }},
    {"CastlingAfterTheKingCameBack", "r3k2r/8/8/8/8/8/8/R3K2R", rules::White, 0, "e1g1", false, nullptr},
    {"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3", rules::White, D6, "e5d6", true,
     [] {
         EXPECT_EQ(rules::GameBoard[D6], rules::Pawn);
         EXPECT_EQ(rules::GameBoard[64], rules::Empty) << "the pawn beside is taken";
     }},
    {"KnightOntoTheEnPassantSquare", "4k3/8/8/3p4/4N3/8/8/4K3", rules::White, D6, "e4d6", true,
     [] {
         EXPECT_EQ(rules::GameBoard[D6], rules::Knight);
         EXPECT_EQ(rules::GameBoard[64], -rules::Pawn) << "a knight takes nothing there";
     }},
    {"NullMove", "4k3/8/8/8/8/8/4P3/4K3", rules::White, 0, "0000", false, nullptr},
    {"OneCharacter", "4k3/8/8/8/8/8/4P3/4K3", rules::White, 0, "e", false, nullptr},
    {"PonderPartCut", "4k3/8/8/8/8/8/4P3/4K3", rules::White, 0, "e2e4 ponder e7e5", true,
     [] { EXPECT_EQ(rules::GameBoard[55], rules::Pawn); }},
    {"Illegal", "4k3/8/8/8/8/8/4P3/4K3", rules::White, 0, "e2e5", false, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Answers, EngineAnswerTest, ::testing::ValuesIn(answerCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(ShellTest, NoResponseEndsTheComputersTurnAndKeepsTheGame) {
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    rules::testing::SetUpGame("4k3/8/8/8/8/8/4P3/4K3", rules::White);
    const rules::TSchachbrett before = rules::GameBoard;
    rules::SetComputerPlays(0, true);
    rules::SetComputerPlays(1, true);
    game::SetThinkingState(true, "", 0xFFFFFF, nullptr);
    form->btStop->Show();
    form->OnEngineStatus(rules::EngineStopSent, rules::NoResponseText);
    EXPECT_FALSE(game::BusyState);
    EXPECT_FALSE(form->btStop->Visible());
    EXPECT_FALSE(rules::Players[0].Computer && rules::Players[1].Computer) << "the match stops";
    EXPECT_EQ(rules::GameBoard, before);
    EXPECT_TRUE(form->lb2DMessage->Visible()) << "a side handed to a person is always said";
    EXPECT_EQ(form->lb2DMessage->Caption(), "The engine did not answer. A person plays White now");

    form->lb2DMessage->Hide();
    form->OnEngineStatus(0, rules::NoResponseText);
    EXPECT_FALSE(form->lb2DMessage->Visible()) << "a late no-response is said in debug mode only";
    form->OnEngineStatus(rules::EngineStopSent, "Alpha stopped");
    EXPECT_EQ(form->lb2DMessage->Caption(), "Alpha stopped. A person plays White now");
}

} // namespace
} // namespace shell::testing

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// Engines in the program folder's "Engines", found when the main window is made.
class EngineGameTest : public ShellTest {
protected:
    void TearDown() override {
        rules::FreeAllEngines();
        ShellTest::TearDown();
    }
    int32_t EntryOf(const std::string& Prefix) {
        for (int i = 0; i < form->cbOptWhitePlayer->Items()->Count(); ++i)
            if (form->cbOptWhitePlayer->Items()->Strings(i).rfind(Prefix, 0) == 0)
                return i;
        return -1;
    }
    // Chooses the players and closes the options panel, which starts the side to move.
    void Choose(int32_t White, int32_t Black) {
        form->SyncOptionsPanel();
        form->cbOptWhitePlayer->SetItemIndex(White);
        form->cbOptBlackPlayer->SetItemIndex(Black);
        form->cbStrengthWhite->SetItemIndex(0);
        form->cbStrengthBlack->SetItemIndex(0);
        form->btOptionsCloseClick(form->btOptionsClose);
    }

    // The engines' timers once installed: moved on by the test alone.
    vcl::testing::TFakeTickCount ticks{1000};
};

TEST_F(EngineGameTest, QuendelVarloChosenInTheOptionsPlaysStockfishOnThe2DBoard) {
    ASSERT_TRUE(fs::exists("/usr/games/stockfish")) << "run scripts/install-deps.sh";
    AddEngineProgram("QuendelVarlo", QUENDEL_VARLO);
    AddEngineProgram("stockfish", "/usr/games/stockfish");
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    const int32_t quendel = EntryOf("Quendel");
    const int32_t stockfish = EntryOf("Stockfish");
    ASSERT_GE(quendel, 2);
    ASSERT_GE(stockfish, 2);
    TakeQuestions();

    Choose(quendel, stockfish);
    EXPECT_TRUE(rules::Players[0].Computer);
    EXPECT_EQ(rules::Players[0].EngineIndex, quendel - 2);
    EXPECT_EQ(rules::Players[1].EngineIndex, stockfish - 2);
    ASSERT_TRUE(rules::testing::PumpUntil(
        [&] {
            form->RunFrame();
            return rules::HalfMoveCount >= 12 || rules::GameOver;
        },
        120000));
    std::string pgn;
    form->Notation->Record().GetPGNText(pgn);
    EXPECT_NE(pgn.find("1."), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("6."), std::string::npos) << pgn;
}

// A person plays White; Black's engine dies on its turn. Black then belongs to a person, who
// drags its piece on the 2D board.
TEST_F(EngineGameTest, APersonMovesTheSideOfAnEngineThatDiedOnThe2DBoard) {
    AddEngineProgram(
        "alpha", SCRIPTED_ENGINE,
        "answer isready readyok\nexpect uci\nsend id name Alpha\nsend uciok\nexpect go\nexit 3\n");
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    Choose(0, EntryOf("Alpha"));
    Drag2D(35, 55); // e2-e4
    ASSERT_EQ(rules::GameBoard[55], rules::Pawn);
    ASSERT_TRUE(rules::testing::PumpUntil([&] {
        form->RunFrame();
        return !rules::Players[1].Computer;
    })) << "Black falls back to a person";
    form->RunFrame();
    EXPECT_TRUE(form->Brett2D->Ziehenmoeglich());
    Drag2D(85, 65); // e7-e5
    EXPECT_EQ(rules::GameBoard[65], -rules::Pawn);
}

// Black's engine ignores "stop" at New game: it answers "isready" at once and sends the stopped
// search's best move only once it has been asked for the new game's (3.5 s later on the engine
// timers' clock). 1.e4, New game, 1.d4 at once: Black answers 1.d4 with the engine's answer to
// it, not with 1...e5, the answer to 1.e4; Black is still the engine.
TEST_F(EngineGameTest, TheStoppedSearchsLateMoveIsNotPlayedInTheNewGame) {
    ticks.Install();
    const fs::path late = fs::path(folder.Path()) / "late";
    ASSERT_EQ(mkfifo(late.c_str(), 0600), 0);
    AddEngineProgram("alpha", SCRIPTED_ENGINE,
                     "answer isready readyok\nexpect uci\nsend id name Alpha\nsend uciok\nexpect go\nexpect "
                     "stop\nexpect go\nawait " +
                         late.string() + "\nsend bestmove e7e5\nsend bestmove d7d5\n");
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    Choose(0, EntryOf("Alpha"));
    const auto alphaThinks = [&] {
        return rules::testing::PumpUntil([&] {
            form->RunFrame();
            return rules::EngineTable[0]->Thinking;
        });
    };
    Drag2D(35, 55); // e2-e4
    ASSERT_TRUE(alphaThinks());

    form->btNeuClick(form->btNeu);
    ASSERT_EQ(rules::HalfMoveCount, 0);
    form->RunFrame();
    Drag2D(34, 54); // d2-d4
    ASSERT_TRUE(alphaThinks());
    ticks += 3500;
    int end = -1;
    ASSERT_TRUE(
        rules::testing::PumpUntil([&] { return (end = open(late.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    close(end);
    ASSERT_TRUE(rules::testing::PumpUntil([&] {
        form->RunFrame();
        return rules::HalfMoveCount == 2;
    }));
    EXPECT_EQ(rules::GameBoard[64], -rules::Pawn) << "d7-d5";
    EXPECT_EQ(rules::GameBoard[85], -rules::Pawn) << "no e7-e5";
    EXPECT_TRUE(rules::Players[1].Computer);
}

// A game that has ended begins no turn when the options close with an engine on each side:
// no engine is asked for a move in it (to be blamed for its answer), and both stay chosen.
struct FinishedGameCase {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> moves; // by hand on the 2D board
    const char* result;
};

class FinishedGameTest : public EngineGameTest, public ::testing::WithParamInterface<FinishedGameCase> {};

TEST_P(FinishedGameTest, ChoosingTwoEnginesStartsNoTurn) {
    // Any engine asked to move answers with a move no position allows.
    for (const std::string name : {"Alpha", "Beta"})
        AddEngineProgram(name, SCRIPTED_ENGINE,
                         "answer isready readyok\nexpect uci\nsend id name " + name +
                             "\nsend uciok\nexpect go\nsend bestmove a1a1\n");
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    rules::MakeBothPlayersLocalPersons();
    for (const auto& [from, to] : GetParam().moves) {
        Drag2D(from, to);
        form->RunFrame();
    }
    ASSERT_TRUE(rules::GameOver);
    ASSERT_EQ(form->Notation->Record().Data.Header.Result, GetParam().result);

    Choose(EntryOf("Alpha"), EntryOf("Beta"));
    EXPECT_FALSE(game::IsComputerThinking()) << "no engine was asked for a move";
    for (int frame = 0; frame < 3; ++frame) {
        vcl::testing::ProcessMessages();
        form->RunFrame();
    }
    EXPECT_FALSE(game::IsComputerThinking());
    EXPECT_TRUE(rules::Players[0].Computer && rules::Players[1].Computer) << "both choices kept";
    EXPECT_EQ(form->cbOptWhitePlayer->ItemIndex(), EntryOf("Alpha"));
    EXPECT_THAT(form->lb2DMessage->Caption(), ::testing::Not(::testing::HasSubstr("Alpha")));
    EXPECT_THAT(form->lb2DMessage->Caption(), ::testing::Not(::testing::HasSubstr("Beta")));
    EXPECT_EQ(form->Notation->Record().Data.Header.Result, GetParam().result);
    EXPECT_TRUE(rules::GameOver);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FinishedGameTest,
    ::testing::Values(
        FinishedGameCase{"DrawnByRepetition",
                         {{27, 46}, {97, 76}, {46, 27}, {76, 97}, {27, 46}, {97, 76}, {46, 27}, {76, 97}},
                         "1/2-1/2"},
        FinishedGameCase{"Mate", {{36, 46}, {85, 65}, {37, 57}, {94, 58}}, "0-1"}),
    [](const auto& info) { return info.param.name; });

// Engines that misbehave while White's turn is theirs. Whatever they do, the player learns
// what happened and that a person plays White now, the clock stops, and White falls back to a person with the
// game as it was.
struct BrokenEngineCase {
    const char* name;
    const char* afterGo; // the script once "go" has come
    bool pressStop;
    uint32_t waitMs; // fake time that passes once the engine thinks (and Stop was pressed)
    const char* message;
};

class BrokenEngineTest : public EngineGameTest, public ::testing::WithParamInterface<BrokenEngineCase> {};

TEST_P(BrokenEngineTest, TheGameIsPlayableAgainAndThePlayerIsTold) {
    ticks.Install();
    AddEngineProgram(
        "alpha", SCRIPTED_ENGINE,
        std::string("answer isready readyok\nexpect uci\nsend id name Alpha\nsend uciok\nexpect go\n") +
            GetParam().afterGo);
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    const int32_t alpha = EntryOf("Alpha");
    ASSERT_EQ(alpha, 2);
    const rules::TSchachbrett before = rules::GameBoard;
    const std::string expected = GetParam().message + std::string(". A person plays White now");
    const auto told = [&] {
        form->RunFrame();
        return form->lb2DMessage->Visible() && form->lb2DMessage->Caption() == expected;
    };

    Choose(alpha, 0);
    ASSERT_TRUE(rules::testing::PumpUntil([&] { return told() || game::IsComputerThinking(); }));
    if (GetParam().pressStop && !told())
        form->btStopClick(form->btStop);
    // Time moves on by the whole wait in every pass, so a line that re-arms a time-out late
    // cannot outrun it.
    ASSERT_TRUE(rules::testing::PumpUntil([&] {
        ticks += GetParam().waitMs;
        return told();
    })) << form->lb2DMessage->Caption();

    EXPECT_EQ(rules::GameBoard, before);
    EXPECT_EQ(rules::SideToMove, rules::White);
    EXPECT_FALSE(game::BusyState) << "no longer calculating";
    EXPECT_FALSE(game::ClocksRunning);
    EXPECT_FALSE(form->btStop->Visible());
    EXPECT_FALSE(rules::Players[0].Computer) << "a person plays White now";
    EXPECT_TRUE(form->Brett2D->Ziehenmoeglich()) << "and moves White by hand on the 2D board";
    EXPECT_EQ(form->cbOptWhitePlayer->ItemIndex(), 0);
    form->RunFrame();
    EXPECT_FALSE(game::IsComputerThinking());
    EXPECT_TRUE(form->Notation->Enabled());
}

const BrokenEngineCase brokenEngines[] = {
    {"IllegalMove", "send bestmove e2e5\n", false, 0, "Alpha played an illegal move: e2e5"},
    {"JunkMove", "send bestmove zz\n", false, 0, "Alpha played an illegal move: zz"},
    {"NoMoveWhereThereAreMoves", "send bestmove (none)\n", false, 0, "Alpha played an illegal move: (none)"},
    {"JunkLinesThenSilence", "send hello there\nhang\n", false, rules::ThinkSilenceMs,
     "Alpha did not answer"},
    {"Silent", "hang\n", false, rules::ThinkSilenceMs, "Alpha did not answer"},
    {"Dies", "exit 3\n", false, 0, "Alpha stopped"},
    {"StopIgnored", "hang\n", true, rules::NoResponseMs, "Alpha did not answer"},
    {"StopAnsweredWithAnIllegalMove", "expect stop\nsend bestmove a1a1\n", true, 0,
     "Alpha played an illegal move: a1a1"},
};

INSTANTIATE_TEST_SUITE_P(Engines, BrokenEngineTest, ::testing::ValuesIn(brokenEngines),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace shell::testing
