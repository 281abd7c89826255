/*
 * Drives the main window through its handlers and checks what the player sees and what the game
 * and rules state became, from start-up and layout to quitting, network play, set-up, the 3D
 * pieces and Esc. A test has the window created, calls a click handler or runs frames with
 * RunFrame, then reads labels, panels and globals such as rules::GameBoard. Message boxes do not
 * stop a test: the fixture replies with its answer and keeps the texts for TakeQuestions. Squares
 * are numbered 10 * (rank + 1) + file, so 21 is a1 and 35 is e2, and black pieces are negative.
 */
#include "shell_testing/shell_3d_fixture.h"
#include "shell_testing/shell_fixture.h"

#include "game/hud.h"
#include "game/main_view.h"

#include "game/game_services.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/hud.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/game_physics.h"
#include "game/play/move_3d.h"
#include "game/play/turn_flow.h"
#include "game/scenes/board_look.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/new_game.h"
#include "rules/players.h"
#include "rules/position_edit.h"
#include "rules/root_search.h"
#include "rules/turn_state.h"
#include "rules_testing/board_fixtures.h"
#include "rules_vcl/game_controller.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/help_window.h"
#include "shell/init_graphics.h"
#include "shell/main_views.h"
#include "shell/net_handover.h"
#include "shell/splash.h"

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/messages.h"
#include "vcl/sysutils.h"
#include "vcl/timers.h"

#include "engine/d3d_screen.h"
#include "engine/engine.h"
#include "scene/terrain/d3d_terrain.h"
#include "vcl_testing/message_wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// ---- start-up and layout

struct LayoutCase {
    const char* name;
    int viewSize;
    int squareSize;
    int frameWidth;
};

class BoardLayoutTest : public ShellTest, public ::testing::WithParamInterface<LayoutCase> {};

// At height 1000 the squares are 65, so the board is 520 and its top lies at (1000 - 520) / 2 =
// 240. In the tiny case the squares are 13 and the board is 104 in a panel of 100, so the expected
// top is -2.
TEST_P(BoardLayoutTest, ShrinksTheSquaresUntilTheBoardFitsWithItsFrame) {
    CreateMainWindow();
    game::SetView3D(false); // the 2D board, scene 0
    // The alignment is taken off first, as an aligned panel would have its bounds set by its
    // parent and not by the next line. The width is 200 more than the height, so the height
    // decides the size.
    form->p2D->SetAlign(vcl::TAlign::alNone);
    form->p2D->SetBounds(0, 0, GetParam().viewSize + 200, GetParam().viewSize);
    form->LayoutBoard2D();
    EXPECT_EQ(form->Brett2D->Groesse(), GetParam().squareSize);
    EXPECT_EQ(form->ImgBorderl->Width(), GetParam().frameWidth);
    EXPECT_EQ(form->ImgBorderu->Height(), GetParam().frameWidth);
    // Centred in the panel, the frame pictures around it.
    const int board = 8 * GetParam().squareSize;
    EXPECT_EQ(form->Brett2D->Top(), (GetParam().viewSize - board) / 2);
    EXPECT_EQ(form->ImgBorderR->Left(), form->Brett2D->Left() + board);
    EXPECT_EQ(form->ImgBorderu->Top() + form->ImgBorderu->Height(),
              form->ImgBorderl->Top() + form->ImgBorderl->Height());
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardLayoutTest,
                         ::testing::Values(LayoutCase{"large", 1000, 65, 40},
                                           LayoutCase{"screen600", 600, 53, 33},
                                           LayoutCase{"tiny", 100, 13, 8}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ShellTest, StartsWithTheOwnSearchAndNoEngineProgramsAsTheOnlyPlayers) {
    CreateMainWindow();
    for (vcl::TComboBox* box : {form->cbOptWhitePlayer, form->cbOptBlackPlayer}) {
        // ASSERT, not EXPECT: the next lines index the list and must not run on a shorter one.
        ASSERT_EQ(box->Items()->Count(), 2);
        EXPECT_EQ(box->Items()->Strings(0), "Player");
        EXPECT_EQ(box->Items()->Strings(1), "Brastel standard");
    }
    EXPECT_EQ(form->cbMusik->Items()->Count(), 0);
    EXPECT_EQ(form->cbMusik->ItemIndex(), -1);
    EXPECT_EQ(form->cbDarstellungBrett->Items()->Count(), 13);
    EXPECT_EQ(form->cbDarstellungFigurenTex->Items()->Count(), 17);
    EXPECT_EQ(form->Caption(), "Brastel 4.31");
    EXPECT_TRUE(QuitRequested) << "a close before the loop needs no question";
}

// b.mp3 is added first but a.MID is listed first, so the order in which the files were made does
// not count. The ending is matched in either case, and notes.txt is left out. The first entry is
// selected.
TEST_F(ShellTest, ListsTheMusicFilesByKindInTheFolderOrder) {
    folder.Add("Music/b.mp3", "x");
    folder.Add("Music/a.MID", "x");
    folder.Add("Music/notes.txt", "x");
    CreateMainWindow();
    ASSERT_EQ(form->cbMusik->Items()->Count(), 2);
    EXPECT_EQ(form->cbMusik->Items()->Strings(0), "a.MID");
    EXPECT_EQ(form->cbMusik->Items()->Strings(1), "b.mp3");
    EXPECT_EQ(form->cbMusik->ItemIndex(), 0);
}

// Four cases of where the book lies. The program folder wins when both have one, its file is found
// under another case and returned under the name it really has, and without a book the path in the
// data folder is returned although no file is there yet.
TEST(OpeningBookFileTest, TheProgramFoldersBookIsReadBeforeTheDataFolderIsTried) {
    struct Case {
        const char* name;
        const char* inProgram; // the book's name in the program folder, or nothing
        bool inData;
        const char* expected; // "program" or "data"
    };
    for (const Case& c :
         {Case{"installed", "olib.lib", true, "program"}, Case{"another case", "OLIB.LIB", false, "program"},
          Case{"only in the data folder", nullptr, true, "data"},
          Case{"nowhere: made in the data folder", nullptr, false, "data"}}) {
        os::testing::TempFolder program, data;
        if (c.inProgram != nullptr)
            program.Add(c.inProgram, "x");
        if (c.inData)
            data.Add("olib.lib", "x");
        // A case that expects "program" must give inProgram a name, since only that branch reads
        // it; the two null cases expect "data".
        const std::string expected = std::string(c.expected) == "program" ? program.Path() + "/" + c.inProgram
                                                                          : data.Path() + "/olib.lib";
        EXPECT_EQ(OpeningBookFile(program.Path(), data.Path()), expected) << c.name;
    }
}

// InitGraphics still returns true without a 3D device: it falls back to the 2D view, tells the
// player once, and leaves the reason in the caption of the hidden 3D panel.
TEST_F(ShellTest, WithoutADeviceTheGameRunsOnThe2DBoard) {
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    EXPECT_FALSE(game::Mode3D);
    EXPECT_TRUE(form->p2D->Visible());
    EXPECT_FALSE(form->pOut->Visible());
    EXPECT_EQ(form->pOut->Caption(), "3D mode not available");
    const std::vector<std::string> notices = TakeQuestions();
    ASSERT_EQ(notices.size(), 1u);
    // rfind with position 0 can match only at the very start, so this checks a prefix.
    EXPECT_EQ(notices[0].rfind("3D mode is not available", 0), 0u);
    EXPECT_TRUE(rules::Players[1].Computer) << "black starts as the own search";
    EXPECT_FALSE(rules::Players[0].Computer);
}

// White plays e2-e4 on the 2D board, then the frames run until black has replied and it is
// white's turn again; false when the move was refused or no reply came.
bool PlayE4UntilTheReply(TFMain& Form) {
    rules::TZug zug;
    zug.From = 35;
    zug.To = 55;
    Form.Brett2D->SetMove(zug);
    bool legal = false;
    // Board2DMoveTry is the handler for a move made on the 2D board; called directly, it takes the
    // move set just before and reports through legal whether it was accepted.
    Form.Board2DMoveTry(Form.Brett2D, legal);
    if (!legal)
        return false;
    const rules::TSchachbrett afterE4 = rules::GameBoard;
    return rules::testing::PumpUntil([&] {
        Form.RunFrame();
        // Three things must hold together. The board changes as soon as black's move is entered,
        // but MoveMade stays set while that move still waits for its turn change, and only after
        // it is White to move; stopping at the first sign would leave the reply half done.
        return rules::GameBoard != afterE4 && !game::MoveMade && rules::TurnSide == rules::White;
    });
}

TEST_F(ShellTest, AfterTheComputersReplyOnThe2DBoardTheOptionsOpen) {
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    ASSERT_FALSE(game::Mode3D);
    ASSERT_TRUE(PlayE4UntilTheReply(*form));
    form->RunFrame();
    EXPECT_FALSE(game::IsComputerThinking());
    EXPECT_FALSE(game::MoveAnimationWait);
    form->bOptionenClick(form->bOptionen);
    EXPECT_TRUE(form->pOptionen->Visible());
}

// Scripted services: each look at the clock is 50 ms later, and the first pass of the
// message pump during a wait that shows a move brings the F4 key, as a player presses it
// the moment the computer's reply shows in the notation.
class TKeyDuringTheReply : public game::IGameServices {
public:
    explicit TKeyDuringTheReply(QWidget* Target) : target(Target) {}
    // Time moves on only when somebody looks at it, so the wait that shows a move ends after a
    // number of looks and not after real time.
    uint32_t TickCount() override { return now += 50; }
    void ProcessMessages(std::source_location Caller = std::source_location::current()) override {
        if (game::WaitRenderingActive && !posted) {
            posted = true;
            // Posted, not sent: the event waits in Qt's queue, which owns and deletes it, and the
            // base class call below delivers it from within the wait. The posted flag keeps later
            // passes of the same wait from adding a second key.
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier));
        }
        IGameServices::ProcessMessages(Caller);
    }
    bool posted = false;

