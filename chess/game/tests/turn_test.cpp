// The turn change of the frame tick: EndTurn, pause, the autosave, the clocks and the
// network hand-over.
#include "game_testing/game_fixture.h"

#include "game/play/turn_flow.h"

#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/players.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

class TurnTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ArrangeGameState({.GameObjectsReady = true});
    }
    // One move of the side to move, and the tick that changes the turn.
    void Move() {
        EndTurn();
        GameFrameTick();
    }
};

TEST_F(TurnTest, TwoEndTurnsBeforeATickChangeTheTurnOnce) {
    EndTurn();
    EndTurn();
    EXPECT_EQ(rules::PlayerIndex, 1);
    EXPECT_TRUE(MoveMade);
    GameFrameTick();
    EXPECT_FALSE(MoveMade);
    EXPECT_TRUE(ClocksRunning);
    EXPECT_EQ(rules::TurnSide, -1);
    Move();
    EXPECT_EQ(rules::PlayerIndex, 0);
    EXPECT_EQ(rules::TurnSide, 1);
}

TEST_F(TurnTest, APausedComputerMatchKeepsTheMoveUntilItResumes) {
    view.ComputerMatch = true;
    TogglePause();
    EXPECT_TRUE(GamePaused);
    EXPECT_GE(PauseMessageId, 0);
    Move();
    EXPECT_TRUE(MoveMade);
    EXPECT_EQ(rules::TurnSide, 1);
    TogglePause();
    EXPECT_FALSE(GamePaused);
    EXPECT_EQ(PauseMessageId, -1);
    GameFrameTick();
    EXPECT_FALSE(MoveMade);
    EXPECT_EQ(rules::TurnSide, -1);
}

TEST_F(TurnTest, PauseOutsideAComputerMatchDoesNothing) {
    TogglePause();
    EXPECT_FALSE(GamePaused);
    EXPECT_EQ(PauseMessageId, -1);
}

TEST_F(TurnTest, The2DPauseLabelHidesOnResume) {
    SetView3D(false);
    view.ComputerMatch = true;
    TogglePause();
    ASSERT_TRUE(view.Labels.count(TLabel2D::Message));
    EXPECT_EQ(view.Labels[TLabel2D::Message].Text, "Game paused");
    EXPECT_EQ(PauseMessageId, 0);
    TogglePause();
    EXPECT_FALSE(view.Labels.count(TLabel2D::Message));
    EXPECT_EQ(PauseMessageId, -1);
}

TEST_F(TurnTest, AutosaveAfterEveryFullMoveOnly) {
    ArrangeGameState({.UseAutoSave = true});
    Move(); // black to move
    EXPECT_TRUE(view.Calls("SaveGameFile").empty());
    Move(); // white to move
    EXPECT_EQ(view.Calls("SaveGameFile"), std::vector<std::string>{"SaveGameFile autosave"});
}

TEST_F(TurnTest, AFailedAutosaveIsReportedOnceAndSwitchedOff) {
    ArrangeGameState({.UseAutoSave = true});
    view.SaveSucceeds = false;
    Move();
    Move();
    EXPECT_FALSE(UseAutoSave);
    EXPECT_GE(HudMessageId, 0);
    Move();
    Move();
    EXPECT_EQ(view.Calls("SaveGameFile").size(), 1u);
}

TEST_F(TurnTest, TheClockOfTheSideToMoveCountsOnAcrossMidnight) {
    services.Day = 1.0 - 5.0 / SecondsPerDay;
    Move(); // black's turn starts five seconds before midnight
    services.Day = 1.0 + 7.0 / SecondsPerDay;
    GameFrameTick();
    EXPECT_EQ(view.ClockCaptions[-1], "00:00:12");
    EXPECT_FALSE(view.ClockCaptions.count(1));
    Move(); // white's turn; black's clock keeps its value
    services.Day += 3.0 / SecondsPerDay;
    GameFrameTick();
    EXPECT_EQ(view.ClockCaptions[1], "00:00:03");
    EXPECT_EQ(view.ClockCaptions[-1], "00:00:12");
}

