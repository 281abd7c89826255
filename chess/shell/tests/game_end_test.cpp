// A finished game and the games that replace it: whatever ended the old game (a mate between
// persons or in a computer match, a loaded mated game, a draw by repetition), New game starts
// one that is not over, so the computer chosen for White in the options moves; a set-up or
// loaded position that is mate is finished, and no turn begins in it; a saved or imported
// copy of a drawn game is over at its last move as the game was.
#include "shell_testing/shell_fixture.h"

#include "game/game_state.h"
#include "game/play/turn_flow.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules_vcl/brett.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/init_graphics.h"
#include "vcl_testing/message_wait.h"

#include <utility>
#include <vector>

namespace shell::testing {
namespace {

using Moves = std::vector<std::pair<uint8_t, uint8_t>>;

// 1.f3 e5 2.g4 Qh4#
const Moves FoolsMate = {{36, 46}, {85, 65}, {37, 57}, {94, 58}};
// 1.e4 e5 2.Bc4 Nc6 3.Qh5 Nf6: White mates with Qxf7.
const Moves BeforeScholarsMate = {{35, 55}, {85, 65}, {26, 53}, {92, 73}, {24, 68}, {97, 76}};
const Moves KnightsDance = {{27, 46}, {97, 76}, {46, 27}, {76, 97}, {27, 46}, {97, 76}, {46, 27}, {76, 97}};

constexpr int32_t PlayerEntry = 0;
constexpr int32_t OwnSearchEntry = 1;

enum class End {
    MateByPersons,
    MateInAComputerMatch,
    LoadedMatedGame,
    DrawByRepetition,
    LoadedDraw,
    ImportedDraw
};

class GameEndTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CreateMainWindow();
        ASSERT_TRUE(InitGraphics()); // the 2D board, whose frames change the turn
        rules::MakeBothPlayersLocalPersons();
        TakeQuestions();
    }
    void PlayByHand(const Moves& Played) {
        for (const auto& [from, to] : Played) {
            Drag2D(from, to);
            form->RunFrame();
        }
    }
    // Opens the options by their button, chooses the players with their levels and closes
    // them.
    void ChoosePlayers(int32_t White, int32_t Black, int32_t WhiteLevel = 1, int32_t BlackLevel = 1) {
        form->bOptionenClick(form->bOptionen);
        ASSERT_TRUE(form->pOptionen->Visible()) << form->lb2DMessage->Caption();
        form->cbOptWhitePlayer->SetItemIndex(White);
        form->cbOptBlackPlayer->SetItemIndex(Black);
        form->cbStrengthWhite->SetItemIndex(WhiteLevel - 1);
        form->cbStrengthBlack->SetItemIndex(BlackLevel - 1);
        form->btOptionsCloseClick(form->btOptionsClose);
    }
    bool RunFramesUntil(const std::function<bool()>& Done) {
        return rules::testing::PumpUntil([&] {
            form->RunFrame();
            return Done();
        });
    }
    std::string Pgn() const {
        std::string pgn;
        form->Notation->Record().GetPGNText(pgn);
        return pgn;
    }
    void FinishGame(End Which) {
        switch (Which) {
        case End::MateByPersons:
            PlayByHand(FoolsMate);
            break;
        case End::MateInAComputerMatch:
            // Both sides by the own search from here; White mates at once and the match stops.
            PlayByHand(BeforeScholarsMate);
            ChoosePlayers(OwnSearchEntry, OwnSearchEntry, 3, 1);
            ASSERT_TRUE(RunFramesUntil([] { return rules::GameOver; })) << Pgn();
            ASSERT_FALSE(rules::Players[0].Computer) << "the match's end gave White back to a person";
            break;
        case End::LoadedMatedGame:
            PlayByHand(FoolsMate);
            ASSERT_TRUE(form->SaveGameFile("mated", ""));
            form->btNeuClick(form->btNeu);
            ASSERT_TRUE(form->LoadGameFile("mated.sav"));
            break;
        case End::DrawByRepetition:
            answer = vcl::mrYes;
            PlayByHand(KnightsDance);
            break;
        case End::LoadedDraw:
            // The file keeps no agreement: the game's own last position and result draw it.
            FinishGame(End::DrawByRepetition);
            ASSERT_TRUE(form->SaveGameFile("drawn", ""));
            form->btNeuClick(form->btNeu);
            ASSERT_FALSE(rules::GameOver);
            ASSERT_TRUE(form->LoadGameFile("drawn.sav"));
            break;
        case End::ImportedDraw: {
            FinishGame(End::DrawByRepetition);
            const std::string copied = Pgn();
            form->btNeuClick(form->btNeu);
            form->PGNPGNDblClick(form->PGN, copied, 0);
            form->Notation->GotoEnd(); // its last move clicked in the list
            break;
        }
        }
    }
};

struct EndCase {
    const char* name;
    End end;
    const char* result;
};

class NewGameAfterTheEndTest : public GameEndTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(NewGameAfterTheEndTest, TheComputerChosenForWhiteMoves) {
    const EndCase& c = GetParam();
    FinishGame(c.end);
    ASSERT_TRUE(rules::GameOver);
    ASSERT_EQ(form->Notation->Record().Data.Header.Result, c.result);

