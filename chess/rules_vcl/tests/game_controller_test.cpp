/*
 * Follows a computer's move from BeginTurn to the board. A think thread searches and posts
 * WM_THINK_FINISHED with its serial to a hidden window, whose handler calls TakeSearchResult to
 * apply the outcome on the main thread. The message waits until somebody pumps the queue, so a
 * test can step in between the end of a search and the taking of its result. The game state is
 * global; the tests compare snapshots of it and read the calls that the view, shell and engine
 * host recorded. The last test runs a real engine program instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "os/paths.h"
#include "os_testing/temp_folder.h"
#include "rules/computer_move.h"
#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/make_move.h"
#include "rules/move_entry.h"
#include "rules/move_request.h"
#include "rules/move_stack.h"
#include "rules/players.h"
#include "rules/search.h"
#include "rules/turn_state.h"
#include "rules_testing/rules_fixture.h"
#include "rules_vcl/engine_log_window.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"
#include "rules_vcl_testing/message_pump.h"
#include "vcl/application.h"
#include "vcl_testing/message_wait.h"

namespace rules {
namespace {

using testing::SetUpGame;
using testing::Snapshot;

bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// For calls whose tail doesn't matter to the test. rfind with position 0 can match at the start of
// the string alone, so a prefix found further in doesn't count.
bool HasPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// The main window as far as the own search needs it: its handler of the finishing message
// hands it to the controller, noting what it saw.
class GameControllerTest : public testing::RulesTest {
protected:
    struct TReceived {
        vcl::UINT Msg;
        vcl::WPARAM WParam;
        vcl::LPARAM LParam;
        bool ThreadFinished; // IsFinished while the handler ran
    };
    std::vector<TReceived> received;
    TThinkThread* watched = nullptr; // the thread whose IsFinished the handler notes

    void SetUp() override {
        testing::RulesTest::SetUp();
        engines.Calls.clear();
        // The names turn up in the announcements that the tests compare, such as "Schwarz is
        // checkmate!".
        testing::ResetPlayers("Weiss", "Schwarz");
        SetMainWindowHandle(vcl::AllocateHWnd([this](vcl::TMessage& m) {
            TThinkThread* thread = watched ? watched : ThinkThread.get();
            // Noted before TakeSearchResult runs, since taking the result is what makes IsFinished
            // true. With no thread left, as after a shut-down, the flag is false.
            received.push_back({m.Msg, m.WParam, m.LParam, thread != nullptr && thread->IsFinished()});
            if (m.Msg == WM_THINK_FINISHED)
                TakeSearchResult(m.WParam);
        }));
    }
    void TearDown() override {
        // The thread goes first because it posts to the window: freeing the window earlier would
        // leave a running search with a dead handle.
        FreeThinkThread();
        vcl::DeallocateHWnd(MainWindowHandle);
        SetMainWindowHandle(0);
        testing::ResetPlayers();
        testing::RulesTest::TearDown(); // the game state with the move request and the stop
    }

    // Needs a ThinkThread. IsFinished turns true only when the result has been taken, so on return
    // the move has already been applied, not merely found. WaitFor, by contrast, pumps nothing and
    // leaves the message in the queue.
    static void WaitForSearch() {
        ASSERT_TRUE(testing::PumpUntil([] { return ThinkThread->IsFinished(); }));
    }

    // Player 0 is White and 1 is Black. The depths are set as a pair, so the other player's own
    // depth is handed back unchanged. Engine -1 stands for the own search; 0 and up is an index
    // into the engines.
    void PlayComputer(int32_t player, int32_t depth, int32_t engine = -1) {
        SetComputerPlays(player, true);
        const auto searchDepth = static_cast<int16_t>(depth);
        SetPlayerDepths(player == 0 ? searchDepth : Players[0].Depth,
                        player == 1 ? searchDepth : Players[1].Depth);
        SetPlayerEngine(player, static_cast<int16_t>(engine));
    }

    // The turn is kept apart from the position's side to move. No turn change runs by itself in
    // these tests, so they call this after SetUpGame and again after each EnterMove that passes
    // the turn.
    void ToMove(int32_t side) { SetTurnSide(static_cast<int16_t>(side)); }
};

// ---- The think thread on its own ----

TEST_F(GameControllerTest, TheThreadTellsTheMainWindowOnceAndStaysBusyUntilItsResultIsTaken) {
    testing::ResetGameState();
    SetSearchDepth(2);
    const testing::TGameSnapshot before = Snapshot();
    auto made = std::make_unique<TThinkThread>(MainWindowHandle);
    // StartThinkThread takes over the pointer, so the test keeps a reference, valid as long as
    // ThinkThread holds the object.
    TThinkThread& thread = *made;
    EXPECT_TRUE(thread.IsFinished()); // not started yet
    BeginMoveRequest(true, false);    // a suggestion: the handler shows the move and takes it back
    StartThinkThread(std::move(made));
    // The thread ends without the main thread; its result waits in the queue.
    thread.WaitFor();
    EXPECT_FALSE(thread.IsFinished()) << "the result still belongs to the game";
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(testing::PumpUntil([&thread] { return thread.IsFinished(); }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Msg, 0x85DCu);
    EXPECT_EQ(received[0].WParam, thread.Serial);
    EXPECT_EQ(received[0].LParam, 0);
    EXPECT_FALSE(received[0].ThreadFinished); // busy until the handler has taken the result
    ResetPly();
    EXPECT_EQ(Snapshot(), before);
}

// A finishing message of a thread that was abandoned, or replaced by a newer one, plays nothing.
TEST_F(GameControllerTest, AnOlderOrAbandonedSearchsMessagePlaysNothing) {
    SetUpGame("6k1/5ppp/8/8/8/8/8/R5K1", White);
    ToMove(White);
    PlayComputer(0, 2);
    BeginTurn(false);
    // Kept as a number, because the next BeginTurn replaces the thread object that it came from.
    const uint64_t older = ThinkThread->Serial;
    ThinkThread->WaitFor();
    AbandonComputerMoves();
    EXPECT_TRUE(ThinkThread->IsFinished()) << "the abandoned result counts as taken";
    const testing::TGameSnapshot before = Snapshot();
    vcl::testing::ProcessMessages();
    ASSERT_EQ(received.size(), 1u) << "the message came, and was dropped";
    EXPECT_EQ(Snapshot(), before);
    BeginTurn(false);
    ASSERT_NE(ThinkThread->Serial, older);
    ThinkThread->WaitFor(); // the newer search has ended; its message waits in the queue
    // Taken after WaitFor, when the search no longer makes and takes back moves on the shared
    // board; a snapshot during the search could catch it halfway through a line.
    const testing::TGameSnapshot waiting = Snapshot();
    TakeSearchResult(older);
    EXPECT_EQ(Snapshot(), waiting) << "the newer search's move is not played for the older message";
    WaitForSearch();
    EXPECT_EQ(notation.Moves.size(), 1u) << "the newer search's own message plays it";
}

TEST_F(GameControllerTest, AProbeSendsNothing) {
    testing::ResetGameState();
    SetSearchDepth(1);
    BeginMoveRequest(false, true); // a probe
    // A local thread that never becomes ThinkThread. Since a probe posts no message, the end of
    // the thread alone has to make IsFinished true; the extra pumping afterwards would bring out a
    // message posted late.
    TThinkThread thread(MainWindowHandle);
    thread.Start();
    ASSERT_TRUE(testing::PumpUntil([&thread] { return thread.IsFinished(); }));
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(received.empty());
}

TEST_F(GameControllerTest, ASearchThatThrowsStillReportsAndLeavesTheGameAlone) {
    testing::ResetGameState();
    SetSearchDepth(3);
    const testing::TGameSnapshot before = Snapshot();
    TThinkThread thread(MainWindowHandle);
    // Makes the first generated move and throws without taking it back. The equal snapshot below
    // therefore proves that the board is restored after a failed search, and not just that nothing
    // was played.
    thread.NodeSearch = [](int32_t, int32_t, int32_t) -> int32_t {
        GenerateMoves(1);
        MakeMove(StackStart[SearchPly], false);
        throw std::runtime_error("search failed");
    };
    thread.Start();
    thread.WaitFor();
    ASSERT_TRUE(testing::PumpUntil([this] { return !received.empty(); }));
    EXPECT_EQ(received.size(), 1u);
    EXPECT_TRUE(thread.FatalException() != nullptr);
    EXPECT_EQ(Snapshot(), before); // nothing chosen, nothing played
    EXPECT_TRUE(notation.Moves.empty());
}

TEST_F(GameControllerTest, ShuttingDownWhileASearchRunsEndsWithoutTheMainThread) {
    testing::ResetGameState();
    SetSearchDepth(30);
    const testing::TGameSnapshot before = Snapshot();
    // Declared before the thread, whose search holds a reference to it, so that it outlives the
    // thread.
    std::atomic<bool> searching{false};
    auto thread = std::make_unique<TThinkThread>(MainWindowHandle);
    // Searches only once the shut-down has asked it to stop, so its message always comes
    // while the main window waits for the thread.
    thread->NodeSearch = [&searching](int32_t a, int32_t b, int32_t d) {
        searching = true;
        StopSearch.wait(false);
        return Search(a, b, d);
    };
    thread->Start();
    ASSERT_TRUE(testing::PumpUntil([&searching] { return searching.load(); }));
    shell.Closing = true;
    // The destructor has to request the stop before it joins: the search blocks in StopSearch.wait
    // until then, and a plain join would hang for good. The message it posts stays in the queue
    // and outlives the thread.
    thread.reset(); // the main window's close: the thread ends without it
    vcl::testing::ProcessMessages();
    EXPECT_EQ(received.size(), 1u) << "its message, which belongs to no thread of the game now";
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(notation.Moves.empty());
}

// ---- The controller's paths ----

TEST_F(GameControllerTest, TheOwnSearchPlaysTheComputersMove) {
    // The rook mates by going from a1 to a8, since the pawns on f7, g7 and h7 shut in their own
    // king. Squares are numbered with the rank plus one as tens and the file as units: a1 is 21,
    // a8 is 91 and e2 is 35.
    SetUpGame("6k1/5ppp/8/8/8/8/8/R5K1", White);
    ToMove(White);
    PlayComputer(0, 2);
    BeginTurn(false);
    WaitForSearch();
    EXPECT_TRUE(Has(view.Calls, "SetThinkingState true  Calculating move... 16777215 5"));
    EXPECT_TRUE(Has(view.Calls, "SetPickMode 0"));
    ASSERT_EQ(notation.Moves.size(), 1u);
    EXPECT_EQ(GameBoard[91], Rook);
    EXPECT_EQ(view.Calls.back(), "EndTurn");
}

TEST_F(GameControllerTest, ABookMoveIsPlayedWithoutSearching) {
    testing::ResetGameState();
    ToMove(White);
    PlayComputer(0, 4);
    shell.Book = true;
    TSearchMove offer;
    offer.From = 35;
    offer.To = 55;
    // The book speaks in its own square numbers, so the offer is converted in place first. The
    // controller must convert it back for the pawn to land on 55, which is e4.
    MoveToBookSquares(offer);
    book.Offer = offer;
    BeginTurn(false);
    EXPECT_EQ(ThinkThread, nullptr);
    EXPECT_EQ(GameBoard[55], Pawn);
    EXPECT_EQ(notation.Moves.size(), 1u);
}

TEST_F(GameControllerTest, MateAndStalemateFoundByTheSearchEndTheGame) {
    for (const auto& c : testing::BlackGameEnds) {
        SCOPED_TRACE(c.Placement);
        SetUpGame(c.Placement, Black);
        ToMove(Black);
        PlayComputer(1, 3);
        // Emptied in each round, so that an announcement from the round before can't satisfy the
        // checks.
        view.Calls.clear();
        BeginTurn(false);
        WaitForSearch();
        EXPECT_TRUE(GameOver);
        EXPECT_TRUE(Has(view.Calls, c.Announcement));
        EXPECT_FALSE(Has(view.Calls, "EndTurn"));
        EXPECT_TRUE(notation.Moves.empty());
    }
}

// The game's end after a promotion, from a set-up position: a person promotes, and the probe
// at the turn change finds what follows. The record keeps the result and the mate mark
// after the heads-up text has gone; a position with a lone bishop is no end here.
struct PromotionEndCase {
    const char* name;
    const char* placement;
    int32_t side, from, to, promotion;
    const char* announcement; // nullptr: the game goes on
    const char* result;
};

class PromotionEndTest : public GameControllerTest, public ::testing::WithParamInterface<PromotionEndCase> {};

TEST_P(PromotionEndTest, TheProbeAfterThePromotionSeesThePromotedPiece) {
    const PromotionEndCase& c = GetParam();
    SetUpGame(c.placement, c.side);
    ToMove(c.side);
    // Pieces carry their side as a sign, so a new black queen is -Queen. The promotion piece is
    // multiplied by the side for that reason.
    ASSERT_TRUE(EnterMove(c.from, c.to, false, c.promotion * c.side));
    ToMove(-c.side);
    view.Calls.clear();
    ProbeGameOver();
    EXPECT_EQ(GameOver, c.announcement != nullptr);
    if (c.announcement != nullptr) {
        EXPECT_TRUE(Has(view.Calls, c.announcement)) << ::testing::PrintToString(view.Calls);
    }
    EXPECT_EQ(notation.Result, c.result);
    // The mate mark goes with a decisive result only: a draw and a game that goes on must both
    // leave it unset.
    EXPECT_EQ(notation.MateRecorded, std::string(c.result) == "1-0" || std::string(c.result) == "0-1");
}

constexpr const char* BlackMated = "ShowHudMessage Schwarz is checkmate! 24 280 -1 0 0 8454143";
constexpr const char* Draw = "ShowHudMessage The game is a draw! 18 280 -1 0 0 8454143";

// A queen or rook on a8 checks the king on h8 along the rank. With the white king on g6, g7 and h7
// are covered and it is mate; with the king on f6, h7 is free and it is only check. In the
// stalemate, the queen on b8 guards b1 and b2 while Black's own king on a1 blocks the pawn on a2.
// The last case takes the rook on b8, 81 to 92, leaving a bishop against a bare king.
const PromotionEndCase promotionEnds[] = {
    {"MateByANewQueen", "7k/P7/6K1/8/8/8/8/8", White, 81, 91, Queen, BlackMated, "1-0"},
    {"MateByANewRook", "7k/P7/6K1/8/8/8/8/8", White, 81, 91, Rook, BlackMated, "1-0"},
    {"MateByABlackQueen", "8/8/8/8/8/6k1/p7/7K", Black, 31, 21, Queen,
     "ShowHudMessage Weiss is checkmate! 24 280 -1 0 0 8454143", "0-1"},
    {"StalemateByANewQueen", "8/1P6/8/8/8/2K5/p7/k7", White, 82, 92, Queen, Draw, "1/2-1/2"},
    {"NoEndAfterAnUnderPromotion", "7k/P7/6K1/8/8/8/8/8", White, 81, 91, Bishop, nullptr, ""},
    {"OnlyCheckWithTheKingOnF6", "7k/P7/5K2/8/8/8/8/8", White, 81, 91, Queen, nullptr, ""},
    {"ALoneBishopAfterACapturePromotionPlaysOn", "1r5k/P7/8/8/8/8/8/4K3", White, 81, 92, Bishop, nullptr, ""},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Promotions, PromotionEndTest, ::testing::ValuesIn(promotionEnds),
                         [](const auto& info) { return info.param.name; });

// The engine host when the program of the engine has gone since it last ran.
class UnstartableEngineHost : public testing::RecordingEngineHost {
public:
    void StartThinking(int32_t, const std::string&) override {
        throw std::runtime_error("the program cannot be started");
    }
};

TEST_F(GameControllerTest, AnEngineThatCannotStartEndsTheThinkingAndLeavesTheGamePlayable) {
    UnstartableEngineHost unstartable;
    SetEngineHost(&unstartable);
    testing::ResetGameState();
    ToMove(White);
    PlayComputer(0, 3, 0);
    const testing::TGameSnapshot before = Snapshot();
    EXPECT_NO_THROW(BeginTurn(false));
    // Put back before the first ASSERT, which may leave the test early: the global host pointer
    // must not outlive the local object.
    SetEngineHost(&engines);
    // The search for the idle state starts at the busy one, so the order of the two calls is
    // checked as well as their presence.
    const auto busy = std::find(view.Calls.begin(), view.Calls.end(),
                                "SetThinkingState true  Calculating move... 16777215 0");
    ASSERT_NE(busy, view.Calls.end());
    EXPECT_TRUE(std::find(busy, view.Calls.end(), "SetThinkingState false  0 -1") != view.Calls.end());
    EXPECT_TRUE(HasPrefix(view.Calls, "ShowHudMessage [Chess Engine]: The engine could not be started"));
    EXPECT_TRUE(Has(shell.Calls, "SetNotationEnabled true"));
    EXPECT_EQ(Snapshot(), before);
    // The person takes over and moves.
    EXPECT_TRUE(EnterMove(35, 55, false));
}

TEST_F(GameControllerTest, AnEngineSideInStalemateIsNotAsked) {
    const testing::TGameEnd& stalemate = testing::BlackGameEnds[1];
    SetUpGame(stalemate.Placement, Black);
    ToMove(Black);
    PlayComputer(1, 5, 0);
    // There is no wait after this call: for an engine's side, BeginTurn runs the probe to its end
    // before it returns, so the game's end is known at once and the engine is spared the request.
    BeginTurn(false);
    EXPECT_TRUE(GameOver);
    EXPECT_TRUE(Has(view.Calls, stalemate.Announcement));
    EXPECT_FALSE(HasPrefix(engines.Calls, "StartThinking"));
    EXPECT_TRUE(received.empty()); // the probe applies nothing
}

TEST_F(GameControllerTest, AnEngineGetsThePositionAfterTheProbe) {
    testing::ResetGameState();
    ASSERT_TRUE(EnterMove(35, 55, false)); // the person's e2-e4
    ToMove(Black);
    PlayComputer(1, 3, 0);
    engines.LogoEngine = 0;
    engines.Calls.clear();
    BeginTurn(false);
    EXPECT_NE(ThinkThread, nullptr); // the probe ran first
    ASSERT_EQ(engines.Calls.size(), 1u);
    // The probe has tried moves on the same board before this, so the text also shows that it took
    // them back. Black is to move, e3 is the square that the pawn jumped over, and the move number
    // is still 1 because Black hasn't answered.
    EXPECT_EQ(engines.Calls[0],
              "StartThinking 0 rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(SearchDepth, 3);
    EXPECT_TRUE(Has(view.Calls, "SetThinkingState true  Calculating move... 0 1000"));
    // The recording host never answers, so the test plays the engine's part. e7e5 goes from 75 to
    // 65, where a black pawn is -Pawn.
    EXPECT_TRUE(ApplyEngineMove("e7e5"));
    EXPECT_EQ(GameBoard[65], -Pawn);
    EXPECT_EQ(notation.Moves.size(), 2u);
}

TEST_F(GameControllerTest, ASuggestionIsTakenBack) {
    // The rook on d2 can take the unguarded queen on d5. Should the suggestion be that capture,
    // the equal snapshot also proves that the captured piece comes back.
    SetUpGame("4k3/8/8/3q4/8/8/3R4/4K3", White);
    ToMove(White);
    const testing::TGameSnapshot before = Snapshot();
    BeginTurn(true);
    WaitForSearch();
    ResetPly();
    EXPECT_EQ(SearchDepth, 4);
    EXPECT_TRUE(Has(view.Calls, "UndoMove3D 0 true"));
    EXPECT_TRUE(Has(view.Calls, "WaitRendering 2000"));
    EXPECT_FALSE(Has(view.Calls, "EndTurn"));
    EXPECT_TRUE(notation.Moves.empty());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(GameControllerTest, StoppingASearchPlaysTheBestMoveSoFar) {
    testing::ResetGameState();
    ToMove(White);
    PlayComputer(0, 30);
    BeginTurn(false);
    // Depth 30 is far beyond what a search from the opening position can finish here, so the stop
    // is what ends it. It may come very early, and even then there must be a move to play.
    ThinkThread->Stop();
    WaitForSearch();
    ASSERT_EQ(notation.Moves.size(), 1u);
    EXPECT_EQ(SideToMove, Black);
    EXPECT_TRUE(Has(view.Calls, "EndTurn"));
}

TEST_F(GameControllerTest, ClosingDuringAComputerMoveLeavesTheGameAsItWas) {
    testing::ResetGameState();
    ToMove(White);
    PlayComputer(0, 30);
    const testing::TGameSnapshot before = Snapshot();
    BeginTurn(false);
    // Set before the thread is freed. In the test above a stopped search still plays its best
    // move; with the shell closing, the same kind of stop must play nothing.
    shell.Closing = true;
    FreeThinkThread();
    EXPECT_EQ(ThinkThread, nullptr);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(notation.Moves.empty());
}

TEST_F(GameControllerTest, ACapturableKingEndsTheRequest) {
    // The rook on e7 already attacks the king on e8 although White is to move, a position no legal
    // game reaches. The request has to end before a think thread is made.
    SetUpGame("4k3/4R3/8/8/8/8/8/4K3", White);
    ToMove(White);
    PlayComputer(0, 3);
    shell.ComputerMatch = true;
    BeginTurn(false);
    EXPECT_TRUE(GameOver);
    EXPECT_EQ(ThinkThread, nullptr);
    EXPECT_TRUE(HasPrefix(view.Calls, "ShowHudMessage Weiss is checkmate!"));
    EXPECT_TRUE(Has(widgets.Calls, "SetPressed btSuggest false"));
    EXPECT_TRUE(Has(shell.Calls, "StopClick"));
}

// The engine's move through the real engine host: the project's own engine, started in a
// program folder of its own, answers the position after the person's double step.
class RealEngineControllerTest : public GameControllerTest {
protected:
    os::testing::TempFolder program;
    testing::PumpingGameView pumpingView;

    void SetUp() override {
        // The base fixture goes first, as it installs the recording view and engine host that the
        // next lines replace. This engine's answers arrive as messages, so the view has to pump
        // while it waits.
        GameControllerTest::SetUp();
        std::filesystem::create_directories(program.Path() + "/Engines");
        os::SetProgramFolder(program.Path());
        pumpingView.FrameMs = 20;
        SetGameView(&pumpingView);
        SetEngineHost(&EngineHostNeighbour());
    }
    void TearDown() override {
        // The engines are freed while their program folder and the main window still exist; the
        // base fixture takes the window away last.
        FreeAllEngines();
        FreeEngineLogWindow();
        os::SetProgramFolder("");
        GameControllerTest::TearDown();
    }
};

TEST_F(RealEngineControllerTest, TheEnginesBestMoveIsPlayed) {
    RegisterEngine(QUENDEL_VARLO);
    ASSERT_EQ(EngineTable.size(), 1u);
    // Connects the engine's answer to the board: without a handler, the best move would reach
    // nobody and the second move would never be recorded.
    SetBestMoveHandler(ApplyEngineMove);
    testing::ResetGameState();
    ASSERT_TRUE(EnterMove(35, 55, false));
    ToMove(Black);
    PlayComputer(1, 2, 0);
    BeginTurn(false);
    ASSERT_TRUE(testing::PumpUntil([this] { return notation.Moves.size() == 2; }, 30000));
    // Which move the engine picks is its own affair, so only the colour of the piece on the target
    // square is checked: black pieces are negative.
    EXPECT_LT(GameBoard[LastBoardMove.To], 0); // a black piece moved
    EXPECT_EQ(SideToMove, White);
    EXPECT_FALSE(EngineTable[0]->Thinking);
}

} // namespace
} // namespace rules