TEST_F(TurnTest, AReplyBetweenTwoTicksCountsOnTheMoversClock) {
    Move(); // black to move
    for (int reply = 1; reply <= 3; ++reply) {
        services.Day += 0.4 / SecondsPerDay; // black answers before the next tick
        Move();
        Move(); // white answers at once
    }
    EXPECT_NEAR(BlackClock, 1.2 / SecondsPerDay, 1e-9);
    EXPECT_EQ(view.ClockCaptions[-1], "00:00:01");
    EXPECT_NEAR(WhiteClock, 0, 1e-9);
}

// The peer's clock comes with its move and is the whole of its time. From the move's arrival
// on, while it is still being shown, the next side's clock counts, as it does on the peer's
// machine since the move was sent; the wait for the tick that changes the turn changes neither.
TEST_F(TurnTest, AnArrivedMoveStopsItsMoversClockAndStartsTheNextSidesAtOnce) {
    Move(); // black to move
    services.Day += 9.0 / SecondsPerDay;
    TakeArrivedMoveClock(-1, 7.0 / SecondsPerDay);
    EXPECT_EQ(view.ClockCaptions[-1], "00:00:07") << "shown at once";
    services.Day += 1.5 / SecondsPerDay; // the move is being shown
    GameFrameTick();
    EXPECT_EQ(view.ClockCaptions[-1], "00:00:07");
    EXPECT_EQ(view.ClockCaptions[1], "00:00:01") << "White's clock counts from the arrival";
    EndTurn();
    services.Day += 0.5 / SecondsPerDay; // the tick comes later
    GameFrameTick();
    EXPECT_NEAR(BlackClock, 7.0 / SecondsPerDay, 1e-12);
    EXPECT_EQ(rules::TurnSide, rules::White);
    services.Day += 2.0 / SecondsPerDay;
    Move();
    EXPECT_NEAR(WhiteClock, 4.0 / SecondsPerDay, 1e-12) << "White's turn began at the arrival";
    EXPECT_NEAR(BlackClock, 7.0 / SecondsPerDay, 1e-12);
}

// A move without its mover's clock stops that clock at its arrival, at the time seen here; the
// first move of a game starts the clocks with it.
TEST_F(TurnTest, AnArrivedMoveWithoutAClockStopsTheMoversClockAtItsArrival) {
    ASSERT_FALSE(ClocksRunning);
    TakeArrivedMoveClock(1, -1);
    EXPECT_TRUE(ClocksRunning);
    EXPECT_NEAR(WhiteClock, 0, 1e-12) << "the clocks start with the first move";
    services.Day += 1.0 / SecondsPerDay;
    Move();
    services.Day += 6.0 / SecondsPerDay;
    TakeArrivedMoveClock(-1, -1);
    services.Day += 1.0 / SecondsPerDay;
    Move();
    EXPECT_NEAR(BlackClock, 7.0 / SecondsPerDay, 1e-12);
    EXPECT_NEAR(WhiteClock, 1.0 / SecondsPerDay, 1e-12);
    EXPECT_EQ(rules::TurnSide, rules::White);
}

TEST_F(TurnTest, AClockThatWouldNotGrowKeepsItsText) {
    Move();
    services.Day += 30.0 / SecondsPerDay;
    GameFrameTick();
    ASSERT_EQ(view.ClockCaptions[-1], "00:00:30");
    view.ClockCaptions.clear();
    services.Day -= 10.0 / SecondsPerDay; // the time of day went back
    GameFrameTick();
    EXPECT_FALSE(view.ClockCaptions.count(-1));
    EXPECT_NEAR(BlackClock, 30.0 / SecondsPerDay, 1e-9);
}

TEST_F(TurnTest, StoppedClocksStandUntilTheNextTurnChange) {
    Move(); // black's clock runs
    services.Day += 4.0 / SecondsPerDay;
    StopClocks();
    EXPECT_EQ(MillisecondsToNextClockSecond(), -1);
    GameFrameTick();
    EXPECT_NEAR(BlackClock, 0, 1e-9) << "a stopped clock takes no time";
    Move();
    EXPECT_TRUE(ClocksRunning);
}

TEST_F(TurnTest, ATurnChangeAskedForWithoutAMoveKeepsTheSideToMove) {
    ChangeTurnAtNextTick();
    GameFrameTick();
    EXPECT_FALSE(MoveMade);
    EXPECT_TRUE(ClocksRunning);
    EXPECT_EQ(rules::TurnSide, 1);
    EXPECT_EQ(rules::PlayerIndex, 0);

    EndTurn(); // a move, then a position entered by hand before the tick
    DropTurnChange();
    StopClocks();
    GameFrameTick();
    EXPECT_FALSE(ClocksRunning) << "no turn change ran";
    EXPECT_EQ(rules::TurnSide, 1);
}

