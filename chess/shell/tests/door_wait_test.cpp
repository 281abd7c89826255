// Every door pressed inside one of the program's own waits: the computer's move walking in
// 3D, an engine's move walking, each stage of an engine's move that waits with the animated
// pieces (a capture's fight, castling's rook, en passant, a promotion), a suggestion shown,
// the 2D board's shown move, an engine's "isready" wait and the quiet point's own wait. The door is pressed
// as the player presses it, by the window system's keys, clicks, drags and close, at the first pass of the
// wait's message pump, and looked for at every pass of the wait. Each door waits for the wait to end and for
// the turn to pass, and then acts on the game as it then stands: a person's move is played as the next
// player's, a suggestion is the next player's, two doors act in the order they were pressed; nothing of it
// happens inside the wait, every call returns, and the game is one game on every board, in the notation and
// on the clocks. A thread that waited for another that waited for it would hang the test (the CTest
// time-out); a worker that touched a window would end it (vcl::RequireMainThread); ThreadSanitizer runs the
// table too.
#include "shell_testing/shell_3d_fixture.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/pieces/figur_lookup.h"
#include "game/play/turn_flow.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules/turn_state.h"
#include "rules_vcl/brett.h"
#include "rules_vcl/chess_engine.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/init_graphics.h"
#include "shell/main_views.h"
#include "vcl/application.h"
#include "vcl/held_input.h"
#include "vcl_testing/message_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

