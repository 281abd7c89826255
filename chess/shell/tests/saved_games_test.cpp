// The saved-games panel on the main window: saving under typed names, loading with the
// state restored, damaged files refused with the game kept, the lists, deleting and the
// PGN import.
#include "shell_testing/shell_3d_fixture.h"
#include "shell_testing/shell_fixture.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/main_view.h"
#include "game/pieces/captured_rows.h"
#include "game/play/turn_flow.h"
#include "rules/fen.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/players.h"
#include "shell/init_graphics.h"
#include "shell/net_handover.h"
#include "shell/saved_game_file.h"

#include "os/files.h"
#include "os/unique_fd.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>

namespace shell::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives saving, loading, listing, deleting and importing games through the main form, against
// files in the fixture's folder. A typical test plays moves through the rules, saves or plants a
// file, starts a new game and loads it, then compares the notation's PGN with the board, clocks
// and players. Those live in globals of the rules and game namespaces, so a test sets what it
// depends on. Messages and questions collect until TakeQuestions fetches and clears them; call it
// after a step whose messages do not matter, or they turn up in the next comparison.
class SavedGamesTest : public ShellTest {
protected:
    // The base fixture has to be ready before the window is created, and the helpers below all
    // rely on the form or the folder.
    void SetUp() override {
        ShellTest::SetUp();
        CreateMainWindow();
    }
    // This reads the record behind the notation, which holds the whole game even when the board
    // shows an earlier position.
    std::string Pgn() {
        std::string text;
        form->Notation->Record().GetPGNText(text);
        return text;
    }
    void PlayTwoMoves() {
        // A square is ten times (rank + 1) plus the file counted from a = 1: e2 is 3 * 10 + 5 = 35
        // and e4 is 55. The other square numbers in these tests follow the same rule.
        ASSERT_TRUE(rules::EnterMove(35, 55, false)); // e2-e4
        ASSERT_TRUE(rules::EnterMove(85, 65, false)); // e7-e5
    }
    // Goes the player's way, through the two edit fields and the button handler, so name checks
    // and the overwrite question take part. Tests that need the result or the error text call
    // SaveGameFile directly.
    void Save(const std::string& Name, const std::string& Comment = "") {
        form->Edit1->SetText(Name);
        form->Edit2->SetText(Comment);
        form->btSaveClick(form->btSave);
    }
    // Saves the game as "again" and reads the file back.
    TSavedGame SaveAndRead() {
        std::string error;
        EXPECT_TRUE(form->SaveGameFile("again", "", error)) << error;
        const std::optional<std::string> bytes = os::ReadWholeFile(folder.Path() + "/again.sav");
        TSavedGameLimits limits;
        // The high count keeps the decoder from refusing an engine index because of what is
        // installed where the test runs.
        limits.EngineCount = 1000;
        std::optional<TSavedGame> game = DecodeSavedGame(bytes.value_or(""), limits, error);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed decode is
        // recorded here and a default game goes back to the caller.
        EXPECT_TRUE(game) << error;
        return game.value_or(TSavedGame{});
    }
    std::vector<std::string> SavedFiles() {
        std::vector<std::string> names;
        for (const os::FolderEntry& entry : os::ListFolder(folder.Path(), "*.sav"))
            names.push_back(entry.name);
        return names;
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int i = 0; i < form->lbFiles->Items()->Count(); ++i)
            lines.push_back(form->lbFiles->Items()->Strings(i));
        return lines;
    }
};

// A file whose state counts, as the program writes one: the side to move is Player's, the
// kings and rooks never moved.
TSavedGame StoredGame(const std::string& Pgn, int16_t Player, int32_t MoveIndex) {
    TSavedGame game;
    game.PGN = Pgn;
    game.PlayerToMove = Player;
    // Player 0 goes with side 1 and player 1 with side -1. The decoder refuses a file in which
    // they disagree, so both are derived from the one argument.
    game.SideToMove = game.SearchColour = Player == 0 ? 1 : -1;
    game.MoveIndex = MoveIndex;
    return game;
}

// The second save adds the extension itself and must still hit the first file, hence the question.
// The fixture's default answer lets the overwrite go ahead, which the changed comment proves.
TEST_F(SavedGamesTest, ANameWithOrWithoutItsExtensionIsOneFile) {
    PlayTwoMoves();
    Save("match", "first");
    EXPECT_THAT(TakeQuestions(), IsEmpty());
    Save("match.sav", "second");
    EXPECT_THAT(TakeQuestions(), ElementsAre("Override existing game?"));
    EXPECT_THAT(SavedFiles(), ElementsAre("match.sav"));
    const std::optional<std::string> bytes = os::ReadWholeFile(folder.Path() + "/match.sav");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(SavedComment(*bytes), "second");
}