private:
    QWidget* target;
    uint32_t now = 0;
};

TEST_F(ShellTest, SavedGamesPressedWhileTheComputersReplyShowsOpenOnceTheReplyIsPlayed) {
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    ASSERT_FALSE(game::Mode3D);
    ShowActive();
    TKeyDuringTheReply services(form->Widget());
    game::SetGameServices(&services);
    const bool replied = PlayE4UntilTheReply(*form);
    vcl::testing::ProcessMessages();
    // The services object is a local, so the global pointer is taken back before the ASSERT lines,
    // which may leave the test early.
    game::SetGameServices(nullptr);
    ASSERT_TRUE(replied);
    ASSERT_TRUE(services.posted) << "the reply was shown with a wait";
    EXPECT_TRUE(form->pFile->Visible()) << "the key was handled after the reply, not refused during it";
    EXPECT_TRUE(form->btFile->Pressed());
}

// ---- quitting

TEST_F(ShellTest, AClosedWindowBeforeTheLoopAsksNothing) {
    CreateMainWindow();
    bool canClose = false;
    form->FormCloseQuery(form, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_THAT(TakeQuestions(), IsEmpty());
}

// The fake clock drives the whole test. With the splash shown 600 ms before the message and a
// start of 200 ms, the start ends shortly after 800 and the splash waits on until 1000; with a
// start of 500 ms it ends after 1100, when the second is over, and the ready call comes at once.
TEST_F(ShellTest, TheSplashStartsTheGraphicsOnceTheWindowHasPaintedAndStaysASecond) {
    // Every look at the clock is 10 ms later; times count from the splash's message, or from
    // its showing ShownBefore ms before the message.
    struct Case {
        const char* name;
        int paintedAfterLooks; // -1: never
        uint32_t startTakes;
        bool started;
        uint32_t startAtLeast, startAtMost;
        std::optional<std::pair<uint32_t, uint32_t>> readyBetween;
        bool spareTime;           // the rest of the second is used before it is waited out
        uint32_t shownBefore = 0; // 0: never shown
    };
    const Case cases[] = {
        {"a quick start waits out the second", 0, 200, true, 0, 50, std::pair(1000u, 1100u), true},
        {"a slow start waits no more", 0, 1500, true, 0, 50, std::pair(1500u, 1600u), false},
        {"the first paint comes first", 3, 200, true, 30, 300, std::pair(1000u, 1100u), true},
        {"a window that never paints holds the start a second", -1, 200, true, 1000, 1100,
         std::pair(1200u, 1300u), false},
        {"a failed start neither waits nor hands over", 0, 200, false, 0, 50, std::nullopt, false},
        {"the second runs from the showing", 0, 200, true, 600, 650, std::pair(1000u, 1100u), true, 600},
        {"a second already over when the start ends waits no more", 0, 500, true, 600, 650,
         std::pair(1100u, 1200u), false, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t now = 0;
        // The source refers to the local now, so it is removed at the end of each round.
        vcl::SetTickCountSource([&] { return now += 10; });
        auto* splash = new TFSplash(nullptr);
        if (c.shownBefore > 0) {
            now = 0;
            splash->Show();
            // The next look adds 10 again and so reads exactly shownBefore.
            now = c.shownBefore - 10;
        }
        int looks = 0;
        splash->MainWindowPainted = [&] {
            // With 3 the first three calls say no and the fourth says yes. The test for a negative
            // number comes first, so -1 says no each time.
            return c.paintedAfterLooks >= 0 && looks++ >= c.paintedAfterLooks;
        };
        std::optional<uint32_t> startedAt, readyAt;
        splash->OnStartGraphics = [&] {
            // Taken from now without a look, so that measuring does not move the clock.
            startedAt = now;
            now += c.startTakes;
            return c.started;
        };
        splash->OnGraphicsReady = [&] { readyAt = now; };
        std::optional<uint32_t> spareAt;
        splash->OnSpareTime = [&] { spareAt = now; };
        // SendMessage returns only after the splash has handled the message, so the callbacks have
        // all had their chance by the next line and their times can be checked.
        vcl::SendMessage(splash->Handle(), WM_START_GRAPHICS, 0, 0);
        EXPECT_EQ(spareAt.has_value(), c.spareTime);
        if (spareAt && readyAt) {
            // 100 ms leaves room for some ten looks at the clock after the start has ended; a call
            // made after the wait would come well beyond that.
            EXPECT_LT(*spareAt, *startedAt + c.startTakes + 100) << "used before the wait, not after it";
        }
        ASSERT_TRUE(startedAt.has_value());
        EXPECT_GE(*startedAt, c.startAtLeast);
        EXPECT_LE(*startedAt, c.startAtMost);
        EXPECT_EQ(readyAt.has_value(), c.readyBetween.has_value());
        if (readyAt && c.readyBetween) {
            EXPECT_GE(*readyAt, c.readyBetween->first);
            EXPECT_LE(*readyAt, c.readyBetween->second);
            vcl::testing::ProcessMessages(); // the splash frees itself
        } else {
            EXPECT_LE(now - *startedAt, c.startTakes + 100) << "no wait after a failed start";
            // Only a splash that handed over frees itself; after a failed start it still belongs
            // to the test.
            delete splash;
        }
        vcl::SetTickCountSource({});
    }
}

TEST_F(ShellTest, AWindowClosedWhileTheSplashWaitsAsksNothingAndStartsNoLoop) {
    // Every look at the clock is 50 ms later, so the splash's second (from its showing in
    // the window's creation) passes at once; the window closes in its first pass, after the
    // graphics have started.
    uint32_t now = 0;
    vcl::SetTickCountSource([&] { return now += 50; });
    CreateMainWindow();
    vcl::TTimer closer(nullptr);
    closer.SetInterval(1);
    closer.SetOnTimer([&](vcl::TObject*) {
        closer.SetEnabled(false);
        form->Close();
    });
    form->Splash->MainWindowPainted = [] { return true; };
    // The window's own handler is copied before it is replaced, because the wrapper calls it: the
    // graphics really start, and only then may the timer close the window.
    const std::function<bool()> startGraphics = form->Splash->OnStartGraphics;
    form->Splash->OnStartGraphics = [&] {
        const bool started = startGraphics();
        closer.SetEnabled(true);
        return started;
    };
    form->FormShow(form);
    vcl::testing::ProcessMessages();
    vcl::SetTickCountSource({});
    EXPECT_EQ(engine::Engine, nullptr) << "the close freed the graphics";
    EXPECT_EQ(NetLock, nullptr) << "the window closed";
    EXPECT_FALSE(form->TStart->Enabled()) << "no main loop follows";
    EXPECT_EQ(mainLoopStarts, 0);
    EXPECT_THAT(TakeQuestions(), ::testing::Not(::testing::Contains("Quit Brastel?")));
}

TEST_F(ShellTest, TheQuitQuestionKeepsTheLoopOnNoAndEndsItOnYes) {
    CreateMainWindow();
    // Two close requests reach the running loop: the first is declined, the second accepted.
    std::vector<int> answers = {vcl::mrNo, vcl::mrYes};
    // Each question takes the next answer off the list. The timer below stops as soon as the list
    // is empty, so front() is not called on an empty one.
    vcl::SetMessageBoxHook([&](const vcl::TMessageRequest& request) {
        questions.push_back(request.Text);
        const int next = answers.front();
        answers.erase(answers.begin());
        return next;
    });
    int passes = 0;
    vcl::TTimer closer(nullptr);
    closer.SetInterval(1);
    closer.SetOnTimer([&](vcl::TObject*) {
        ++passes;
        bool canClose = true;
        form->FormCloseQuery(form, canClose);
        // The handler refuses the close for both answers. After "Yes" QuitRequested is set and the
        // loop closes the window when its pass is over, so the window does not vanish under code
        // that still runs in that pass.
        EXPECT_FALSE(canClose);
        if (answers.empty())
            closer.SetEnabled(false);
    });
    closer.SetEnabled(true);
    form->MainLoop();
    EXPECT_EQ(passes, 2);
    EXPECT_THAT(TakeQuestions(), ElementsAre("Quit Brastel?", "Quit Brastel?"));
    EXPECT_TRUE(QuitRequested);
    EXPECT_EQ(NetLock, nullptr) << "the loop closed the window after its pass";
}

TEST_F(ShellTest, ClosingWaitsForTheThinkThreadThenFreesTheLock) {
    CreateMainWindow();
    // Atomic because the think thread writes them while the test reads.
    std::atomic<bool> searched{false};
    std::atomic<bool> lockDuringSearch{false};
    auto thread = std::make_unique<rules::TThinkThread>(form->Handle());
    // Replaces the real search by one that notes whether NetLock still existed while the thread
    // was running, then returns at once.
    thread->NodeSearch = [&](int32_t, int32_t, int32_t) {
        lockDuringSearch = NetLock != nullptr;
        searched = true;
        return 0;
    };
    rules::StartThinkThread(std::move(thread));
    // FormClose must meet a thread that has really begun to search, so the test waits until the
    // search has been entered.
    while (!searched)
        std::this_thread::yield();
    // The thread now ends with a blocking send to the window, which the close handles.
    vcl::TCloseAction action = vcl::TCloseAction::caHide;
    form->FormClose(form, action);
    EXPECT_TRUE(lockDuringSearch);
    EXPECT_EQ(rules::ThinkThread, nullptr);
    EXPECT_EQ(NetLock, nullptr);
    EXPECT_EQ(rules::GameBoard, rules::StartPosition()) << "no computer move while the window closes";
}

// ---- the network hand-over

TEST_F(ShellTest, TheOpponentsLegalMoveIsPlayedAndTheRecordIsReset) {
    CreateMainWindow();
    rules::NewGame();
    rules::SetRemoteSide(rules::White);
    // The white side is remote, so e2-e4 from the hand-over is played as the opponent's move.
    // MoveMade shows that the turn change still has to follow, and the record is emptied, with
    // Colour back to -1, so that the same move is not applied twice.
    NetHandover = {HandoverMove, 35, 55, 0, "", 0};
    form->ApplyNetHandover();
    EXPECT_EQ(rules::GameBoard[55], rules::Pawn);
    EXPECT_EQ(rules::GameBoard[35], rules::Empty);
    EXPECT_TRUE(game::MoveMade);
    EXPECT_EQ(NetHandover.State, HandoverNothing);
    EXPECT_EQ(NetHandover.Colour, -1);
    EXPECT_TRUE(NetHandover.Text.empty());
}

TEST_F(ShellTest, TheOpponentsIllegalMoveChangesNothing) {
    CreateMainWindow();
    rules::NewGame();
    const rules::TSchachbrett before = rules::GameBoard;
    // 35 to 65 is e2 to e5, a step no pawn can make. The record is emptied all the same, or the
    // refused move would still be waiting there.
    NetHandover = {HandoverMove, 35, 65, 0, "", 0};
    form->ApplyNetHandover();
    EXPECT_EQ(rules::GameBoard, before);
    EXPECT_FALSE(game::MoveMade);
    EXPECT_EQ(NetHandover.State, HandoverNothing);
}

// The computer holds player 1, Black, with engine 2. When the opponent takes Black, player 1
// becomes remote and the computer goes to player 0 together with its engine index, so the choice
// of engine is not lost.
TEST_F(ShellTest, TheColourChoiceMovesTheComputerToTheLocalSideAndAnnouncesOnlyAChange) {
    CreateMainWindow();
    game::SetView3D(false); // the messages show on the 2D board
    rules::SetComputerPlays(1, true);
    rules::SetPlayerEngine(1, 2);
    NetHandover = {HandoverColour, 0, 0, 0, "", 1};
    form->ApplyNetHandover();
    EXPECT_TRUE(rules::Players[0].Computer);
    EXPECT_EQ(rules::Players[0].EngineIndex, 2);
    EXPECT_TRUE(rules::Players[1].Remote);
    EXPECT_FALSE(rules::Players[1].Computer);
    EXPECT_EQ(form->lbNetworkgame->Font()->Color(), vcl::clWhite);
    EXPECT_FALSE(form->cbOptBlackPlayer->Enabled());
    const std::string firstMessage = form->lb2DMessage->Caption();
    EXPECT_EQ(firstMessage, "Opponent chooses Black");

    form->lb2DMessage->SetCaption("");
    NetHandover = {HandoverColour, 0, 0, 0, "", 1};
    form->ApplyNetHandover();
    EXPECT_EQ(form->lb2DMessage->Caption(), "") << "the same colour again shows nothing";
    EXPECT_TRUE(rules::Players[1].Remote);
    EXPECT_FALSE(rules::Players[0].Remote);
}

struct GameStateCase {
    const char* name;
    std::string line; // "PGN" stands for the current game's PGN text
    bool applied;
};

class GameStateHandoverTest : public ShellTest, public ::testing::WithParamInterface<GameStateCase> {};

// The line is a PGN text and eight more fields parted by '|'. In the applied case the last three,
// 1, 2 and 3, are hours, minutes and seconds of Black's clock: 3600 + 120 + 3 = 3723 seconds. The
// clocks are kept as parts of a day, hence the factor 86400.
TEST_P(GameStateHandoverTest, AppliesOnlyAFullLineOfAnotherGame) {
    CreateMainWindow();
    std::string pgn;
    form->Notation->Record().GetPGNText(pgn);
    std::string line = GetParam().line;
    // The current game's text is known only at run time, so the marker PGN is replaced by it here;
    // substr(3) keeps the fields behind the marker.
    if (line.rfind("PGN", 0) == 0)
        line = pgn + line.substr(3);
    // Player 0 starts as the computer, so that its becoming a person shows that the line was
    // applied.
    rules::SetComputerPlays(0, true);
    NetHandover = {HandoverGameState, 0, 0, 0, line, 0};
    form->ApplyNetHandover();
    EXPECT_EQ(game::ClocksRunning, GetParam().applied);
    EXPECT_EQ(!rules::Players[0].Computer, GetParam().applied);
    if (GetParam().applied) {
        EXPECT_EQ(rules::PlayerIndex, 1);
        EXPECT_NEAR(game::BlackClock * 86400.0, 3600 + 2 * 60 + 3, 1e-6);
    }
    EXPECT_EQ(NetHandover.State, HandoverNothing);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GameStateHandoverTest,
    ::testing::Values(GameStateCase{"another_game", "[Event \"x\"]\r\n\r\n1. e4 *|1|-1|0|0|5|1|2|3", true},
                      GameStateCase{"the_same_game", "PGN|1|-1|0|0|5|1|2|3", false},
                      GameStateCase{"eight_fields", "[Event \"x\"]|1|-1|0|0|5|1|2", false}),
    [](const auto& info) { return info.param.name; });

// ---- side panel

TEST_F(ShellTest, ANewGameAsksOnlyWhileTheClocksRun) {
    CreateMainWindow();
    game::StopClocks();
    form->btNeuClick(form->btNeu);
    EXPECT_THAT(TakeQuestions(), IsEmpty());

    game::SetClocks(game::WhiteClock, game::BlackClock, true);
    answer = vcl::mrNo;
    // The move lets the two answers be told apart: after "No" the pawn is still on e4, after "Yes"
    // it is back on e2.
    ASSERT_TRUE(rules::EnterMove(35, 55, false));
    form->btNeuClick(form->btNeu);
    EXPECT_THAT(TakeQuestions(), ElementsAre("Start a new game?"));
    EXPECT_EQ(rules::GameBoard[55], rules::Pawn) << "\"No\" keeps the game";

    answer = vcl::mrYes;
    form->btNeuClick(form->btNeu);
    EXPECT_EQ(rules::GameBoard[35], rules::Pawn);
}

TEST_F(ShellTest, ANewGameShowsTheLookInTheOptionControls) {
    CreateMainWindow();
    game::StopClocks();
    game::SetView3D(false);
    // Chooses an entry that differs from the theme in force, so that the later match proves the
    // control was set by the new game.
    form->cbDarstellungBrett->SetItemIndex(game::BoardTheme == 3 ? 4 : 3);
    form->btSchatten->SetEnabled(true);
    form->btNeuClick(form->btNeu);
    EXPECT_EQ(form->cbDarstellungBrett->ItemIndex(), game::BoardTheme);
    EXPECT_FALSE(form->btSchatten->Enabled()) << "the 3D switches rest in 2D";
}

// The refusal must leave nothing of the press behind: the button comes up again and the notation
// stays enabled, as no search follows.
TEST_F(ShellTest, ASuggestionOnTheComputersTurnIsRefusedWithNotYourMove) {
    CreateMainWindow();
    game::SetView3D(false); // the messages show on the 2D board
    rules::SetComputerPlays(1, true);
    rules::SetTurnSide(rules::Black);
    form->btSuggest->SetPressed(true);
    form->btSuggestClick(form->btSuggest);
    EXPECT_FALSE(form->btSuggest->Pressed());
    EXPECT_EQ(form->lb2DMessage->Caption(), "Not your move");
    EXPECT_TRUE(form->Notation->Enabled());
}

TEST_F(ShellTest, The2DMessagesShowTheirGlyphInRaisedLetters) {
    CreateMainWindow();
    game::SetView3D(false);
    vcl::TBitmap glyph(16, 16);
    game::ShowHudMessage("Check", 28, 30, 0xFFFFFF, 0x303030, 2, &glyph);
    EXPECT_EQ(form->lb2DMessage->Caption(), "Check");
    EXPECT_FALSE(form->lb2DMessage->IsImageMissing());
    EXPECT_EQ(form->lb2DMessage->Font3D()->Style(), widgets::tdRaised);
    EXPECT_EQ(form->lb2DMessage->Font3D()->LightColor(), 0x303030);
    game::ShowMoveInfo("Thinking", 0xFFFFFF, 0x101010, &glyph, true);
    EXPECT_FALSE(form->lb2DZugInfo->IsImageMissing());
    EXPECT_EQ(form->lb2DZugInfo->Font3D()->LightColor(), 0x101010);

    // Without a glyph the label must drop the one from the message before; the move label is a
    // separate one and keeps its own.
    game::ShowHudMessage("Invalid move", 14, 30, 0xFFC0C0, 0, 0, nullptr);
    EXPECT_TRUE(form->lb2DMessage->IsImageMissing()) << "a message without a glyph shows none";
    EXPECT_FALSE(form->lb2DZugInfo->IsImageMissing()) << "each label keeps its own glyph";
}

// The copy's message passes: its timer hides it after a few seconds.
TEST_F(ShellTest, TheCopiedGameMessageOnThe2DBoardPassesAfterAFewSeconds) {
    CreateMainWindow();
    game::SetView3D(false);
    form->btNotationClick(form->btNotation);
    EXPECT_EQ(form->lb2DMessage->Caption(), "Game has been copied to the clipboard");
    EXPECT_TRUE(form->lb2DMessage->Visible());
    EXPECT_TRUE(rules::testing::PumpUntil([&] { return !form->lb2DMessage->Visible(); }, 5000));
}

TEST_F(ShellTest, AJumpInTheNotationStopsTheClocksAndTakesTheSideToMove) {
    CreateMainWindow();
    game::SetClocks(game::WhiteClock, game::BlackClock, true);
    rules::TZug zug;
    // Side is the side to move after the jump, not the side that moved: e2-e4 is White's move, and
    // Black is to reply.
    zug.Side = rules::Black;
    zug.From = 35;
    zug.To = 55;
    // White may castle short and Black long. A right is kept as a move count: 0 for a king or rook
    // that still may, 1 for a rook that may not. So the rooks on h1 (28) and a8 (91) have 0, those
    // on a1 (21) and h8 (98) have 1.
    zug.Castling = rules::CastleWhiteShort | rules::CastleBlackLong;
    rules::TSchachbrett board = rules::StartPosition();
    board[55] = board[35];
    board[35] = rules::Empty;
    form->NotationMoveChange(form->Notation, zug, board);
    EXPECT_FALSE(game::ClocksRunning);
    EXPECT_TRUE(game::SendGameStatePending);
    EXPECT_EQ(rules::TurnSide, rules::Black);
    EXPECT_EQ(rules::PlayerIndex, 1);
    EXPECT_EQ(rules::GameBoard, board);
    // Castling rights survive only where the move record keeps them.
    EXPECT_EQ(rules::SquareMoveCount[25], 0);
    EXPECT_EQ(rules::SquareMoveCount[28], 0);
    EXPECT_EQ(rules::SquareMoveCount[21], 1);
    EXPECT_EQ(rules::SquareMoveCount[91], 0);
    EXPECT_EQ(rules::SquareMoveCount[98], 1);
}

// The knights go out and back twice: the eighth move stands in the start position a third time.
constexpr std::pair<uint8_t, uint8_t> KnightsDance[] = {{27, 46}, {97, 76}, {46, 27}, {76, 97},
                                                        {27, 46}, {97, 76}, {46, 27}, {76, 97}};

struct RepetitionCase {
    const char* name;
    int answer;
    bool ended;
    int whiteAfter; // White's clock in seconds, five seconds after the answer (its first move's
                    // second counts for nobody: the clocks start with the first turn change)
};

// Two persons on the 2D board, each taking a second a move on the game's time of day.
class RepetitionTest : public ShellTest, public ::testing::WithParamInterface<RepetitionCase> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CreateMainWindow();
        ASSERT_TRUE(InitGraphics()); // the 2D board
        game::SetGameServices(&time);
        rules::MakeBothPlayersLocalPersons();
        // Drops the notice that 3D is not available, so that only the repetition's question is
        // counted later.
        TakeQuestions();
    }
    std::pair<std::string, std::string> Clocks() const {
        return {form->pTWeiss->Caption(), form->pTSchwarz->Caption()};
    }
    // The clocks are parts of a day, so a second is 1 / SecondsPerDay; FormatClock turns the
    // seconds into the captions to expect.
    static std::pair<std::string, std::string> ClocksOf(int White, int Black) {
        constexpr double second = 1.0 / game::SecondsPerDay;
        return {game::FormatClock(White * second), game::FormatClock(Black * second)};
    }
    FakeTimeOfDay time;
};