TEST_F(TurnTest, ARestingLoopWakesWhenTheRunningClockShowsItsNextSecond) {
    EXPECT_EQ(MillisecondsToNextClockSecond(), -1) << "no clock runs before the first move";
    Move(); // black's clock runs from 0
    const double start = services.Day;
    struct Case {
        double Elapsed; // seconds
        int32_t WaitMs;
    };
    for (const Case& c : {Case{0.0, 1000}, Case{12.25, 750}, Case{12.9996, 1}, Case{59.5, 500}}) {
        services.Day = start + c.Elapsed / SecondsPerDay;
        EXPECT_EQ(MillisecondsToNextClockSecond(), c.WaitMs) << c.Elapsed << " s";
    }
    services.Day = start + 30.0 / SecondsPerDay;
    GameFrameTick();
    services.Day = start + 20.0 / SecondsPerDay; // the time of day went back: "00:00:30" stays
    EXPECT_EQ(MillisecondsToNextClockSecond(), 11000);
    StopClocks();
    EXPECT_EQ(MillisecondsToNextClockSecond(), -1);
}

TEST_F(TurnTest, TheDefaultTimeOfDayNeverGoesBack) {
    IGameServices real;
    const double first = real.TimeOfDay();
    EXPECT_GE(real.TimeOfDay(), first);
    EXPECT_GE(first, 0.0);
}

TEST_F(TurnTest, ANetworkGameSendsTheLocalMoveOrTheWholeGame) {
    SetNetworkGame(true);
    rules::SetRemoteSide(rules::Black);
    ASSERT_TRUE(rules::EnterMove(35, 55, true)); // what the local player entered
    Move();                                      // the local white player moved: the peer is to move
    EXPECT_EQ(view.Calls("SendNetMove"), std::vector<std::string>{"SendNetMove 35-55"});
    EXPECT_FALSE(view.Notation);
    Move(); // the peer moved: the local player is to move
    EXPECT_TRUE(view.Notation);
    SendGameStateAtNextTurn();
    Move();
    EXPECT_EQ(view.Calls("SendNetGameState").size(), 1u);
    EXPECT_FALSE(SendGameStatePending);
    EXPECT_EQ(view.Calls("SendNetMove").size(), 1u);
    Move();
    SendGameStateAtNextTurn();
    DropGameStateSend(); // the peer holds the game already
    Move();
    EXPECT_EQ(view.Calls("SendNetGameState").size(), 1u);
    EXPECT_EQ(view.Calls("SendNetMove").size(), 2u);
}

TEST_F(TurnTest, ALoadedGameWithThePeerToMoveIsSentWholeAtTheNextTick) {
    rules::SetComputerPlays(0, true);
    SetNetworkGame(true);
    EXPECT_FALSE(rules::Players[0].Computer) << "both sides are persons here until the colours are chosen";
    rules::SetRemoteSide(1); // white, to move, is the peer
    SendGameStateAtNextTurn();
    ChangeTurnAtNextTick();
    GameFrameTick();
    EXPECT_EQ(view.Calls("SendNetGameState").size(), 1u);
    EXPECT_TRUE(view.Calls("SendNetMove").empty());
    SetNetworkGame(false);
    EXPECT_FALSE(NetworkGame);
    EXPECT_FALSE(rules::Players[0].Remote);
}

// ---- who may move: the one answer behind the 2D board's permission and the 3D picking

enum class Who { Person, Computer, Peer };

rules::TPlayerInfo PlayerOf(Who Kind) {
    rules::TPlayerInfo player;
    player.Computer = Kind == Who::Computer;
    player.Remote = Kind == Who::Peer;
    player.EngineIndex = Kind == Who::Computer ? 0 : -1; // an engine host that does nothing
    return player;
}

// The players as the settings and the network seat them.
void SeatPlayers(Who white, Who black) {
    rules::LoadLocalPlayers({PlayerOf(white), PlayerOf(black)});
    if (white == Who::Peer)
        rules::SetRemoteSide(rules::White);
    if (black == Who::Peer)
        rules::SetRemoteSide(rules::Black);
}