TEST_F(SavedGamesTest, UnusableNamesAreRefusedAndNothingIsWritten) {
    // Empty, blank and extension-only names leave nothing to call the file; separators of either
    // kind would point to another folder. Each attempt must give exactly one message.
    for (const char* name : {"", "   ", ".sav", "../outside", "a/b", "a\\b"}) {
        Save(name);
        const std::vector<std::string> said = TakeQuestions();
        ASSERT_EQ(said.size(), 1u) << name;
        EXPECT_TRUE(said[0] == "Please enter a name" || said[0].find("must not contain") != std::string::npos)
            << name << ": " << said[0];
    }
    EXPECT_THAT(SavedFiles(), IsEmpty());
}

TEST_F(SavedGamesTest, AFailedSaveSaysWhyAndKeepsThePanelOpen) {
    // A directory under the target name makes the write fail with a system error whose text must
    // reach the player. The single expected message also shows that no overwrite question is asked
    // for it.
    std::filesystem::create_directory(folder.Path() + "/blocked.sav");
    form->btFile->SetPressed(true);
    form->btFileClick(form->btFile);
    Save("blocked");
    EXPECT_THAT(TakeQuestions(),
                ElementsAre(AllOf(HasSubstr("The game could not be saved: "), HasSubstr("Is a directory"))));
    EXPECT_TRUE(form->pFile->Visible());
}