    form->btNeuClick(form->btNeu);
    ChoosePlayers(OwnSearchEntry, PlayerEntry);
    EXPECT_TRUE(rules::Players[0].Computer);
    ASSERT_TRUE(RunFramesUntil([] {
        return rules::SideToMove == rules::Black && !game::IsComputerThinking();
    })) << "White's move was not started";
    EXPECT_NE(rules::GameBoard, rules::StartPosition()) << "White's move stands on the board";
    EXPECT_NE(Pgn().find("1."), std::string::npos) << Pgn();
    EXPECT_FALSE(rules::GameOver);
    EXPECT_TRUE(form->Brett2D->Ziehenmoeglich()) << "Black, a person, may answer";
}

INSTANTIATE_TEST_SUITE_P(Ends, NewGameAfterTheEndTest,
                         ::testing::Values(EndCase{"MateByPersons", End::MateByPersons, "0-1"},
                                           EndCase{"MateInAComputerMatch", End::MateInAComputerMatch, "1-0"},
                                           EndCase{"LoadedMatedGame", End::LoadedMatedGame, "0-1"},
                                           EndCase{"DrawByRepetition", End::DrawByRepetition, "1/2-1/2"},
                                           EndCase{"LoadedDraw", End::LoadedDraw, "1/2-1/2"},
                                           EndCase{"ImportedDraw", End::ImportedDraw, "1/2-1/2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A jump back in the move list from the mate goes back to a game under way: the computer
// chosen for the side to move there moves, and the jump announces no end.
TEST_F(GameEndTest, AJumpBackFromTheMateLeavesAGameTheComputerPlaysOn) {
    PlayByHand(FoolsMate);
    ASSERT_TRUE(rules::GameOver);
    form->Notation->GotoStart();
    EXPECT_FALSE(rules::GameOver);
    form->Notation->GotoEnd();
    EXPECT_TRUE(rules::GameOver) << "the mate is over again";
    TakeQuestions();

    form->Notation->GotoStart();
    ChoosePlayers(OwnSearchEntry, PlayerEntry);
    ASSERT_TRUE(RunFramesUntil([] {
        return rules::SideToMove == rules::Black && !game::IsComputerThinking();
    })) << "White's move was not started";
    EXPECT_NE(rules::GameBoard, rules::StartPosition());
    EXPECT_TRUE(TakeQuestions().empty());
}

// A finished game takes no move and begins no turn: a move tried says that the game is over and
// how it ended, the suggestion is refused alike, and the record, the board and the standing
// clocks stay as the end left them.
enum class TryKind { Drag2D, Suggest };

struct TryAfterTheEndCase {
    const char* name;
    End end;
    TryKind tried;
    const char* said;
};

class TryAfterTheEndTest : public GameEndTest, public ::testing::WithParamInterface<TryAfterTheEndCase> {};

TEST_P(TryAfterTheEndTest, TakesNoMoveAndSaysHowItEnded) {
    const TryAfterTheEndCase& c = GetParam();
    FinishGame(c.end);
    ASSERT_TRUE(rules::GameOver);
    const rules::TSchachbrett end = rules::GameBoard;
    const std::string pgn = Pgn();
    const double white = game::WhiteClock, black = game::BlackClock;

    if (c.tried == TryKind::Drag2D) {
        Drag2D(35, 55); // e2-e4: a move the position allows after the draw, not after the mate
    } else {
        form->btSuggest->SetPressed(true);
        form->btSuggestClick(form->btSuggest);
        EXPECT_FALSE(form->btSuggest->Pressed());
    }
    for (int frame = 0; frame < 3; ++frame)
        form->RunFrame();

    EXPECT_EQ(form->lb2DMessage->Caption(), c.said);
    EXPECT_TRUE(rules::GameOver);
    EXPECT_FALSE(game::IsComputerThinking());
    EXPECT_EQ(rules::GameBoard, end);
    ExpectBoard2DShowsTheGame("after the move tried");
    EXPECT_EQ(Pgn(), pgn) << "the record keeps its end";
    EXPECT_FALSE(game::ClocksRunning);
    EXPECT_EQ(game::WhiteClock, white);
    EXPECT_EQ(game::BlackClock, black);
}

INSTANTIATE_TEST_SUITE_P(
    Tries, TryAfterTheEndTest,
    ::testing::Values(TryAfterTheEndCase{"MoveAfterTheDraw", End::DrawByRepetition, TryKind::Drag2D,
                                         "The game is over: a draw by repetition"},
                      TryAfterTheEndCase{"SuggestionAfterTheDraw", End::DrawByRepetition, TryKind::Suggest,
                                         "The game is over: a draw by repetition"},
                      TryAfterTheEndCase{"MoveAfterALoadedDraw", End::LoadedDraw, TryKind::Drag2D,
                                         "The game is over: a draw by repetition"},
                      TryAfterTheEndCase{"SuggestionAfterALoadedDraw", End::LoadedDraw, TryKind::Suggest,
                                         "The game is over: a draw by repetition"},
                      TryAfterTheEndCase{"MoveAfterAnImportedDraw", End::ImportedDraw, TryKind::Drag2D,
                                         "The game is over: a draw by repetition"},
                      TryAfterTheEndCase{"MoveAfterTheMate", End::MateByPersons, TryKind::Drag2D,
                                         "The game is over: White is checkmate"},
                      TryAfterTheEndCase{"SuggestionAfterTheMate", End::MateByPersons, TryKind::Suggest,
                                         "The game is over: White is checkmate"}),
    [](const auto& info) { return std::string(info.param.name); });

// The draw stands at the move it was agreed after, also in a saved or imported copy of the
// game: a jump there keeps the game over, a jump to an earlier move lets it go on, and a move
// played there ends the draw's record.
struct DrawCase {
    const char* name;
    End end;
};

class DrawStandsTest : public GameEndTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawStandsTest, WhereItWasAgreed) {
    FinishGame(GetParam().end);
    ASSERT_TRUE(rules::GameOver);
    TakeQuestions();

    form->Notation->PrevMove();
    EXPECT_FALSE(rules::GameOver) << "one move before the draw";
    form->Notation->GotoEnd();
    EXPECT_TRUE(rules::GameOver) << "back at the draw";
    EXPECT_TRUE(rules::DrawAgreed);
    form->Notation->GotoStart();
    EXPECT_FALSE(rules::GameOver);

    // From the start position the game goes on: White's move is played, and the draw is gone.
    Drag2D(35, 55);
    form->RunFrame();
    EXPECT_EQ(rules::GameBoard[55], rules::Pawn);
    EXPECT_EQ(form->Notation->Record().Data.Header.Result, "*");
    EXPECT_FALSE(form->Notation->Record().DrawStandsHere());
    EXPECT_FALSE(rules::GameOver);
    EXPECT_TRUE(game::ClocksRunning) << "the game goes on";
}

INSTANTIATE_TEST_SUITE_P(Draws, DrawStandsTest,
                         ::testing::Values(DrawCase{"Agreed", End::DrawByRepetition},
                                           DrawCase{"Loaded", End::LoadedDraw},
                                           DrawCase{"Imported", End::ImportedDraw}),
                         [](const auto& info) { return std::string(info.param.name); });

// A position that ends the game when it is taken: the end is announced once, and neither the
// side's computer nor the options closing with it chosen begins a turn.
enum class Position { SetUpMate, LoadedMate };

struct MatePositionCase {
    const char* name;
    Position position;
    int32_t matedPlayer;
    const char* announcement;
};

class MatePositionTest : public GameEndTest, public ::testing::WithParamInterface<MatePositionCase> {
protected:
    void Take(Position Which) {
        switch (Which) {
        case Position::SetUpMate:
            // White Kg6, Qa8; Black Kh8 to move, played by the own search.
            rules::LoadLocalPlayers({{{"White", false, false, -1, 1}, {"Black", true, false, -1, 1}}});
            form->bSetPos->SetPressed(true);
            form->bSetPosClick(form->bSetPos);
            form->Brett2D->PositionRef()[77] = rules::King;
            form->Brett2D->PositionRef()[91] = rules::Queen;
            form->Brett2D->PositionRef()[98] = -rules::King;
            form->btWeiss->SetPressed(false);
            form->btSchwarz->SetPressed(true);
            form->bSetPosOkClick(form->bSetPosOk);
            break;
        case Position::LoadedMate:
            PlayByHand(FoolsMate);
            ASSERT_TRUE(form->SaveGameFile("mated", ""));
            form->btNeuClick(form->btNeu);
            ASSERT_FALSE(rules::GameOver);
            ASSERT_TRUE(form->LoadGameFile("mated.sav"));
            break;
        }
    }
};

TEST_P(MatePositionTest, StaysFinishedAndBeginsNoTurn) {
    const MatePositionCase& c = GetParam();
    Take(c.position);
    ASSERT_TRUE(rules::GameOver);
    EXPECT_EQ(form->lb2DMessage->Caption(), c.announcement);
    const rules::TSchachbrett mate = rules::GameBoard;
    const std::string pgn = Pgn();

    const int32_t mated = c.matedPlayer == 0 ? OwnSearchEntry : PlayerEntry;
    ChoosePlayers(mated, c.matedPlayer == 1 ? OwnSearchEntry : PlayerEntry);
    for (int frame = 0; frame < 3; ++frame) {
        vcl::testing::ProcessMessages();
        form->RunFrame();
    }
    EXPECT_FALSE(game::IsComputerThinking());
    EXPECT_TRUE(rules::GameOver);
    EXPECT_EQ(rules::GameBoard, mate);
    EXPECT_EQ(Pgn(), pgn);
    EXPECT_TRUE(rules::Players[static_cast<size_t>(c.matedPlayer)].Computer) << "the choice is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MatePositionTest,
    ::testing::Values(MatePositionCase{"SetUpMate", Position::SetUpMate, 1, "Black is checkmate!"},
                      MatePositionCase{"LoadedMate", Position::LoadedMate, 0, "White is checkmate!"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shell::testing