namespace shell::testing {
namespace {

enum class WaitKind {
    ComputerMoveWalks,
    EngineMoveWalks,
    SuggestionShown,
    ShownMove2D,
    IsReady,
    QuietPoint,
    CaptureFight,
    CastlingRook,
    EnPassant,
    Promotion
};
enum class DoorKind {
    MoveList,
    Stop,
    Suggest,
    NewGame,
    SetUp,
    Options,
    SavedGames,
    Exit,
    WindowClose,
    MoveByDrag,
    MoveByClicks,
    NewGameThenClose,
    MoveThenMoveList
};

const char* const WaitKindNames[] = {
    "ComputerMoveWalks", "EngineMoveWalks", "SuggestionShown", "ShownMove2D", "IsReady",
    "QuietPoint",        "CaptureFight",    "CastlingRook",    "EnPassant",   "Promotion"};
const char* const DoorKindNames[] = {"MoveList",        "Stop",       "Suggest",      "NewGame",
                                     "SetUp",           "Options",    "SavedGames",   "Exit",
                                     "WindowClose",     "MoveByDrag", "MoveByClicks", "NewGameThenClose",
                                     "MoveThenMoveList"};

// A person's move From-To, by the squares of the game board.
struct TPersonMove {
    uint8_t From, To;
};
// On the 3D board a knight of the first rank moves: nothing stands in front of it, where the
// pointer takes it up.
constexpr TPersonMove PawnD2D4{34, 54}, KnightG1F3{27, 46}, KnightB1C3{22, 43};

// A stage of an engine's move that waits, played by Black with the animated Medieval pieces:
// the game before White's last move, White's last move by hand, the engine's answer and the
// person's move after it.
struct TMoveStage {
    WaitKind Kind;
    const char* Game;
    uint8_t LastFrom, LastTo;
    const char* Answer;
    TPersonMove Person;
};
constexpr TMoveStage MoveStages[] = {
    {WaitKind::CaptureFight, "1. e4 d5", 31, 41, "d5e4", KnightG1F3},
    {WaitKind::CastlingRook, "1. e4 d5 2. a3 Nc6 3. b3 Bf5 4. c3 Qd7", 38, 48, "e8c8", KnightG1F3},
    {WaitKind::EnPassant, "1. a3 e5 2. a4 e4", 36, 56, "e4f3", KnightB1C3},
    {WaitKind::Promotion, "1. h4 g5 2. hxg5 h5 3. a3 h4 4. a4 h3 5. a5 hxg2", 27, 46, "g2g1q", KnightB1C3},
};
constexpr uint8_t MedievalSet = 7;

const TMoveStage* MoveStageOf(WaitKind Kind) {
    for (const TMoveStage& stage : MoveStages)
        if (stage.Kind == Kind)
            return &stage;
    return nullptr;
}

// The engine's script for a stage: its answer, then a quiet reply to the person's move.
std::string StageScript(const TMoveStage& Stage) {
    return std::string("answer isready readyok\nexpect uci\nsend id name Stage\nsend uciok\nexpect go\n") +
           "send bestmove " + Stage.Answer + "\nexpect go\nsend bestmove g8f6\n";
}

// An engine that answers at once and plays e7e5 (then d7d5) for Black.
constexpr const char* QuickScript = "answer isready readyok\nexpect uci\nsend id name Quick\nsend uciok\n"
                                    "expect go\nsend bestmove e7e5\nexpect go\nsend bestmove d7d5\n";
// An engine that thinks until it is told to stop.
constexpr const char* StopScript = "answer isready readyok\nexpect uci\nsend id name Slow\nsend uciok\n"
                                   "expect go\nexpect stop\nsend bestmove e7e5\n";

// Scripted services: each look at the clock is 50 ms later, the first pass of the message
// pump inside the wait under test presses the door, and every pass after it looks for what
// the door does: inside the wait (a breach) or after it. While an engine is waited for, the
// clock follows the real one: a real child process answers, and scripted time would run out
// its wait before it could.
class TDoorInsideTheWait : public game::IGameServices {
public:
    uint32_t TickCount() override {
        const uint32_t real = IGameServices::TickCount();
        now += EngineWaited && EngineWaited() ? real - lastReal : 50;
        lastReal = real;
        return now;
    }
    // The 3D engine's clock, in milliseconds: FrameMs on at each frame of the test and each
    // message pass of a wait, the real time while an engine is waited for. A frame of 50 ms
    // steps a walk by well under a piece's arrival radius, and a fight takes few frames.
    static constexpr int64_t FrameMs = 50;
    int64_t EngineTicks() const { return engineNow; }
    void NextFrame() {
        const int64_t real = static_cast<int64_t>(IGameServices::TickCount());
        engineNow += EngineWaited && EngineWaited() ? real - engineLastReal : FrameMs;
        engineLastReal = real;
    }
    void ProcessMessages(std::source_location Caller = std::source_location::current()) override {
        NextFrame();
        const bool inside = Armed && InsideTheWait();
        if (inside && !pressed) {
            pressed = true;
            Press();
        }
        IGameServices::ProcessMessages(Caller);
        if (pressed && Acted())
            (inside ? ActedInside : ActedAfter) = true;
    }
    bool Armed = false;
    std::function<bool()> InsideTheWait;
    std::function<bool()> EngineWaited;
    std::function<void()> Press;
    std::function<bool()> Acted;
    bool pressed = false;
    bool ActedInside = false;
    bool ActedAfter = false;

private:
    uint32_t now = 0;
    uint32_t lastReal = IGameServices::TickCount();
    int64_t engineNow = 0;
    int64_t engineLastReal = static_cast<int64_t>(IGameServices::TickCount());
};

class DoorInsideWaitTest : public Shell3DTest,
                           public ::testing::WithParamInterface<std::tuple<WaitKind, DoorKind>> {
protected:
    WaitKind wait() const { return std::get<0>(GetParam()); }
    DoorKind door() const { return std::get<1>(GetParam()); }
    const TMoveStage* stage() const { return MoveStageOf(wait()); }
    bool In3D() const {
        return wait() == WaitKind::ComputerMoveWalks || wait() == WaitKind::EngineMoveWalks ||
               stage() != nullptr;
    }
    bool EngineWait() const {
        return wait() == WaitKind::EngineMoveWalks || wait() == WaitKind::IsReady ||
               wait() == WaitKind::QuietPoint || stage() != nullptr;
    }
    // The waits that a new game begins leave an empty notation behind.
    bool NewGameWait() const { return wait() == WaitKind::IsReady || wait() == WaitKind::QuietPoint; }

    void SetUp() override {
        // The engine is a program found at the start.
        if (EngineWait())
            AddEngineProgram("engine", SCRIPTED_ENGINE,
                             stage() != nullptr               ? StageScript(*stage())
                             : wait() == WaitKind::QuietPoint ? StopScript
                                                              : QuickScript);
        if (stage() != nullptr)
            pieceSet = MedievalSet; // the animated pieces fight
        if (In3D()) {
            Shell3DTest::SetUp();
            if (HasFatalFailure())
                return;
            // The walks and fights run on a clock of the test's, as fast as frames come.
            engine::Engine->Timer = engine::TEngineTimer({[this] { return services.EngineTicks(); }, 1000});
            for (const uint8_t command : {engine::TIMER_INIT, engine::TIMER_RESET, engine::TIMER_START})
                engine::Engine->Timer.TimerCommand(command);
        } else {
            ShellTest::SetUp();
            CreateMainWindow();
            ASSERT_TRUE(InitGraphics()); // the 2D board
        }
        if (HasFatalFailure())
            return;
        ShowActive();
        if (HasFatalFailure())
            return;
        game::SetGameServices(&services);
        QuitRequested = false; // as the main loop has it
        rules::SetComputerPlays(0, false);
        rules::SetComputerPlays(1, false);
        TakeQuestions();
    }
    void TearDown() override {
        game::SetGameServices(nullptr);
        rules::FreeAllEngines();
        if (In3D())
            Shell3DTest::TearDown();
        else
            ShellTest::TearDown();
    }

    // 1.e4 by hand; where the notation draws it, for the click into the move list.
    void PlayE4() {
        if (In3D()) {
            EnterWalkingMove(35, 55);
        } else {
            Drag2D(35, 55);
            ASSERT_EQ(rules::GameBoard, AfterE4());
        }
        ASSERT_TRUE(form->Notation->MarkedMoveShown());
        const vcl::TRect r = form->Notation->MarkedRect();
        firstMove = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    // The stage's game up to White's last move, which is then made by hand.
    void PlayUpToTheStage(const TMoveStage& Stage) {
        form->ReplayNotation(std::string("[Event \"Stage\"]\r\n\r\n") + Stage.Game + " *");
        rules::SetTurnSide(rules::SideToMove);
        form->TakeReplacedGame(0, 0, true);
        ASSERT_EQ(rules::TurnSide, rules::White);
        blackRook = FigurOn("a8");
        blackKing = FigurOn("e8");
        EnterWalkingMove(Stage.LastFrom, Stage.LastTo);
    }

    void BlackPlays(int16_t Engine, int32_t Depth) {
        rules::SetComputerPlays(1, true);
        rules::SetPlayerDepths(3, static_cast<int16_t>(Depth));
        rules::SetPlayerEngine(1, Engine);
    }

    static rules::TSchachbrett AfterE4() {
        rules::TSchachbrett board = rules::StartPosition();
        std::swap(board[35], board[55]);
        return board;
    }

    // A frame of the main loop, TDoorInsideTheWait::FrameMs after the last one.
    void RunFrame() {
        services.NextFrame();
        form->RunFrame();
    }

    // Runs frames until the armed services have pressed the door inside the wait.
    void PlayUntilPressed() {
        services.Armed = true;
        EXPECT_TRUE(rules::testing::PumpUntil([&] {
            if (!services.pressed)
                RunFrame();
            return services.pressed;
        })) << "turn "
            << rules::TurnSide << ", thinking " << game::IsComputerThinking() << ", awaited move "
            << game::MoveAnimationWait << ", notation " << form->Notation->Record().NotationText;
    }

    // Brings the game into the wait; the armed services press the door at its first pass.
    void EnterTheWait() {
        if (EngineWait()) {
            ASSERT_EQ(rules::EngineTable.size(), 1u);
            BlackPlays(static_cast<int16_t>(rules::EnsureEngineRunning(0)), 1);
        } else if (wait() != WaitKind::SuggestionShown) {
            BlackPlays(-1, 1);
        }
        if (stage() != nullptr)
            PlayUpToTheStage(*stage());
        else
            PlayE4();
        if (HasFatalFailure())
            return;
        switch (wait()) {
        case WaitKind::ComputerMoveWalks:
        case WaitKind::ShownMove2D:
        case WaitKind::EngineMoveWalks:
        case WaitKind::CaptureFight:
        case WaitKind::CastlingRook:
        case WaitKind::EnPassant:
        case WaitKind::Promotion:
            PlayUntilPressed();
            break;
        case WaitKind::SuggestionShown:
            ASSERT_TRUE(rules::testing::PumpUntil([&] {
                RunFrame();
                return rules::TurnSide == rules::Black && !game::MoveMade;
            }));
            form->btSuggest->SetPressed(true);
            form->btSuggestClick(form->btSuggest);
            PlayUntilPressed();
            break;
        case WaitKind::IsReady:
            services.Armed = true;
            form->StartNewGame(false); // the engine's new game waits for "readyok"
            break;
        case WaitKind::QuietPoint:
            ASSERT_TRUE(rules::testing::PumpUntil([&] {
                RunFrame();
                return rules::EngineTable[0]->Thinking;
            }));
            services.Armed = true;
            form->StartNewGame(false); // the quiet point waits for the stopped engine
            break;
        }
    }

    bool InsideTheWait() const {
        switch (wait()) {
        case WaitKind::ComputerMoveWalks:
        case WaitKind::EngineMoveWalks:
            return game::MoveAnimationWait && rules::TurnSide == rules::Black;
        case WaitKind::SuggestionShown:
            return game::WaitRenderingActive && rules::SuggestMode;
        case WaitKind::ShownMove2D:
            return game::WaitRenderingActive && rules::TurnSide == rules::Black;
        case WaitKind::IsReady:
        case WaitKind::QuietPoint:
            return !rules::EngineTable.empty() && rules::EngineTable[0]->Waiting;
        case WaitKind::CaptureFight:
            // The attacker's fight waits inside the walk's wait.
            return game::MoveAnimationWait && game::WaitRenderingActive && rules::TurnSide == rules::Black;
        case WaitKind::CastlingRook:
            // The king has arrived on c8; the rook, sent first, still walks to d8 (whoever is to
            // move by now: nothing may act before it stands).
            return Walking(blackRook) && !Walking(blackKing) && rules::GameBoard[93] == -rules::King;
        case WaitKind::EnPassant:
        case WaitKind::Promotion:
            return game::MoveAnimationWait && rules::TurnSide == rules::Black;
        }
        return false;
    }
    static bool Walking(int32_t Figur) { return Figur >= 0 && game::FigurList[size_t(Figur)]->IsWalking(); }

    void PostKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QCoreApplication::postEvent(form->Widget(), new QKeyEvent(QEvent::KeyPress, Key, Modifiers));
        QCoreApplication::postEvent(form->Widget(), new QKeyEvent(QEvent::KeyRelease, Key, Modifiers));
    }
    // A click on a windowless control (a speed button, the notation's drawing surface) at
    // At of its own, delivered to its parent's window as the window system does.
    static void PostClick(vcl::TControl* Control, QPoint At) {
        vcl::TWinControl* parent = Control->Parent();
        const vcl::TPoint inset = parent->ClientOffset();
        const QPoint local(Control->Left() + At.x() + inset.X, Control->Top() + At.y() + inset.Y);
        PostClick(parent->Widget(), local);
    }
    static void PostClick(QWidget* Widget, QPoint At) { PostDrag(Widget, At, At); }
    // A press at From, the pointer moved with the button down to To and let go there.
    static void PostDrag(QWidget* Widget, QPoint From, QPoint To) {
        const auto post = [Widget](QEvent::Type Type, QPoint At, Qt::MouseButton Button,
                                   Qt::MouseButtons Down) {
            QCoreApplication::postEvent(Widget,
                                        new QMouseEvent(Type, QPointF(At), QPointF(Widget->mapToGlobal(At)),
                                                        Button, Down, Qt::NoModifier));
        };
        post(QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
        if (To != From)
            post(QEvent::MouseMove, To, Qt::NoButton, Qt::LeftButton);
        post(QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton);
    }
    // Where Square lies in the 2D board's parent window.
    QPoint OnBoard2D(uint8_t Square) const {
        const vcl::LPARAM centre = SquareCentre2D(Square);
        const vcl::TPoint inset = form->Brett2D->Parent()->ClientOffset();
        return QPoint(form->Brett2D->Left() + static_cast<int>(centre & 0xFFFF) + inset.X,
                      form->Brett2D->Top() + static_cast<int>((centre >> 16) & 0xFFFF) + inset.Y);
    }
    QWidget* Board2DWindow() const { return form->Brett2D->Parent()->Widget(); }
    // Where the centre of Square shows in the 3D view, as the camera stands now.
    static QPoint OnBoard3D(uint8_t Square) {
        vcl::TPoint point;
        EXPECT_TRUE(game::BoardSquareOnScreen(*engine::Engine, game::BoardIndexToSquare(Square), point));
        return QPoint(point.X, point.Y);
    }
    // The person's move by clicks where the game shows: the pointer goes to From, clicks,
    // goes on to To and clicks there (a drag only lifts an animated 3D piece).
    void PostMoveByClicks(TPersonMove Move) {
        if (!game::Mode3D) {
            PostClick(Board2DWindow(), OnBoard2D(Move.From));
            PostClick(Board2DWindow(), OnBoard2D(Move.To));
            return;
        }
        QWidget* view3D = form->pOut->Widget();
        for (const uint8_t square : {Move.From, Move.To}) {
            const QPoint at = OnBoard3D(square);
            QCoreApplication::postEvent(view3D, new QMouseEvent(QEvent::MouseMove, QPointF(at),
                                                                QPointF(view3D->mapToGlobal(at)),
                                                                Qt::NoButton, Qt::NoButton, Qt::NoModifier));
            PostClick(view3D, at);
        }
    }
    // A key or the window frame's close as the window system delivers it, at once.
    void DeliverKey(Qt::Key Key) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Key, Qt::NoModifier);
            QSpontaneKeyEvent::setSpontaneous(&key);
            qApp->notify(form->Widget(), &key);
        }
    }
    void DeliverClose() {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(form->Widget(), &close);
    }