// A save killed before its rename leaves "<name>.sav.tmp-" and six letters or digits: the next
// start and the next save remove exactly those, never a save under way or another file.
TEST_F(ShellTest, TheStartAndEachSaveRemoveOnlyUnfinishedSaves) {
    // Planted twice, because the clean-up at the start removes the first pair and the save needs
    // leftovers of its own.
    const auto plantStale = [&] {
        folder.Add("match.sav.tmp-a1B2c3", "half a game");
        folder.Add("autosave.sav.tmp-ZZ9zz9", "half a game");
    };
    // Each name misses the pattern in one way: no ".sav" before the temporary suffix, an
    // underscore and a dot among the six characters, only three characters, or no suffix at all.
    const std::vector<std::string> others = {
        "keep.sav",          "notes.tmp-abcdef", "photo.bmp.tmp-abcdef", "match.sav.tmp-ab_c.d",
        "match.sav.tmp-abc", "match.sav~"};
    for (const std::string& name : others)
        folder.Add(name, "not a leftover");
    // Names without either marker are ignored, so other files in the folder do not disturb the
    // comparison. The result is sorted because it is compared element by element.
    const auto leftFiles = [&] {
        std::vector<std::string> names;
        for (const os::FolderEntry& entry : os::ListFolder(folder.Path(), "*"))
            if (entry.name.find(".tmp-") != std::string::npos || entry.name.find("sav") != std::string::npos)
                names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> kept = others;
    std::sort(kept.begin(), kept.end());

    plantStale();
    // The leftovers must be in place before the window exists, which is why this test uses the
    // base fixture and not the one that creates the window in SetUp.
    CreateMainWindow();
    EXPECT_EQ(leftFiles(), kept) << "the start removes the stale temporaries";

    plantStale();
    // Another instance's save under way holds its temporary's lock.
    const std::string underWay = folder.Add("other.sav.tmp-Wr1t3s", "being written");
    // A flock belongs to the open file description, so this descriptor conflicts with one the save
    // opens itself, even within a single process. It must stay open until the last check, since
    // closing it drops the lock.
    os::UniqueFd writer(::open(underWay.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(writer.Get(), LOCK_EX), 0);
    std::string error;
    ASSERT_TRUE(form->SaveGameFile("fresh", "", error)) << error;
    kept.push_back("fresh.sav");
    kept.push_back("other.sav.tmp-Wr1t3s");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(leftFiles(), kept) << "a save removes the stale temporaries and keeps one under way";
}

TEST_F(SavedGamesTest, ARoundTripRestoresTheMovesClocksCountersAndPlayers) {
    PlayTwoMoves();
    const std::string pgn = Pgn();
    game::SetClocks(0.01, 0.02, game::ClocksRunning);
    rules::SetComputerPlays(1, true);
    rules::SetPlayerDepths(rules::Players[0].Depth, 7);
    // A copy, taken before the new game below changes the live counters.
    const auto counters = rules::SquareMoveCount;
    const int32_t moves = rules::HalfMoveCount;
    std::string error;
    ASSERT_TRUE(form->SaveGameFile("round", "c", error)) << error;

    form->btNeuClick(form->btNeu);
    TakeQuestions();
    // Clocks and depth get values that differ from the saved ones. Without that, a load that
    // restored nothing could pass the checks below.
    game::SetClocks(0, 0, game::ClocksRunning);
    rules::SetPlayerDepths(rules::Players[0].Depth, 2);
    ASSERT_NE(Pgn(), pgn);

    ASSERT_TRUE(form->LoadGameFile("round.sav"));
    EXPECT_THAT(TakeQuestions(), IsEmpty());
    EXPECT_EQ(Pgn(), pgn);
    EXPECT_EQ(rules::GameBoard[65], -rules::Pawn);
    EXPECT_EQ(game::WhiteClock, 0.01);
    EXPECT_EQ(game::BlackClock, 0.02);
    EXPECT_EQ(rules::HalfMoveCount, moves);
    // The file stores 99 counters, indices 0 to 98, so the comparison stops there.
    EXPECT_TRUE(std::equal(counters.begin(), counters.begin() + 99, rules::SquareMoveCount.begin()));
    EXPECT_EQ(rules::Players[1].Depth, 7);
    EXPECT_TRUE(rules::Players[1].Computer);
    EXPECT_EQ(rules::Players[1].Name, "Black");
    EXPECT_EQ(rules::PlayerIndex, 0);
    EXPECT_TRUE(game::ClocksRunning);
    EXPECT_EQ(form->cbOptBlackPlayer->ItemIndex(), 1);
}

TEST_F(SavedGamesTest, AStoredPlayerToMoveBeyondBothReplaysOnlyTheMoves) {
    PlayTwoMoves();
    TSavedGame stored;
    form->Notation->Record().GetPGNText(stored.PGN);
    // With player 2 to move, the stored state does not count. The clock and the computer flag are
    // set to values a new game does not have, so taking either of them over would show.
    stored.PlayerToMove = 2;
    stored.WhiteClock = 0.3;
    stored.Players[0].Computer = true;
    folder.Add("other.sav", EncodeSavedGame(stored));
    form->btNeuClick(form->btNeu);
    TakeQuestions();

    ASSERT_TRUE(form->LoadGameFile("other.sav"));
    EXPECT_EQ(Pgn(), stored.PGN);
    EXPECT_EQ(game::WhiteClock, 0) << "the clocks are not taken";
    EXPECT_FALSE(rules::Players[0].Computer) << "the players are not taken";
}

TEST_F(SavedGamesTest, DamagedFilesAreRefusedWithTheReasonAndTheGameStays) {
    PlayTwoMoves();
    const std::string pgn = Pgn();
    // A copy of the whole board, compared after each refusal to show that a failed load has not
    // left a half-replayed position.
    const rules::TSchachbrett board = rules::GameBoard;
    TSavedGame garbage;
    garbage.PGN = "this is { no game";
    std::string truncated = EncodeSavedGame(TSavedGame{});
    truncated.resize(300);
    TSavedGame hostileEngine;
    hostileEngine.Players[0].EngineIndex = 30000;
    TSavedGame impossible; // a position no game reaches, and the king taken from it
    // Player 2 keeps the state checks out of the way, so the refusal has to come from the position
    // itself.
    impossible.PlayerToMove = 2;
    impossible.PGN = "[FEN \"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. Qxe8 *\n";
    const std::string header = "[Event \"x\"]\n\n";
    // The files fail at successive depths: the first three while the bytes are decoded, garbage
    // and impossible on their text or position, the last two because a well-formed state
    // contradicts the moves. In castles.sav five moves a side give the stored index of 10 and
    // White to move, so the untouched king counter is what does not fit.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } files[] = {
        {"empty.sav", "", "the file is too short"},
        {"truncated.sav", truncated, "the file is too short"},
        {"engine.sav", EncodeSavedGame(hostileEngine), "engine 30000 is not installed"},
        {"garbage.sav", EncodeSavedGame(garbage), "its moves are no game the notation can read"},
        {"impossible.sav", EncodeSavedGame(impossible), "Black is in check but White is to move"},
        // Black is to move after 1. e4; a state saying White leaves both sides stuck.
        {"stuck.sav", EncodeSavedGame(StoredGame(header + "1. e4 *", 0, 1)),
         "its moves leave Black to move but its state says White"},
        // The king went out and back: counters that never saw it move would let it castle.
        {"castles.sav",
         EncodeSavedGame(
             StoredGame(header + "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. Ke2 Nf6 5. Ke1 Ng4 *", 0, 10)),
         "its castling rights do not fit its moves"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        folder.Add(file.name, file.bytes);
        EXPECT_FALSE(form->LoadGameFile(file.name));
        EXPECT_THAT(TakeQuestions(), ElementsAre(AllOf(HasSubstr("The saved game could not be read: "),
                                                       HasSubstr(file.reason))));
        EXPECT_EQ(Pgn(), pgn);
        EXPECT_EQ(rules::GameBoard, board);
        // After e4 and e5 it is White's turn, and it must still be so after each refusal.
        EXPECT_EQ(rules::TurnSide, rules::White);
    }
    EXPECT_FALSE(form->LoadGameFile("missing.sav"));
    EXPECT_THAT(TakeQuestions(), ElementsAre(HasSubstr("cannot be opened")));
}

// Files that earlier versions wrote after a set-up or an import: the move index holds the
// FEN's move number, and a chess960 game's rights name its own rooks. They load, with the
// replay's move count.
TEST_F(SavedGamesTest, FilesOfEarlierVersionsLoadWithTheReplaysMoveCount) {
    // In the first file the index comes from the FEN's move number: (30 - 1) * 2 = 58, while the
    // text holds two half-moves. The second stores 0 for three half-moves. After loading, the
    // count must be the number replayed.
    const struct {
        const char* name;
        std::string pgn;
        int32_t storedIndex;
        int32_t plies;
    } files[] = {
        {"setup.sav", "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 30\"]\n\n30. e4 Kd7 *\n", 58, 2},
        {"chess960.sav",
         "[SetUp \"1\"]\n[FEN \"rk4r1/pppppppp/8/8/8/8/PPPPPPPP/RK4R1 w KQkq f1 0 1\"]\n\n1. a3 a6 2. h3 *\n",
         0, 3},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // Both positions start with White, so an even number of half-moves leaves player 0 to move
        // and an odd number player 1. For a position that starts with Black this would have to be
        // turned round.
        TSavedGame stored = StoredGame(file.pgn, file.plies % 2, file.storedIndex);
        folder.Add(file.name, EncodeSavedGame(stored));
        ASSERT_TRUE(form->LoadGameFile(file.name));
        EXPECT_THAT(TakeQuestions(), IsEmpty());
        EXPECT_EQ(rules::HalfMoveCount, file.plies);
        EXPECT_EQ(rules::TurnSide, file.plies % 2 == 0 ? rules::White : rules::Black);
    }
}

// Whatever the game went through, the file the program writes loads back as the same game,
// at the end of its moves with the turn and rights they give, and is written again alike.
TEST_F(SavedGamesTest, EveryFileTheProgramWritesLoadsBackTheSame) {
    // Each game leaves something a plain replay could get wrong: the en-passant square after e4,
    // White's rights lost once the king has moved though it is back on e1, and a notation that
    // stands before its last move. The import starts from rights "Kq" with Black to move; Ra7
    // gives up the q, which leaves "w K -".
    const struct {
        const char* name;
        std::function<void(TFMain&)> play;
        const char* turnAndRights; // side, castling and en-passant fields of the loaded game's FEN
    } games[] = {
        {"a new game", [](TFMain&) {}, "w KQkq -"},
        {"moves", [](TFMain&) { ASSERT_TRUE(rules::EnterMove(35, 55, false)); }, "b KQkq e3"},
        {"the king out and back",
         [](TFMain&) {
             for (const auto& [from, to] : std::vector<std::pair<int32_t, int32_t>>{
                      {35, 55}, {85, 65}, {25, 35}, {97, 76}, {35, 25}, {76, 97}})
                 ASSERT_TRUE(rules::EnterMove(from, to, false));
         },
         "w kq -"},
        {"the notation stepped back",
         [](TFMain& form) {
             ASSERT_TRUE(rules::EnterMove(35, 55, false));
             ASSERT_TRUE(rules::EnterMove(85, 65, false));
             ASSERT_TRUE(rules::EnterMove(27, 46, false));
             form.Notation->PrevMove();
         },
         "b KQkq -"},
        {"an imported position",
         [](TFMain& form) {
             form.PGNPGNDblClick(
                 form.PGN, "[Event \"x\"]\n[FEN \"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 20\"]\n\n20... Ra7 *\n",
                 0);
             form.Notation->GotoEnd();
         },
         "w K -"},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.name);
        form->btNeuClick(form->btNeu);
        TakeQuestions();
        game.play(*form);
        ASSERT_THAT(TakeQuestions(), IsEmpty());
        const TSavedGame written = SaveAndRead();
        // Clears the board between writing and loading, so that the comparison cannot succeed on
        // what was left from before.
        form->btNeuClick(form->btNeu);
        TakeQuestions();
        ASSERT_TRUE(form->LoadGameFile("again.sav"));
        EXPECT_THAT(TakeQuestions(), IsEmpty());
        EXPECT_EQ(Pgn(), written.PGN);
        const std::string fen = rules::CurrentFEN();
        const size_t side = fen.find(' ');
        // Takes the text between the first space and the half-move field: "... w KQkq - 0 1" gives
        // "w KQkq -". This counts on that field being 0; with another number the cut would run to
        // the end of the string.
        EXPECT_EQ(fen.substr(side + 1, fen.find(" 0 ") - side - 1), game.turnAndRights) << fen;
        // The players follow the rules for a loaded game's side to move; the game is the same.
        const auto fields = [](const TSavedGame& g) {
            // The tuple holds references into its argument, so compare it within the same
            // expression. Kept in a variable, the one made from SaveAndRead's temporary would
            // dangle.
            return std::tie(g.PGN, g.PlayerToMove, g.SideToMove, g.InCheck, g.SearchPly, g.SearchColour,
                            g.MoveIndex, g.Counters, g.WhiteClock, g.BlackClock);
        };
        EXPECT_EQ(fields(SaveAndRead()), fields(written));
    }
}

TEST_F(SavedGamesTest, LowerCaseCastlingLoadsAsCastlingAndNamesKeepTheirLetters) {
    // Seven half-moves end with White's castling, so player 1 is to move and the index is 7. Both
    // names contain a small o, which must survive the change of o-o to O-O.
    const TSavedGame stored =
        StoredGame("[White \"Bob\"]\n[Black \"Joe\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. o-o *", 1, 7);
    folder.Add("castle.sav", EncodeSavedGame(stored));
    ASSERT_TRUE(form->LoadGameFile("castle.sav")) << ::testing::PrintToString(TakeQuestions());
    EXPECT_EQ(rules::GameBoard[27], rules::King);
    EXPECT_THAT(Pgn(), HasSubstr("O-O"));
    EXPECT_THAT(Pgn(), HasSubstr("Bob"));
}

TEST_F(SavedGamesTest, TheListShowsCommentsOfSavedGamesOnlyAndEveryFile) {
    for (int i = 0; i < 130; ++i) {
        TSavedGame game;
        game.Comment = "note " + std::to_string(i);
        // Starting at 1000 gives all names four digits, so sorting by name agrees with counting
        // and note 0 comes first.
        folder.Add("g" + std::to_string(1000 + i) + ".sav", EncodeSavedGame(game));
    }
    folder.Add("games.pgn", "[Event \"A\"]\n\n1. e4 *\n");
    form->ListSavedGames("sav");
    ASSERT_EQ(form->FileInfos.size(), 130u);
    EXPECT_THAT(Lines()[0], ::testing::StartsWith("g1000.sav : "));
    EXPECT_THAT(Lines()[0], ::testing::EndsWith("    note 0"));
    EXPECT_TRUE(form->btSave->Visible());

    form->btPGN->SetPressed(true);
    form->btPGNClick(form->btPGN);
    ASSERT_EQ(Lines().size(), 1u);
    // A PGN file has no saved comment, so the line ends with the four blanks that otherwise stand
    // before one.
    EXPECT_THAT(Lines()[0], ::testing::EndsWith("    "));
    EXPECT_EQ(form->btLoad->Caption(), "Import");
    EXPECT_FALSE(form->btSave->Visible());
}

TEST_F(SavedGamesTest, ClickingALineTakesItsNameAndDeletingAsksFirst) {
    folder.Add("keep.sav", EncodeSavedGame(TSavedGame{}));
    form->ListSavedGames("sav");
    form->lbFiles->SetItemIndex(0);
    form->lbFilesClick(form->lbFiles);
    // The extension is dropped from the field, and saving adds it again, so a clicked name can be
    // used for saving as it stands.
    EXPECT_EQ(form->Edit1->GetText(), "keep");

    // Refusing must leave the file in place. The later yes has to remove it both from the folder
    // and from the list kept in FileInfos.
    answer = vcl::mrNo;
    form->btDeleteClick(form->btDelete);
    EXPECT_THAT(TakeQuestions(), ElementsAre("Delete marked game?"));
    EXPECT_THAT(SavedFiles(), ElementsAre("keep.sav"));
    answer = vcl::mrYes;
    form->btDeleteClick(form->btDelete);
    EXPECT_THAT(SavedFiles(), IsEmpty());
    EXPECT_TRUE(form->FileInfos.empty());
}

TEST_F(SavedGamesTest, ThePanelOpensCentredAndClosesOnlyThroughItsButton) {
    form->btFile->SetPressed(true);
    form->btFileClick(form->btFile);
    EXPECT_TRUE(form->pFile->Visible());
    EXPECT_FALSE(form->pControl->Enabled());
    // A click releases the button before its handler runs, which is imitated here. The handler has
    // to press it again, because the panel closes through its own button.
    form->btFile->SetPressed(false);
    form->btFileClick(form->btFile);
    EXPECT_TRUE(form->btFile->Pressed()) << "a second click keeps it open";
    form->btFileCloseClick(form->btFileClose);
    EXPECT_FALSE(form->pFile->Visible());
    EXPECT_TRUE(form->pControl->Enabled());

    // With both players run by the computer the panel must not open, and the button must spring
    // back so that it does not show an open panel.
    rules::SetComputerPlays(0, true);
    rules::SetComputerPlays(1, true);
    form->btFile->SetPressed(true);
    form->btFileClick(form->btFile);
    EXPECT_FALSE(form->btFile->Pressed()) << "refused during a computer match";
    EXPECT_FALSE(form->pFile->Visible());
}

TEST_F(SavedGamesTest, TheAutosaveWritesThroughTheGamesView) {
    PlayTwoMoves();
    // Calls through the view interface that the game code sees, which must lead to the same saving
    // as the form's own method.
    EXPECT_TRUE(game::MainView().SaveGameFile("autosave", ""));
    EXPECT_THAT(SavedFiles(), ElementsAre("autosave.sav"));
}

TEST_F(SavedGamesTest, AnImportedPGNGameStartsAtItsFirstPositionWithTwoPeople) {
    folder.Add("games.pgn", "[Event \"Club\"]\n[Site \"Town\"]\n[Date \"1999.??.??\"]\n[White \"Ann\"]\n"
                            "[Black \"Ben\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 1-0\n\n"
                            "[Event \"?\"]\n[White \"Cid\"]\n[Black \"Dan\"]\n\n1. d4 *\n");
    // A computer player and running clocks are set beforehand, so that the import has something to
    // switch off.
    rules::SetComputerPlays(1, true);
    game::SetClocks(game::WhiteClock, game::BlackClock, true);
    form->btPGN->SetPressed(true);
    form->btPGNClick(form->btPGN);
    form->lbFiles->SetItemIndex(0);
    form->btLoadClick(form->btLoad);
    EXPECT_TRUE(form->PGN->Visible());
    EXPECT_FALSE(form->lbFiles->Visible());
    ASSERT_EQ(form->PGN->Games().size(), 2u);

    // The list passes on the text of one game, here the first of the two in the file. The handler
    // works from that text alone, as later tests show by giving it strings that were never in a
    // file.
    form->PGNPGNDblClick(form->PGN, form->PGN->ReadGameText(0), 0);
    EXPECT_FALSE(form->pFile->Visible());
    EXPECT_FALSE(rules::Players[1].Computer);
    // The pawn still stands on e2 although the record already holds the game through Qh5: the
    // import replays everything and then goes back to the start.
    EXPECT_EQ(rules::GameBoard[35], rules::Pawn) << "at the first position";
    EXPECT_THAT(Pgn(), HasSubstr("Qh5"));
    EXPECT_FALSE(game::ClocksRunning) << "no clock runs while the player steps through it";
}

// An imported game whose last move ends it: the end is kept in the record (a result the
// file left open included), the clocks stand and the end takes no move. The import shows the
// first position, from which the game is under way; its last is over.
TEST_F(SavedGamesTest, AnImportedGameThatEndsKeepsItsEnd) {
    // In the first game the queen on a8 mates the king on h8, and the open "*" must become 1-0. In
    // the second, the queen on b8 and the king on c3 take b1 and b2 from the king on a1, whose own
    // pawn blocks a2, so Black has no move and is not in check.
    struct {
        const char* name;
        const char* fen;
        const char* moves;
        const char* moveText;
        const char* result;
        int32_t kingFrom, kingTo;
    } cases[] = {
        {"Mate", "7k/P7/6K1/8/8/8/8/8 w - - 0 1", "1. a8=Q *", "1.a8=Q#", "1-0", 98, 97},
        {"Stalemate", "8/1P6/8/8/8/2K5/p7/k7 w - - 0 1", "1. b8=Q 1/2-1/2", "1.b8=Q ", "1/2-1/2", 21, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::SetClocks(game::WhiteClock, game::BlackClock, true);
        form->PGNPGNDblClick(
            form->PGN,
            std::string("[Event \"x\"]\n[SetUp \"1\"]\n[FEN \"") + c.fen + "\"]\n\n" + c.moves + "\n", 0);
        EXPECT_THAT(TakeQuestions(), IsEmpty());
        EXPECT_THAT(Pgn(), HasSubstr(c.moveText));
        EXPECT_THAT(Pgn(), HasSubstr(std::string("[Result \"") + c.result + "\"]"));
        EXPECT_FALSE(rules::GameOver) << "at the first position";
        EXPECT_FALSE(game::ClocksRunning);
        form->Notation->GotoEnd();
        EXPECT_TRUE(rules::GameOver) << "at the last position";
        // A frame must not set the clocks going again once the game is over.
        form->RunFrame();
        EXPECT_FALSE(game::ClocksRunning);
        rules::TZug king; // the black king in its corner has no move left
        king.From = static_cast<uint8_t>(c.kingFrom);
        king.To = static_cast<uint8_t>(c.kingTo);
        form->Brett2D->SetMove(king);
        // Starts as true, so the handler itself has to refuse the move.
        bool legal = true;
        form->Board2DMoveTry(form->Brett2D, legal);
        EXPECT_FALSE(legal);
    }
}

// Played on from the end of an imported game, a move that repeats a position of the game a
// third time asks; "Yes" ends the game as a draw and keeps it so.
TEST_F(SavedGamesTest, ARepetitionPlayedOnFromAnImportedGameEndsItAsADraw) {
    ASSERT_TRUE(InitGraphics()); // the 2D board, whose frames change the turn
    TakeQuestions();
    // The opening position occurs at the start and after 2... Ng8. The move played below, 4...
    // Ng8, brings it back for the third time.
    form->PGNPGNDblClick(form->PGN, "[Event \"x\"]\n\n1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 *\n", 0);
    form->Notation->GotoEnd();
    EXPECT_THAT(TakeQuestions(), IsEmpty()) << "the replay asks nothing";
    // The import leaves the clocks standing; they are started here so that the draw can be seen to
    // stop them.
    game::SetClocks(game::WhiteClock, game::BlackClock, true);
    ASSERT_TRUE(rules::EnterMove(76, 97, false)); // Nf6-g8
    // Ending the turn is not enough by itself: the frame that follows carries out the change of
    // turn, and the question comes up there.
    game::EndTurn();
    form->RunFrame();
    EXPECT_THAT(TakeQuestions(), ElementsAre("Third move repetiton: finish game as draw?"));
    EXPECT_TRUE(rules::GameOver);
    EXPECT_FALSE(game::ClocksRunning);
    EXPECT_THAT(Pgn(), HasSubstr("[Result \"1/2-1/2\"]"));
}

// A game the reader refuses, or a binary file, is read on a record of its own first: the
// current game stays as it was and the player learns why.
TEST_F(SavedGamesTest, ARefusedImportKeepsTheCurrentGameAndSaysWhy) {
    PlayTwoMoves();
    const std::string pgn = Pgn();
    const rules::TSchachbrett board = rules::GameBoard;
    // Begins like a proper game, with a tag and a move, so the refusal has to come from the bytes
    // behind it and not from a missing header.
    std::string binary = "[Event \"x\"]\n\n1. e4 ";
    for (int i = 0; i < 64; ++i)
        binary += static_cast<char>(i * 7);
    const std::pair<std::string, const char*> refused[] = {
        {"[White \"Ann\"]\n[Black \"Ben\"]\n\n1. e4 e5 2. Ke3 *\n", "Ke3"},
        {"[FEN \"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. Qxe8 *\n",
         "Black is in check but White is to move"},
        {"[FEN \"8/8/8/4k3/3K4/8/8/8 w - - 0 1\"]\n\n1. Kxe5 *\n", "Black is in check but White is to move"},
        {"[FEN \"4k3/8/8/8/8/8/8/P3K3 w - - 0 1\"]\n\n*\n", "a pawn stands on a1, on the first rank"},
        {"[FEN \"4k3/8/8/8/8/8/8/4K2K w - - 0 1\"]\n\n*\n", "White has 2 kings"},
        {"1. e4 e5 *\n", "no PGN tag line"},
        {binary, "binary data"},
        {"", "holds no game"},
    };
    // The cases run one after another on the same game, so a refusal that changed the record or
    // the board would also fail the cases after it.
    for (const auto& [text, reason] : refused) {
        form->PGNPGNDblClick(form->PGN, text, 0);
        EXPECT_EQ(Pgn(), pgn) << text;
        EXPECT_EQ(rules::GameBoard, board) << text;
        EXPECT_THAT(TakeQuestions(),
                    ElementsAre(AllOf(HasSubstr("The game could not be imported: "), HasSubstr(reason))))
            << text;
    }

    // Through the panel, a binary file lists no game and says so.
    folder.Add("junk.pgn", std::string("[\x01\x02\x00\xff\n\x7f", 7) + binary);
    form->btPGN->SetPressed(true);
    form->btPGNClick(form->btPGN);
    form->lbFiles->SetItemIndex(0);
    form->btLoadClick(form->btLoad);
    EXPECT_THAT(TakeQuestions(), ElementsAre("No game found in junk.pgn"));
    EXPECT_FALSE(form->PGN->Visible());
    EXPECT_EQ(Pgn(), pgn);
}

// A file with no game in it says so, and the list of the file before does not come back.
TEST_F(SavedGamesTest, ImportingAFileWithoutAGameSaysSo) {
    folder.Add("club.pgn", "[Event \"Club\"]\n\n1. e4 *\n");
    // The explicit length keeps the zero bytes. Built from the literal alone, the string would end
    // after eight bytes.
    folder.Add("noise.pgn", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x02", 18));
    OpenListedPgnFile("club.pgn");
    ASSERT_TRUE(form->PGN->Visible());
    EXPECT_THAT(TakeQuestions(), IsEmpty());

    // Must come second: the games of club.pgn are still in the viewer, and they must not be shown
    // for a file that has none.
    OpenListedPgnFile("noise.pgn");
    EXPECT_THAT(TakeQuestions(), ElementsAre("No game found in noise.pgn"));
    EXPECT_FALSE(form->PGN->Visible());
    EXPECT_TRUE(form->lbFiles->Visible());
}

// The list reads only the head of each file: a file whose moves do not fit its size still
// shows its comment, and is refused only when it is loaded.
TEST_F(SavedGamesTest, TheListReadsOnlyTheCommentOfEachFile) {
    TSavedGame game;
    game.Comment = "long game";
    game.PGN = "[Event \"x\"]\n\n1. e4 *\n";
    // The extra bytes no longer agree with the stored text length, which the list does not notice
    // because the comment lies in the first 256 bytes.
    folder.Add("long.sav", EncodeSavedGame(game) + std::string(100000, 'x'));
    form->ListSavedGames("sav");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_THAT(Lines()[0], ::testing::EndsWith("    long game"));
    EXPECT_FALSE(form->LoadGameFile("long.sav"));
    EXPECT_THAT(TakeQuestions(), ElementsAre(HasSubstr("does not fit")));
}

TEST_F(SavedGamesTest, ThePeersGameStateIsReplayed) {
    // The PGN runs up to the first bar and uses the peer's CR LF line ends; the values after it
    // travel in the same string.
    NetHandover = {HandoverGameState, 0, 0, 0, "[Event \"x\"]\r\n\r\n1. e4 e5 2. Nf3 *|0|1|0|0|5|0|0|9", 0};
    form->ApplyNetHandover();
    EXPECT_EQ(rules::GameBoard[46], rules::Knight);
    EXPECT_EQ(rules::GameBoard[65], -rules::Pawn);
    // A pending send here would return the game to the peer it has just come from.
    EXPECT_TRUE(game::SendGameStatePending == false) << "the peer has this game already";
    // Three half-moves were replayed, so it is player 1's turn.
    EXPECT_EQ(rules::PlayerIndex, 1);
}

using Replay3DTest = Shell3DTest;

TEST_F(Replay3DTest, AReplayedGameStandsOnThe3DBoardWithItsTeachingMarks) {
    game::SetTeachingMode(true);
    game::CaptureFigur(30); // a piece off the board before the replay comes back
    form->ReplayNotation("[Event \"x\"]\r\n\r\n1. e4 d5 *");
    const int32_t e4 = FigurOn("e4");
    // FigurOn gives -1 for an empty square. The check has to come before the casts to size_t
    // below, which would turn that into a huge index.
    ASSERT_GE(e4, 0);
    EXPECT_EQ(Figur(static_cast<size_t>(e4)).GetColour(), 1);
    EXPECT_GE(FigurOn("d5"), 0);
    EXPECT_EQ(FigurOn("e2"), -1);
    // The piece captured before the replay must be back, since the replay sets up the whole board
    // again and nothing is taken in 1. e4 d5.
    EXPECT_TRUE(Figur(30).IsOnBoard());
    EXPECT_TRUE(Figur(static_cast<size_t>(e4)).Blinking) << "white to move, its pawn attacked";
}

} // namespace
} // namespace shell::testing