struct PermissionCase {
    const char* name;
    Who white, black;
    bool setup;
    bool blackMayMove; // after White's first move
    bool whiteMayMove; // after Black's reply
};

class MovePermissionTest : public TurnTest, public ::testing::WithParamInterface<PermissionCase> {
protected:
    // The permission the 2D board was given last, and the picking's answer: the same.
    bool Allowed() {
        const std::vector<std::string> given = view.Calls("MovesAllowed");
        EXPECT_FALSE(given.empty());
        const bool board = !given.empty() && given.back() == "MovesAllowed 1";
        EXPECT_EQ(board, PersonMayMove());
        return board;
    }
};

TEST_P(MovePermissionTest, EveryTurnChangeAllowsAMoveExactlyWhenAPersonHereIsToMove) {
    const PermissionCase& c = GetParam();
    SetNetworkGame(c.white == Who::Peer || c.black == Who::Peer);
    SeatPlayers(c.white, c.black);
    view.Down[TMainButton::SetPos] = c.setup;
    Move();
    EXPECT_EQ(Allowed(), c.blackMayMove) << "Black to move";
    Move();
    EXPECT_EQ(Allowed(), c.whiteMayMove) << "White to move";
}

const PermissionCase permissionCases[] = {
    {"TwoPersons", Who::Person, Who::Person, false, true, true},
    {"PersonAgainstTheComputer", Who::Person, Who::Computer, false, false, true},
    {"TheComputerAgainstAPerson", Who::Computer, Who::Person, false, true, false},
    {"TwoComputers", Who::Computer, Who::Computer, false, false, false},
    {"NetworkLocalWhite", Who::Person, Who::Peer, false, false, true},
    {"NetworkLocalBlack", Who::Peer, Who::Person, false, true, false},
    {"SetUpWhateverThePlayers", Who::Computer, Who::Peer, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Modes, MovePermissionTest, ::testing::ValuesIn(permissionCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(TurnTest, NoMoveWhileAMoveIsShownOrItsTurnChangeIsPending) {
    EXPECT_TRUE(PersonMayMove()) << "two persons, White to move";
    ArrangeGameState({.MoveAnimationWait = true});
    EXPECT_FALSE(PersonMayMove());
    CancelMoveAnimationWait();
    SetThinkingState(true, "", 0xFFFFFF, nullptr);
    EXPECT_EQ(view.Calls("MovesAllowed").back(), "MovesAllowed 0");
    view.Down[TMainButton::SetPos] = true;
    EXPECT_FALSE(PersonMayMove()) << "not even in the set-up";
    view.Down[TMainButton::SetPos] = false;
    SetThinkingState(false, "", 0xFFFFFF, nullptr);
    EXPECT_EQ(view.Calls("MovesAllowed").back(), "MovesAllowed 1");
    EndTurn();
    EXPECT_FALSE(PersonMayMove()) << "White has moved, Black's turn has not begun";
    // The 2D board hears it at once: a quick click before the tick would find the turn not
    // passed.
    EXPECT_EQ(view.Calls("MovesAllowed").back(), "MovesAllowed 0");
    GameFrameTick();
    EXPECT_TRUE(PersonMayMove());
}

TEST_F(TurnTest, ASideThatFallsBackToAPersonMayBeMovedOnceItsBusyStateEnds) {
    SeatPlayers(Who::Person, Who::Computer);
    Move();
    ASSERT_FALSE(PersonMayMove());
    // The engine gave up: the busy state ends, the side falls back to a person.
    rules::SetComputerPlays(1, false);
    rules::SetPlayerEngine(1, -1);
    SetThinkingState(false, "", 0xFFFFFF, nullptr);
    EXPECT_EQ(view.Calls("MovesAllowed").back(), "MovesAllowed 1");
}

TEST_F(TurnTest, NothingHappensBeforeTheGameObjectsAreReady) {
    RetireGameObjects();
    Move();
    EXPECT_TRUE(MoveMade);
    // Only the 2D board's permission goes; the turn waits for the objects.
    EXPECT_EQ(view.Log, std::vector<std::string>{"MovesAllowed 0"});
}

} // namespace
} // namespace game::testing