    // The key of each door the keyboard opens.
    static std::optional<Qt::Key> KeyOf(DoorKind Door) {
        static constexpr std::pair<DoorKind, Qt::Key> Keys[] = {
            {DoorKind::Stop, Qt::Key_Escape}, {DoorKind::Suggest, Qt::Key_F5},
            {DoorKind::NewGame, Qt::Key_F1},  {DoorKind::SetUp, Qt::Key_F2},
            {DoorKind::Options, Qt::Key_F3},  {DoorKind::SavedGames, Qt::Key_F4}};
        for (const auto& [door, key] : Keys)
            if (door == Door)
                return key;
        return std::nullopt;
    }

    void Press() {
        if (const std::optional<Qt::Key> key = KeyOf(door())) {
            PostKey(*key);
            return;
        }
        switch (door()) {
        case DoorKind::MoveList:
            PostClick(form->Notation->Paintbox(), firstMove);
            break;
        case DoorKind::Exit:
            PostClick(form->bExit, QPoint(form->bExit->Width() / 2, form->bExit->Height() / 2));
            break;
        case DoorKind::WindowClose:
            DeliverClose();
            break;
        case DoorKind::MoveByDrag:
            PostDrag(Board2DWindow(), OnBoard2D(PersonMove().From), OnBoard2D(PersonMove().To));
            break;
        case DoorKind::MoveByClicks:
            PostMoveByClicks(PersonMove());
            break;
        case DoorKind::MoveThenMoveList: {
            // The click goes to the computer's move, recorded as it began; Black is a person
            // from its next move on, so that the move list is open then.
            rules::SetComputerPlays(1, false);
            EXPECT_TRUE(form->Notation->MarkedMoveShown());
            const vcl::TRect r = form->Notation->MarkedRect();
            afterComputersMove = rules::GameBoard;
            notationAtThePress = form->Notation->Record().NotationText;
            PostMoveByClicks(PersonMove());
            PostClick(form->Notation->Paintbox(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
            break;
        }
        case DoorKind::NewGameThenClose:
            DeliverKey(Qt::Key_F1);
            DeliverClose();
            break;
        default:
            break;
        }
    }

    // Whether the door has done what it does; nullopt where nothing shows it.
    std::optional<bool> Acted() const {
        switch (door()) {
        case DoorKind::MoveList:
            // The jump to 1.e4; a new game's empty notation has no move to click.
            return NewGameWait() ? std::optional<bool>{}
                                 : form->Notation->Record().CurrentNode != nullptr &&
                                       rules::GameBoard == AfterE4() && rules::SideToMove == rules::Black;
        case DoorKind::NewGame:
            return NewGameWait() ? std::optional<bool>{}
                                 : rules::GameBoard == rules::StartPosition() &&
                                       form->Notation->Record().CurrentNode == nullptr;
        case DoorKind::SetUp:
            return SetupMode;
        case DoorKind::Options:
            return form->pOptionen->Visible();
        case DoorKind::SavedGames:
            return form->pFile->Visible();
        case DoorKind::Exit:
        case DoorKind::WindowClose:
        case DoorKind::NewGameThenClose:
            return QuitRequested;
        case DoorKind::MoveByDrag:
        case DoorKind::MoveByClicks:
            // White's piece has left its square (the computer's answer may take it there).
            return rules::GameBoard[PersonMove().From] == rules::Empty;
        case DoorKind::MoveThenMoveList:
            // The move is in the notation, and after it the game jumped back to the computer's move.
            return form->Notation->Record().NotationText != notationAtThePress &&
                   rules::GameBoard == afterComputersMove && rules::SideToMove == rules::White;
        case DoorKind::Suggest:
            // The next player's suggestion is asked for; one already showing takes the key itself.
            return wait() == WaitKind::SuggestionShown ? std::optional<bool>{} : rules::SuggestMode;
        case DoorKind::Stop:
            return std::nullopt;
        }
        return std::nullopt;
    }

    // One game: the notation's position is the boards' (the 2D board's, every 3D piece on its
    // square), the side to move is its, the clocks stand or run for the side to move.
    void ExpectOneGame(const std::string& When) {
        if (SetupMode)
            return; // the set-up edits a board of its own
        EXPECT_EQ(form->Notation->Record().CurrentBoard, rules::GameBoard) << When;
        if (game::Mode3D)
            ExpectPiecesOnTheirSquares(When);
        else
            ExpectBoard2DShowsTheGame(When);
    }

    // No piece walks: the game's own motion is over (a physics body may still settle).
    static bool NoPieceWalks() {
        return std::none_of(game::FigurList.begin(), game::FigurList.end(),
                            [](const std::unique_ptr<game::TFigur>& figur) { return figur->IsWalking(); });
    }

    TPersonMove PersonMove() const {
        if (stage() != nullptr)
            return stage()->Person;
        return In3D() ? KnightG1F3 : PawnD2D4;
    }
    TDoorInsideTheWait services;
    QPoint firstMove;
    rules::TSchachbrett afterComputersMove{};
    std::string notationAtThePress;
    int32_t blackRook = -1, blackKing = -1;
};

std::string RowName(const ::testing::TestParamInfo<std::tuple<WaitKind, DoorKind>>& Info) {
    return std::string(WaitKindNames[static_cast<int>(std::get<0>(Info.param))]) + "_" +
           DoorKindNames[static_cast<int>(std::get<1>(Info.param))];
}

TEST_P(DoorInsideWaitTest, TheDoorActsOnceTheWaitHasEndedOnOneGame) {
    services.InsideTheWait = [this] { return InsideTheWait(); };
    services.EngineWaited = [] { return !rules::EngineTable.empty() && rules::EngineTable[0]->Waiting; };
    services.Press = [this] { Press(); };
    services.Acted = [this] { return Acted().value_or(false); };
    answer = vcl::mrYes;
    // A question's own loop, as the box has it: the presses after the one that asked wait.
    whileAsked = [](const std::string&) { vcl::Application->ProcessMessages(); };
    EnterTheWait();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(services.pressed) << "the door was pressed inside the wait";
    EXPECT_FALSE(services.ActedInside) << "nothing of the door happens inside the wait";
    // The held input comes from the message loop once the wait has ended and the turn has
    // passed (the next frame's tick), one press after the other.
    // A move is played whole before its turn passes: castling's rook stands as well as its king.
    bool wholeMoves = true;
    ASSERT_TRUE(rules::testing::PumpUntil([&] {
        wholeMoves = wholeMoves && !(game::MoveMade && !NoPieceWalks());
        if (vcl::InputWaiting())
            RunFrame();
        return !vcl::InputWaiting();
    }));
    EXPECT_TRUE(wholeMoves) << "a piece walked on while its move's turn passed";
    if (const std::optional<bool> acted = Acted()) {
        EXPECT_TRUE(*acted || services.ActedAfter) << "the door acted once the wait had ended";
    }
    if (door() == DoorKind::NewGameThenClose) {
        EXPECT_EQ(TakeQuestions(), (std::vector<std::string>{"Start a new game?", "Quit Brastel?"}))
            << "the presses act in the order they came";
    }
    ASSERT_TRUE(rules::testing::PumpUntil([&] {
        RunFrame();
        return !game::IsComputerThinking() && !game::MoveAnimationWait && !game::MoveMade && NoPieceWalks();
    })) << "the game comes to rest: thinking "
        << game::IsComputerThinking() << ", awaited move " << game::MoveAnimationWait << ", turn to change "
        << game::MoveMade;
    ExpectOneGame("after the door");
}

INSTANTIATE_TEST_SUITE_P(
    DoorsInsideWaits, DoorInsideWaitTest,
    ::testing::Combine(::testing::Values(WaitKind::ComputerMoveWalks, WaitKind::EngineMoveWalks,
                                         WaitKind::SuggestionShown, WaitKind::ShownMove2D, WaitKind::IsReady,
                                         WaitKind::QuietPoint),
                       ::testing::Values(DoorKind::MoveList, DoorKind::Stop, DoorKind::Suggest,
                                         DoorKind::NewGame, DoorKind::SetUp, DoorKind::Options,
                                         DoorKind::SavedGames, DoorKind::Exit, DoorKind::WindowClose)),
    RowName);

// A person's move pressed while the computer's answer is shown, or while a new game waits for
// the engine, is played as White's once White is to move.
INSTANTIATE_TEST_SUITE_P(MovesInsideWaits, DoorInsideWaitTest,
                         ::testing::Combine(::testing::Values(WaitKind::ShownMove2D, WaitKind::IsReady),
                                            ::testing::Values(DoorKind::MoveByDrag, DoorKind::MoveByClicks)),
                         RowName);

// A person's move clicked on the 3D board while the computer's move is played, at each stage of
// it that waits, is played as White's once the move has been played and White is to move; a
// click into the move list after it jumps once that move has been played.
INSTANTIATE_TEST_SUITE_P(
    MovesInsideMoveStages, DoorInsideWaitTest,
    ::testing::Combine(::testing::Values(WaitKind::ComputerMoveWalks, WaitKind::EngineMoveWalks,
                                         WaitKind::CaptureFight, WaitKind::CastlingRook, WaitKind::EnPassant,
                                         WaitKind::Promotion),
                       ::testing::Values(DoorKind::MoveByClicks, DoorKind::MoveThenMoveList)),
    RowName);

// Every other door pressed while the attacker fights its victim in 3D waits for the move.
INSTANTIATE_TEST_SUITE_P(
    DoorsInsideTheFight, DoorInsideWaitTest,
    ::testing::Combine(::testing::Values(WaitKind::CaptureFight),
                       ::testing::Values(DoorKind::Stop, DoorKind::Suggest, DoorKind::NewGame,
                                         DoorKind::SetUp, DoorKind::Options, DoorKind::SavedGames,
                                         DoorKind::Exit, DoorKind::WindowClose, DoorKind::NewGameThenClose)),
    RowName);

// New game and then the window's close, both pressed while the computer's move is played: the
// new game's question comes first, then the quit question.
INSTANTIATE_TEST_SUITE_P(TwoDoorsInsideWaits, DoorInsideWaitTest,
                         ::testing::Combine(::testing::Values(WaitKind::ComputerMoveWalks,
                                                              WaitKind::EngineMoveWalks,
                                                              WaitKind::ShownMove2D),
                                            ::testing::Values(DoorKind::NewGameThenClose)),
                         RowName);

} // namespace
} // namespace shell::testing