// The question of a third repetition waits for the move's turn change: the boards show the
// move, the mover's clock holds its move's time, and neither clock counts while it stands.
TEST_P(RepetitionTest, IsAskedOnceTheMoveStandsWithBothClocksStanding) {
    const RepetitionCase& c = GetParam();
    answer = c.answer;
    bool asked = false;
    // Runs while the question is open, before the answer is given. At this point White and Black
    // have made four moves each, at a second a move; White's first is not counted, which gives 3
    // and 4.
    whileAsked = [&](const std::string&) {
        asked = true;
        EXPECT_EQ(rules::TurnSide, rules::White) << "the turn has changed";
        EXPECT_EQ(form->Brett2D->PositionRef()[97], -rules::Knight) << "the board shows the move";
        EXPECT_EQ(form->Brett2D->PositionRef()[76], rules::Empty);
        EXPECT_EQ(Clocks(), ClocksOf(3, 4));
        time.Advance(60); // the question stands a minute while the program runs its frames
        form->RunFrame();
        EXPECT_EQ(Clocks(), ClocksOf(3, 4)) << "no clock counts while the question waits";
    };
    for (const auto& [from, to] : KnightsDance) {
        // One second passes before each move; the drag only makes the move, and the frame after it
        // changes the turn. In the eighth round that frame asks the question.
        time.Advance(1);
        Drag2D(from, to);
        EXPECT_FALSE(asked) << "not while the move is being made";
        form->RunFrame();
    }
    EXPECT_TRUE(asked);
    EXPECT_THAT(TakeQuestions(), ElementsAre("Third move repetiton: finish game as draw?"));
    EXPECT_EQ(rules::GameOver, c.ended);
    EXPECT_EQ(game::ClocksRunning, !c.ended);
    EXPECT_EQ(form->Notation->Record().Data.Header.Result, c.ended ? "1/2-1/2" : "*");
    time.Advance(5);
    form->RunFrame();
    // Five more seconds are White's, who is to move: 3 + 5 = 8 after "No", still 3 after "Yes", as
    // the clocks stand.
    EXPECT_EQ(Clocks(), ClocksOf(c.whiteAfter, 4));
}

