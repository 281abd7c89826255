// The engine host's callbacks: an engine's answer played through the rules, refused when
// unreadable or illegal, and a turn that ends when the engine stops answering.
#include "shell/tests/shell_fixture.h"

#include "game/game_state.h"
#include "rules/game_state.h"
#include "rules/tests/board_fixtures.h"
#include "rules_vcl/chess_engine.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/tests/message_pump.h"
#include "shell/init_graphics.h"

#include <filesystem>
#include <fstream>
#include <functional>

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
        rules::SquareMoveCount[25] = 2;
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

TEST_F(ShellTest, AnIllegalAnswerIsSaidAlwaysAndTheStopButtonStays) {
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics()); // the 2D view shows the message in its label
    rules::testing::SetUpGame("4k3/8/8/8/8/8/4P3/4K3", rules::White);
    form->btStop->Show();
    EXPECT_FALSE(form->OnEngineBestMove("e2e5"));
    EXPECT_TRUE(form->lb2DMessage->Visible());
    EXPECT_EQ(form->lb2DMessage->Caption(), "[Chess Engine]: Invalid move");
    EXPECT_TRUE(form->btStop->Visible());

    form->lb2DMessage->Hide();
    EXPECT_FALSE(form->OnEngineBestMove("0000"));
    EXPECT_FALSE(form->lb2DMessage->Visible()) << "an unreadable answer is dropped without a word";
}

TEST_F(ShellTest, NoResponseEndsTheComputersTurnAndKeepsTheGame) {
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    rules::testing::SetUpGame("4k3/8/8/8/8/8/4P3/4K3", rules::White);
    const rules::TSchachbrett before = rules::GameBoard;
    rules::Players[0].Computer = true;
    rules::Players[1].Computer = true;
    game::BusyState = true;
    form->btStop->Show();
    form->OnEngineStatus(rules::EngineStopSent, rules::NoResponseText);
    EXPECT_FALSE(game::BusyState);
    EXPECT_FALSE(form->btStop->Visible());
    EXPECT_FALSE(rules::Players[0].Computer && rules::Players[1].Computer) << "the match stops";
    EXPECT_EQ(rules::GameBoard, before);
    EXPECT_FALSE(form->lb2DMessage->Visible()) << "no response is said in debug mode only";

    form->OnEngineStatus(rules::EngineStopSent, "[Chess Engine]: Alpha has ended");
    EXPECT_EQ(form->lb2DMessage->Caption(), "[Chess Engine]: Alpha has ended");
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
    void AddEngine(const std::string& Name, const fs::path& Program, const std::string& Script = "") {
        const fs::path path = fs::path(folder.Path()) / "Engines" / Name;
        fs::create_directories(path.parent_path());
        fs::copy_file(Program, path);
        if (!Script.empty())
            std::ofstream(path.string() + ".script") << Script;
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
};

TEST_F(EngineGameTest, QuendelVarloChosenInTheOptionsPlaysStockfishOnThe2DBoard) {
    ASSERT_TRUE(fs::exists("/usr/games/stockfish")) << "run scripts/install-deps.sh";
    AddEngine("QuendelVarlo", QUENDEL_VARLO);
    AddEngine("stockfish", "/usr/games/stockfish");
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

TEST_F(EngineGameTest, AnEngineThatEndsWhileThinkingEndsItsTurnAndTheGameIsKept) {
    AddEngine("alpha", SCRIPTED_ENGINE,
              "answer isready readyok\nexpect uci\nsend id name Alpha\nsend uciok\nexpect go\nexit 3\n");
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    const int32_t alpha = EntryOf("Alpha");
    ASSERT_EQ(alpha, 2);
    const rules::TSchachbrett before = rules::GameBoard;

    Choose(alpha, 0);
    ASSERT_TRUE(rules::testing::PumpUntil([&] {
        form->RunFrame();
        return form->lb2DMessage->Visible() &&
               form->lb2DMessage->Caption() == "[Chess Engine]: Alpha has ended";
    }));
    EXPECT_FALSE(game::BusyState);
    EXPECT_FALSE(form->btStop->Visible());
    EXPECT_EQ(rules::GameBoard, before);
    EXPECT_EQ(rules::SideToMove, rules::White);
}

} // namespace
} // namespace shell::testing