INSTANTIATE_TEST_SUITE_P(Answers, RepetitionTest,
                         ::testing::Values(RepetitionCase{"YesEndsTheGame", vcl::mrYes, true, 3},
                                           RepetitionCase{"NoPlaysOn", vcl::mrNo, false, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, TheCopyButtonPutsTheGameOnTheClipboard) {
    CreateMainWindow();
    ASSERT_TRUE(rules::EnterMove(35, 55, false));
    form->btNotationClick(form->btNotation);
    EXPECT_NE(vcl::Clipboard()->AsText().find("1.e4"), std::string::npos) << vcl::Clipboard()->AsText();
}

// ---- set-up

class SetupTest : public ShellTest {
protected:
    void OpenSetup() {
        CreateMainWindow();
        form->bSetPos->SetPressed(true);
        form->bSetPosClick(form->bSetPos);
        ASSERT_TRUE(SetupMode);
    }
    // Puts one piece on the 2D board's own position: the whole board is read, one square changed
    // and the whole written back, so the pieces placed before stay.
    void Place(int16_t piece, int32_t square) {
        rules::TSchachbrett board;
        form->Brett2D->GetPosition(board);
        board[static_cast<size_t>(square)] = piece;
        form->Brett2D->SetPosition(board);
    }
};

struct ImpossibleSetup {
    const char* name;
    std::vector<std::pair<int16_t, int32_t>> pieces; // piece, square
    const char* notice;
};

class ImpossibleSetupTest : public SetupTest, public ::testing::WithParamInterface<ImpossibleSetup> {};

TEST_P(ImpossibleSetupTest, IsRefusedWithItsReasonAndTheSetupStaysOpen) {
    OpenSetup();
    for (const auto& [piece, square] : GetParam().pieces)
        Place(piece, square);
    form->bSetPosOkClick(form->bSetPosOk);
    const std::vector<std::string> notices = TakeQuestions();
    EXPECT_THAT(notices, ElementsAre(GetParam().notice));
    EXPECT_TRUE(SetupMode);
    EXPECT_TRUE(form->bSetPos->Pressed());
}

// Each position is sound but for one thing. The queen on 85 (e7) attacks the king on 95 (e8)
// although White is to move; the ninth pawn stands on 41 (a3) before a full second rank; the last
// white king is attacked along the first rank and down the e-file at once.
INSTANTIATE_TEST_SUITE_P(
    Positions, ImpossibleSetupTest,
    ::testing::Values(
        ImpossibleSetup{"OneKing", {{rules::King, 25}}, "Black has no king. The position cannot be played."},
        ImpossibleSetup{"PawnOnTheFirstRank",
                        {{rules::King, 25}, {-rules::King, 95}, {rules::Pawn, 21}},
                        "A pawn stands on a1, on the first rank. The position cannot be played."},
        ImpossibleSetup{"SideNotToMoveInCheck",
                        {{rules::King, 25}, {-rules::King, 95}, {rules::Queen, 85}},
                        "Black is in check but White is to move. The position cannot be played."},
        ImpossibleSetup{"NinePawns",
                        {{rules::King, 25},
                         {-rules::King, 95},
                         {rules::Pawn, 31},
                         {rules::Pawn, 32},
                         {rules::Pawn, 33},
                         {rules::Pawn, 34},
                         {rules::Pawn, 35},
                         {rules::Pawn, 36},
                         {rules::Pawn, 37},
                         {rules::Pawn, 38},
                         {rules::Pawn, 41}},
                        "White has 9 pawns, more than 8. The position cannot be played."},
        ImpossibleSetup{"TwoRooksCheck",
                        {{rules::King, 25}, {-rules::King, 98}, {-rules::Rook, 21}, {-rules::Rook, 95}},
                        "White's king is in check from the rook on a1 and the rook on e8, which no "
                        "single move can give. The position cannot be played."}),
    [](const auto& info) { return std::string(info.param.name); });

// The rooks stand on h1 (28), b1 (22) and a8 (91), the kings at home. Only a king and a rook that
// both stand on their first squares give a right, so White keeps the short side and Black the long
// one, and the rook on b1 gives none.
TEST_F(SetupTest, BlackToMoveStartsTheNotationWithBlackAndOnlyHomeRightsCount) {
    OpenSetup();
    Place(rules::King, 25);
    Place(rules::Rook, 28);
    Place(rules::Rook, 22);
    Place(-rules::King, 95);
    Place(-rules::Rook, 91);
    form->btSchwarz->SetPressed(true);
    // Black is made a person, so that no computer move follows the OK and changes the notation
    // under test.
    rules::SetComputerPlays(1, false);
    form->bSetPosOkClick(form->bSetPosOk);
    EXPECT_THAT(TakeQuestions(), IsEmpty());
    EXPECT_FALSE(SetupMode);
    EXPECT_EQ(rules::TurnSide, rules::Black);
    const rules::TZug start = form->Notation->Record().Data.StartState;
    EXPECT_EQ(start.Side, rules::Black);
    EXPECT_EQ(start.Castling, rules::CastleWhiteShort | rules::CastleBlackLong);
    EXPECT_EQ(rules::SquareMoveCount[21], 1) << "no rook at a1: that rook counts as moved";
}

TEST_F(SetupTest, APieceButtonPastTheBoardsLimitIsReleasedWithTheReason) {
    OpenSetup();
    game::SetView3D(false); // the messages show on the 2D board
    // SetupButtons holds the six white pieces first, pawn to king, and then the black ones: 5 is
    // the white king, 6 the black pawn.
    TSpeedBtn* whiteKing = form->SetupButtons[5];
    whiteKing->SetPressed(true);
    form->bSetFigureClick(whiteKing);
    EXPECT_EQ(rules::SetupPiece, rules::King);
    Place(rules::King, 25);
    whiteKing->SetPressed(true);
    form->bSetFigureClick(whiteKing);
    EXPECT_FALSE(whiteKing->Pressed()) << "one king per side";
    EXPECT_EQ(rules::SetupPiece, 0);
    EXPECT_TRUE(form->lb2DMessage->Visible());
    EXPECT_EQ(form->lb2DMessage->Caption(), "Only one white king may stand on the board");
    // A right click on the board puts the chosen piece away.
    TSpeedBtn* blackPawn = form->SetupButtons[6];
    blackPawn->SetPressed(true);
    form->bSetFigureClick(blackPawn);
    form->Brett2DMouseDown(form->Brett2D, vcl::TMouseButton::mbRight, {}, 5, 5);
    EXPECT_EQ(rules::SetupPiece, 0);
    EXPECT_FALSE(blackPawn->Pressed());
}

// A ninth pawn placed by mouse: it is refused with its reason in the message line, the pawn
// under the mouse is no longer drawn on the square, and the chosen piece goes, so that
// nothing looks placed that OK would leave out.
TEST_F(SetupTest, ANinthPawnOnTheBoardIsRefusedAloudAndLeavesNothingDrawn) {
    OpenSetup();
    game::SetView3D(false); // the messages show on the 2D board
    rules::TBrett& board = *form->Brett2D;
    // Every piece a red square, so that a drawn piece shows.
    vcl::TBitmap strip;
    strip.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    strip.SetSize(96, 8);
    strip.Canvas()->Brush()->SetColor(vcl::clRed);
    strip.Canvas()->FillRect({0, 0, 96, 8});
    board.AssignPieceImages(&strip, board.Figuren());
    board.Redraw();
    // The square's centre comes packed as a mouse message has it, x in the low 16 bits and y in
    // the high 16. The colour is read from the board's picture, so it tells what is drawn and not
    // what the position holds.
    const auto pixelAt = [&](uint8_t Square) {
        const vcl::LPARAM centre = SquareCentre2D(Square);
        return board.Picture()->Bitmap()->Canvas()->Pixels(static_cast<int16_t>(centre & 0xFFFF),
                                                           static_cast<int16_t>((centre >> 16) & 0xFFFF));
    };
    const auto click = [&](uint8_t Square) {
        board.Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, SquareCentre2D(Square));
        board.Perform(vcl::WM_LBUTTONUP, 0, SquareCentre2D(Square));
    };
    // Taken before a piece is chosen. Each square is later compared with its own colour, since e4
    // is a light square and e3 a dark one.
    const vcl::TColor emptyE4 = pixelAt(55), emptyE3 = pixelAt(45);
    TSpeedBtn* whitePawn = form->SetupButtons[0];
    whitePawn->SetPressed(true);
    form->bSetFigureClick(whitePawn);
    for (uint8_t square = 31; square <= 38; ++square)
        click(square);
    ASSERT_EQ(std::count(board.PositionRef().begin(), board.PositionRef().end(), rules::Pawn), 8);
    EXPECT_FALSE(form->lb2DMessage->Visible());

    board.Perform(vcl::WM_MOUSEMOVE, 0, SquareCentre2D(55));
    // Proves that the probe can see a drawn piece; without it the later comparisons could pass on
    // a board that draws nothing.
    ASSERT_NE(pixelAt(55), emptyE4) << "the chosen pawn follows the mouse";
    click(55);
    EXPECT_EQ(board.PositionRef()[55], rules::Empty);
    EXPECT_EQ(pixelAt(55), emptyE4) << "nothing left drawn on e4";
    EXPECT_TRUE(form->lb2DMessage->Visible());
    EXPECT_EQ(form->lb2DMessage->Caption(), "Only 8 white pawns may stand on the board");
    EXPECT_FALSE(whitePawn->Pressed());
    EXPECT_EQ(rules::SetupPiece, 0);
    board.Perform(vcl::WM_MOUSEMOVE, 0, SquareCentre2D(45));
    EXPECT_EQ(pixelAt(55), emptyE4);
    EXPECT_EQ(pixelAt(45), emptyE3) << "no pawn follows the mouse";
    EXPECT_THAT(TakeQuestions(), IsEmpty()) << "said in the message line, no box";
}

// A new game that comes while a piece is chosen (the peer's, say) ends the 2D board's set-up
// with its piece: a click on the board no longer places it.
TEST_F(SetupTest, ANewGamePutsTheChosenPieceAway) {
    OpenSetup();
    TSpeedBtn* whiteQueen = form->SetupButtons[4];
    whiteQueen->SetPressed(true);
    form->bSetFigureClick(whiteQueen);
    ASSERT_EQ(rules::SetupPiece, whiteQueen->Tag);
    // Called on the rules and not by the window's button, as a new game from elsewhere would come.
    rules::NewGame();
    EXPECT_EQ(rules::SetupPiece, 0);
    EXPECT_FALSE(rules::SetupActive);
    rules::TBrett& board = *form->Brett2D;
    const vcl::LPARAM centre = SquareCentre2D(55);
    board.Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, centre);
    board.Perform(vcl::WM_LBUTTONUP, 0, centre);
    EXPECT_EQ(board.PositionRef()[55], rules::Empty);
}

// The game's end right after a person promotes in a set-up position, as the turn change
// finds it: mate and stalemate are announced and the clocks stop.
struct PromotionEndCase {
    const char* name;
    std::vector<std::pair<int16_t, int32_t>> pieces;
    int32_t from, to;
    const char* announcement;
    const char *moveText, *result; // as the PGN text keeps them
};

class SetupPromotionTest : public SetupTest, public ::testing::WithParamInterface<PromotionEndCase> {};

TEST_P(SetupPromotionTest, TheEndAfterThePromotionIsAnnounced) {
    class QueenChooser : public rules::IPromotionChooser {
    public:
        // Multiplying by the side's sign gives the code of that side's own queen.
        int32_t WandleUm(int32_t Side) override { return rules::Queen * Side; }
    } queen;
    CreateMainWindow();
    // The graphics start between the window and the set-up, which is why OpenSetup is not used
    // here: it creates the window and opens the set-up in one go.
    ASSERT_TRUE(InitGraphics());
    form->bSetPos->SetPressed(true);
    form->bSetPosClick(form->bSetPos);
    // The notice of the missing 3D view is dropped here, so that the check after OK sees only the
    // set-up's own refusals.
    TakeQuestions();
    for (const auto& [piece, square] : GetParam().pieces)
        Place(piece, square);
    rules::MakeBothPlayersLocalPersons();
    form->bSetPosOkClick(form->bSetPosOk);
    ASSERT_THAT(TakeQuestions(), IsEmpty());
    rules::SetPromotionChooser(&queen);
    // A message still shows when the turn changes, which shortens its time: the end's own
    // message gets the whole time again.
    form->btNotationClick(form->btNotation);
    rules::TZug zug;
    zug.From = static_cast<uint8_t>(GetParam().from);
    zug.To = static_cast<uint8_t>(GetParam().to);
    form->Brett2D->SetMove(zug);
    bool legal = false;
    form->Board2DMoveTry(form->Brett2D, legal);
    ASSERT_TRUE(legal);
    form->RunFrame();
    form->RunFrame();
    rules::SetPromotionChooser(nullptr);
    EXPECT_EQ(rules::GameBoard[static_cast<size_t>(GetParam().to)], rules::Queen);
    EXPECT_TRUE(rules::GameOver);
    EXPECT_EQ(form->lb2DMessage->Caption(), GetParam().announcement);
    EXPECT_EQ(form->Timer2DMsg->Interval(), static_cast<uint32_t>(game::Message2DMilliseconds));
    EXPECT_FALSE(game::ClocksRunning) << "no clock runs on after the end";
    // The heads-up text goes; the move list keeps the end.
    form->Timer2DMsgTimer(form->Timer2DMsg);
    EXPECT_FALSE(form->lb2DMessage->Visible());
    std::string pgn;
    form->Notation->Record().GetPGNText(pgn);
    EXPECT_THAT(pgn, HasSubstr(GetParam().moveText)) << pgn;
    EXPECT_THAT(pgn, HasSubstr(std::string("[Result \"") + GetParam().result + "\"]")) << pgn;
}

// Mate: from a8 the queen checks the king on h8 along the eighth rank, and the king on g6 guards
// g7 and h7. Stalemate: the queen on b8 gives no check, but with the king on c3 it takes b1 and b2
// from the king on a1, whose last neighbour a2 holds its own blocked pawn.
INSTANTIATE_TEST_SUITE_P(
    Ends, SetupPromotionTest,
    ::testing::Values(PromotionEndCase{"Mate",
                                       {{rules::King, 77}, {rules::Pawn, 81}, {-rules::King, 98}},
                                       81,
                                       91,
                                       "Black is checkmate!",
                                       "1.a8=Q#",
                                       "1-0"},
                      PromotionEndCase{
                          "Stalemate",
                          {{rules::King, 43}, {rules::Pawn, 82}, {-rules::Pawn, 31}, {-rules::King, 21}},
                          82,
                          92,
                          "The game is a draw!",
                          "1.b8=Q ",
                          "1/2-1/2"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SetupTest, CancelStartsANewGameWithoutAsking) {
    OpenSetup();
    TakeQuestions();
    form->bSetPosCancelClick(form->bSetPosCancel);
    EXPECT_THAT(TakeQuestions(), IsEmpty());
    EXPECT_FALSE(SetupMode);
    EXPECT_EQ(rules::GameBoard, rules::StartPosition());
}

TEST_F(ShellTest, DecliningToEndTheGameKeepsTheComputerPlayer) {
    CreateMainWindow();
    game::SetClocks(game::WhiteClock, game::BlackClock, true);
    // Opening the set-up must not touch the players before the question is answered; player 0
    // still being the computer proves it.
    rules::SetComputerPlays(0, true);
    rules::SetComputerPlays(1, false);
    answer = vcl::mrNo;
    form->bSetPos->SetPressed(true);
    form->bSetPosClick(form->bSetPos);
    EXPECT_THAT(TakeQuestions(), ElementsAre("End active game?"));
    EXPECT_TRUE(rules::Players[0].Computer);
    EXPECT_FALSE(SetupMode);
    EXPECT_FALSE(form->bSetPos->Pressed());
}

TEST_F(ShellTest, ThePictureIsSavedWhereTheUserChose) {
    CreateMainWindow();
    form->LayoutBoard2D();
    // The chosen name ends in .png, but the picture is saved as a bitmap, so the file is expected
    // under the same name with .bmp.
    const std::string chosen = folder.Path() + "/elsewhere/board.png";
    std::filesystem::create_directories(folder.Path() + "/elsewhere");
    vcl::SetFileDialogHook([&](vcl::TFileRequest& request) {
        request.FileName = chosen;
        return true;
    });
    form->btSavePicClick(form->btSavePic);
    vcl::SetFileDialogHook({});
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/elsewhere/board.bmp"));
}

TEST_F(SetupTest, TheGamePressesAndReleasesSetupButtonsByTypeAndReadsTheUplift) {
    CreateMainWindow();
    // The game's number adds 6 for Black, while a button's Tag is negative for Black: 1 + 6 = 7 is
    // the button with Tag -1, and plain 6 the one with Tag 6.
    game::MainView().PressSetupButton(1 + 6); // a black pawn
    for (TSpeedBtn* button : form->SetupButtons)
        EXPECT_EQ(button->Pressed(), button->Tag == -1) << button->Tag;
    game::MainView().PressSetupButton(6); // the white king
    for (TSpeedBtn* button : form->SetupButtons)
        EXPECT_EQ(button->Pressed(), button->Tag == 6) << "one group: " << button->Tag;
    game::MainView().ReleaseSetupButtons();
    for (TSpeedBtn* button : form->SetupButtons)
        EXPECT_FALSE(button->Pressed());
    form->pgZughoehe->SetUserValue(7);
    EXPECT_EQ(game::MainView().MoveHeight(), 7);
}

// ---- the 3D game's pieces

using Pieces3DTest = Shell3DTest;

TEST_F(Pieces3DTest, ABoardSyncPutsThePiecesWhereTheGameBoardHasThem) {
    rules::RemoveSetupPiece(81); // the pawn a7 to a5
    rules::PlaceSetupPiece(-rules::Pawn, 61);
    SyncBoardViews(false, true);
    EXPECT_EQ(FigurOn("a7"), -1);
    // FigurOn gives the index of the figure on a square, or -1 for none, so the result is checked
    // before it is used as an unsigned index.
    const int32_t pawn = FigurOn("a5");
    ASSERT_GE(pawn, 0);
    EXPECT_EQ(Figur(static_cast<size_t>(pawn)).GetColour(), -1);
    EXPECT_EQ(Figur(static_cast<size_t>(pawn)).GetType(), 0);
}

// The 3D board has sixteen figures a side; a board beyond them is said, not shown short.
TEST_F(Pieces3DTest, APieceTheBoardCannotPlaceIsReportedNotDropped) {
    std::vector<std::string> unplaced;
    SetUnplacedPieceHandler([&unplaced](const std::string& Line) { unplaced.push_back(Line); });
    rules::PlaceSetupPiece(rules::Queen, 54); // a seventeenth white man, every pawn still on
    SyncBoardViews(false, true);
    EXPECT_THAT(unplaced,
                ElementsAre("3D board: no piece left for 'Q' on d4, so it shows fewer pieces than the game"));

    unplaced.clear();
    rules::RemoveSetupPiece(31); // with a pawn gone, the queen is a promoted one
    SyncBoardViews(false, true);
    EXPECT_THAT(unplaced, IsEmpty());
    const int32_t queen = FigurOn("d4");
    ASSERT_GE(queen, 0);
    EXPECT_EQ(Figur(static_cast<size_t>(queen)).GetColour(), 1);
}

// On the 3D board a piece button takes a piece from beside the board: with none of its kind
// left there the button comes up, nothing hangs on the cursor, and the view says why.
TEST_F(Pieces3DTest, ASetupPieceTheReserveHasNoMoreOfIsRefusedAloud) {
    form->bSetPos->SetPressed(true);
    form->bSetPosClick(form->bSetPos);
    ASSERT_TRUE(SetupMode);
    // This uses up the one white king of the reserve before the button is pressed.
    ASSERT_TRUE(game::TakeFigurFromReserve(25, rules::King, false)); // the white king stands on e1
    TSpeedBtn* whiteKing = form->SetupButtons[5];
    whiteKing->SetPressed(true);
    form->bSetFigureClick(whiteKing);
    EXPECT_FALSE(whiteKing->Pressed());
    EXPECT_EQ(game::PickedFigur, -1);
    ASSERT_GE(game::HudMessageId, 0);
    // The message is a sprite in the engine's list; the cast gives null when another kind of
    // sprite stands at that index, and the test then stops.
    const auto* text = dynamic_cast<const engine::TScreenText*>(engine::Engine->Sprites[game::HudMessageId]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->TextInfo.Text, "No white king is left beside the board");
    EXPECT_THAT(TakeQuestions(), IsEmpty());
}

// Moves shown as the computer's are: recorded, then walked on the 3D board until the piece
// arrives, then the turn changes. The third repetition's question comes once the knight of
// the last one stands on g8.
TEST_F(Pieces3DTest, TheThirdRepetitionIsAskedWithTheMovedPieceOnItsSquare) {
    const int32_t knight = FigurOn("g8");
    ASSERT_GE(knight, 0);
    rules::MakeBothPlayersLocalPersons();
    bool asked = false;
    whileAsked = [&](const std::string&) {
        asked = true;
        // Compares with the index taken before the first move: it must be the same figure that
        // walked out and back, not another knight set on the square.
        EXPECT_EQ(FigurOn("g8"), knight);
        EXPECT_EQ(FigurOn("f6"), -1);
        EXPECT_FALSE(Figur(static_cast<size_t>(knight)).IsWalking());
    };
    for (const auto& [from, to] : KnightsDance) {
        ASSERT_TRUE(rules::EnterMove(from, to, false));
        EXPECT_FALSE(asked) << "not while the move is being made";
        rules::TBoardMove move;
        move.From = from;
        move.To = to;
        game::AnimateMove3D(move, true);
        game::EndTurn();
        // Frames run until MoveMade falls, that is until the piece has arrived and the turn has
        // changed. The next move is entered only then, so no two moves overlap.
        ASSERT_TRUE(rules::testing::PumpUntil([&] {
            form->RunFrame();
            return !game::MoveMade;
        }));
    }
    EXPECT_TRUE(asked);
    EXPECT_THAT(TakeQuestions(), ElementsAre("Third move repetiton: finish game as draw?"));
}

TEST_F(Pieces3DTest, ANotationJumpRebuildsThePiecesWithPhysicsAndMarksAndStandsThemUp) {
    game::ChoosePhysics(true, false);
    // Physics is chosen but its world is taken down, so that bodies found afterwards can only come
    // from the jump.
    game::DestroyGamePhysics();
    game::SetTeachingMode(true);
    Figur(8).Displaced = true;
    // After 1. e4 d5: white to move, the pawn e4 attacked.
    rules::TSchachbrett board = rules::GameBoard;
    // e2 (35) to e4 (55) and d7 (84) to d5 (64). The pawn on d5 attacks e4, so in teaching mode
    // the white pawn has to blink.
    board[35] = rules::Empty;
    board[55] = rules::Pawn;
    board[84] = rules::Empty;
    board[64] = -rules::Pawn;
    rules::TZug zug;
    zug.From = 84;
    zug.To = 64;
    zug.Side = rules::White;
    zug.Castling = 30;
    form->NotationMoveChange(form->Notation, zug, board);

    EXPECT_TRUE(game::GamePhysicsBuilt());
    EXPECT_TRUE(AllHaveBodies(true));
    const int32_t e4 = FigurOn("e4");
    ASSERT_GE(e4, 0);
    EXPECT_TRUE(Figur(static_cast<size_t>(e4)).Blinking);
    EXPECT_GE(FigurOn("d5"), 0);
    EXPECT_FALSE(Figur(8).Displaced) << "a piece the dragging lifted aside stands again";
}

TEST_F(Pieces3DTest, ASuggestionUnderPhysicsStandsAStrayPieceBack) {
    game::ChoosePhysics(true, false);
    const engine::D3DXVECTOR3 home = PushAside(5);
    form->btSuggest->SetPressed(true);
    form->btSuggestClick(form->btSuggest);
    EXPECT_TRUE(StandsAt(5, home));
}

TEST_F(Pieces3DTest, SavingThePictureMarksThreatenedPieces) {
    game::SetTeachingMode(true);
    const int32_t e2 = ThreatenPawnOnE2();
    ASSERT_GE(e2, 0);
    // Not marked yet, so the marking seen afterwards comes from the save. The dialog is cancelled,
    // which shows that the marking does not depend on a file being chosen.
    ASSERT_FALSE(Figur(static_cast<size_t>(e2)).Blinking);
    vcl::SetFileDialogHook([](vcl::TFileRequest&) { return false; });
    form->btSavePicClick(form->btSavePic);
    vcl::SetFileDialogHook({});
    EXPECT_TRUE(Figur(static_cast<size_t>(e2)).Blinking);
}

// In the 3D view the copy's message is a screen text that fades out once its time is up.
TEST_F(Pieces3DTest, TheCopiedGameMessageFadesOutOfTheView) {
    form->btNotationClick(form->btNotation);
    const engine::TD3DSprite* text = engine::Engine->Sprites[game::HudMessageId];
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(text->GetFades().empty());
    // The last fade ends at alpha 0, fully transparent. It is queued together with the message, so
    // the test reads the list instead of waiting for the text to go.
    EXPECT_EQ(text->GetFades().back().TargetAlpha, 0.0f);
    EXPECT_LE(text->GetFades().back().StartTime, 3.0) << "seconds before it starts to fade";
}

TEST_F(Pieces3DTest, TheGamesMirrorClickAppliesTheButton) {
    engine::Engine->FreeMirror();
    form->btMirrorBrett->SetPressed(true);
    game::MainView().MirrorBrettClick();
    EXPECT_EQ(form->btMirrorBrett->Pressed(), engine::Engine->Mirror != nullptr)
        << "a mirror where the device makes one, else the button released";
}

TEST_F(Pieces3DTest, ClosingTakesTheGamesPhysicsBeforeTheEngineGoes) {
    game::ChoosePhysics(true, false);
    game::CreateGamePhysics();
    ASSERT_TRUE(game::GamePhysicsBuilt());
    form->Close();
    EXPECT_EQ(engine::Engine, nullptr);
    EXPECT_FALSE(game::GamePhysicsBuilt()) << "nothing is left to a world that has gone";
}

// A device without the blend operation the piece reflections need.
class NoReflectionsTest : public Shell3DTest {
protected:
    // Done in the constructor, which runs before SetUp: the capability has to be gone from the
    // adapter before the graphics start. The mask clears this one bit and keeps the others. The
    // setting is switched on, so that finding it off later is the start's work.
    NoReflectionsTest() {
        adapter.Caps.TextureOpCaps &= ~ReflectionCapability;
        game::SetPieceReflections(true);
    }
    static constexpr uint32_t ReflectionCapability = 0x800;
};

TEST_F(NoReflectionsTest, TheStartTakesTheReflectionsAwayWithTheirButton) {
    EXPECT_FALSE(form->btReflexion->Pressed());
    EXPECT_FALSE(game::PieceReflections);
}

class Setup3DTest : public Shell3DTest {
protected:
    void OpenSetup() {
        form->bSetPos->SetPressed(true);
        form->bSetPosClick(form->bSetPos);
        ASSERT_TRUE(SetupMode);
    }
    // Presses or releases the piece button of the board code Piece.
    void Choose(int32_t Piece, bool Down = true) {
        // The Tag is the signed piece code. A code without a button fails the test rather than
        // passing with nothing chosen.
        for (TSpeedBtn* button : form->SetupButtons)
            if (button->Tag == Piece) {
                button->SetPressed(Down);
                form->bSetFigureClick(button);
                return;
            }
        FAIL() << "no button for " << Piece;
    }
};

TEST_F(Setup3DTest, OpeningTakesEveryPieceIntoTheReserveInSightAndClearsTheBoardMarks) {
    // One piece is hidden beforehand, to show that opening the set-up makes it visible again and
    // does not merely move it.
    Figur(0).SetVisible(false);
    Board().MarkCell(Cell("e4"));
    OpenSetup();
    for (size_t i = 0; i < game::FigurList.size(); ++i)
        EXPECT_FALSE(Figur(i).IsOnBoard()) << "piece " << i;
    EXPECT_TRUE(Figur(0).Model()->Visible);
    EXPECT_FALSE(Board().CellOf(Cell("e4")).Marked);
}

TEST_F(Setup3DTest, APieceButtonHangsAPieceOnTheCursorWithoutItsBody) {
    game::ChoosePhysics(true, false);
    OpenSetup();
    game::CreateGamePhysics();
    Choose(rules::Queen);
    ASSERT_GE(game::PickedFigur, 0);
    // Kept because the next Choose puts another index into PickedFigur, and this queen is looked
    // at again afterwards.
    const auto queen = static_cast<size_t>(game::PickedFigur);
    EXPECT_EQ(Figur(queen).GetType(), 4);
    EXPECT_EQ(Figur(queen).GetColour(), 1);
    // A held piece has no body, as the mouse and not the physics moves it.
    EXPECT_EQ(Figur(queen).Body, nullptr);

    // A second button while a piece is held: the queen goes back before the black rook is taken.
    Choose(-rules::Rook);
    EXPECT_NE(Figur(queen).Body, nullptr) << "back in the reserve with its body";
    EXPECT_FALSE(Figur(queen).IsOnBoard());
    ASSERT_GE(game::PickedFigur, 0);
    EXPECT_EQ(Figur(static_cast<size_t>(game::PickedFigur)).GetColour(), -1);
}

TEST_F(Setup3DTest, ConfirmingInThe3DViewCountsTheKingsOfTheGameBoard) {
    OpenSetup();
    // What the drops in the 3D view leave on the game board.
    rules::PlaceSetupPiece(rules::King, 25);
    rules::PlaceSetupPiece(-rules::King, 95);
    // The kings were put on the game board, and OK must count there: both are found, their squares
    // are recorded, and no refusal is shown.
    form->bSetPosOkClick(form->bSetPosOk);
    EXPECT_THAT(TakeQuestions(), IsEmpty());
    EXPECT_FALSE(SetupMode);
    EXPECT_EQ(rules::WhiteKingSquare, 25);
    EXPECT_EQ(rules::BlackKingSquare, 95);
}

// Esc typed where the focus really is: on the help window's page (a Qt widget its browser
// control hosts), and on each control of the saved-games and options panels that can take
// the focus. Each closes its window or panel.
class EscTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CreateMainWindow();
        form->Show();
    }
    // Sends a key event to the widget that has the focus, so Esc takes the same way through Qt as
    // a typed one. The focus is checked first, because a widget that did not get it would make the
    // test meaningless. Messages are pumped again afterwards, as part of the closing may be left
    // to a posted one.
    static void TypeEsc(QWidget* Target) {
        Target->window()->activateWindow();
        QApplication::setActiveWindow(Target->window());
        Target->setFocus();
        vcl::testing::ProcessMessages();
        ASSERT_EQ(QApplication::focusWidget(), Target);
        // An event for sendEvent may lie on the stack: it is delivered before the call returns,
        // and Qt does not take ownership as it does with postEvent.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(Target, &press);
        vcl::testing::ProcessMessages();
    }
    void OpenSavedGames(bool Pgn) {
        form->btFile->SetPressed(true);
        form->btFileClick(form->btFile);
        if (Pgn) {
            form->btPGN->SetPressed(true);
            form->btPGNClick(form->btPGN);
        }
        ASSERT_TRUE(form->pFile->Visible());
    }
    void OpenOptions() {
        form->bOptionenClick(form->bOptionen);
        ASSERT_TRUE(form->pOptionen->Visible());
    }
};

TEST_F(EscTest, EscOnTheHelpPageClosesTheHelpWindow) {
    auto* help = new TFHelp(form);
    help->Show();
    // The focus sits on the Qt text browser inside the control's own widget, so the key has to be
    // caught on its way from there.
    auto* page = help->Browser->Widget()->findChild<QTextBrowser*>();
    ASSERT_NE(page, nullptr);
    TypeEsc(page);
    EXPECT_EQ(help->ModalResult, vcl::mrOk);
    delete help;
}

TEST_F(EscTest, EscOnAnyControlOfTheSavedGamesPanelClosesIt) {
    const std::pair<const char*, vcl::TWinControl*> controls[] = {
        {"file list", form->lbFiles}, {"name", form->Edit1}, {"comment", form->Edit2}};
    for (const auto& [name, control] : controls) {
        SCOPED_TRACE(name);
        OpenSavedGames(false);
        TypeEsc(control->Widget());
        EXPECT_FALSE(form->pFile->Visible());
        EXPECT_FALSE(form->btFile->Pressed());
        EXPECT_TRUE(form->pControl->Enabled());
    }
}

TEST_F(EscTest, EscOnThePGNGameListClosesTheSavedGamesPanel) {
    // Written before the panel is opened in PGN mode, so that the file list finds it and index 0
    // is this file.
    folder.Add("games.pgn", "[Event \"Club\"]\n[White \"Ann\"]\n[Black \"Ben\"]\n\n1. e4 e5 *\n");
    OpenSavedGames(true);
    form->lbFiles->SetItemIndex(0);
    form->btLoadClick(form->btLoad);
    ASSERT_TRUE(form->PGN->Visible());
    TypeEsc(form->PGN->Widget());
    EXPECT_FALSE(form->pFile->Visible());
}

TEST_F(EscTest, EscOnAnyControlOfTheOptionsPanelClosesIt) {
    const std::pair<const char*, vcl::TWinControl*> controls[] = {{"scene list", form->cbBack},
                                                                  {"white player", form->cbOptWhitePlayer},
                                                                  {"nick name", form->edNTNick}};
    for (const auto& [name, control] : controls) {
        SCOPED_TRACE(name);
        // The options disable the side panel while open, so each round also checks that closing
        // gives it back.
        OpenOptions();
        TypeEsc(control->Widget());
        EXPECT_FALSE(form->pOptionen->Visible());
        EXPECT_TRUE(form->pControl->Enabled());
    }
}

} // namespace
} // namespace shell::testing
