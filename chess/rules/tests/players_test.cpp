/*
 * Tests who plays White and Black: the global Players, with White at index 0 and Black at 1, and
 * the functions that seat a local person, a computer or the network peer there. Most tests set
 * both sides through Seat, call one function and read Players again. As that state is global, the
 * fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rules/game_state.h"
#include "rules/players.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

// The players outlive a new game: the next test starts without these.
class PlayersTest : public testing::RulesTest {
protected:
    // The override replaces the base version, so that one has to be called here, after the players
    // are reset.
    void TearDown() override {
        testing::ResetPlayers();
        RulesTest::TearDown();
    }
};

// Computer and Remote are both set, so a test can see which of the two a function clears.
TPlayerInfo EnginePlayer(const char* Name, int16_t Engine, int16_t Depth) {
    TPlayerInfo player;
    player.Name = Name;
    player.Computer = true;
    player.Remote = true;
    player.EngineIndex = Engine;
    player.Depth = Depth;
    return player;
}

// White and Black seated as the settings and the network seat them: a peer plays at most one
// side, Black's when both ask for it.
void Seat(const TPlayerInfo& white, const TPlayerInfo& black) {
    // Loading makes both sides local, so the peer can only be seated afterwards, judged by the
    // arguments and no longer by Players.
    LoadLocalPlayers({white, black});
    if (black.Remote || white.Remote)
        SetRemoteSide(black.Remote ? Black : White);
}

TEST_F(PlayersTest, LoadedPlayersBecomeLocalWithTheirComputerChoicesKept) {
    LoadLocalPlayers({EnginePlayer("Anna", 2, 6), EnginePlayer("Bert", -1, 3)});
    // The given names are replaced by those of the sides; only the computer choices are kept.
    EXPECT_EQ(Players[0].Name, "White");
    EXPECT_EQ(Players[1].Name, "Black");
    for (const TPlayerInfo& player : Players) {
        EXPECT_FALSE(player.Remote);
        EXPECT_TRUE(player.Computer);
    }
    EXPECT_EQ(Players[0].EngineIndex, 2);
    EXPECT_EQ(Players[0].Depth, 6);
    EXPECT_EQ(Players[1].EngineIndex, -1);
    EXPECT_EQ(Players[1].Depth, 3);
}

TEST_F(PlayersTest, ExactlyTheRemoteSideIsPlayedByThePeer) {
    Seat(EnginePlayer("a", 1, 4), EnginePlayer("b", 0, 4));
    // Seat has put the peer on Black, so the loop moves it to White, to Black and back. Computer
    // stays set on both sides throughout.
    for (int16_t side : {White, Black, White}) {
        SetRemoteSide(side);
        EXPECT_EQ(Players[0].Remote, side == White) << "side " << side;
        EXPECT_EQ(Players[1].Remote, side == Black) << "side " << side;
        EXPECT_TRUE(Players[0].Computer && Players[1].Computer);
    }
}

TEST_F(PlayersTest, MovingTheRemoteSideHandsItsComputerChoiceToTheLocalSide) {
    TPlayerInfo person;
    Seat(person, EnginePlayer("b", 3, 5));
    // The peer is on Black already, yet the call still matters: unlike SetRemoteSide, it passes
    // Black's engine 3 to White and leaves Black without a computer.
    MoveRemoteSideTo(Black);

    EXPECT_FALSE(Players[0].Remote);
    EXPECT_TRUE(Players[0].Computer);
    EXPECT_EQ(Players[0].EngineIndex, 3);
    EXPECT_TRUE(Players[1].Remote);
    EXPECT_FALSE(Players[1].Computer);
    EXPECT_EQ(Players[1].EngineIndex, -1);
}

TEST_F(PlayersTest, BothLocalPersonsHaveNeitherComputerNorPeer) {
    Seat(EnginePlayer("a", 1, 4), EnginePlayer("b", 0, 4));
    MakeBothPlayersLocalPersons();
    for (const TPlayerInfo& player : Players)
        EXPECT_FALSE(player.Computer || player.Remote);
}

TEST_F(PlayersTest, AnIndexOtherThanWhiteOrBlackChangesNothing) {
    Seat(EnginePlayer("a", 1, 4), EnginePlayer("b", 0, 4));
    // Neither side has engine 5, so finding it later would show that a bad index had reached a
    // player.
    for (int32_t index : {-1, 2, 7}) {
        SetComputerPlays(index, false);
        SetPlayerEngine(index, 5);
    }
    for (const TPlayerInfo& player : Players) {
        EXPECT_TRUE(player.Computer);
        EXPECT_NE(player.EngineIndex, 5);
    }
    // The same calls with a valid index do change Black, so the unchanged players above are due to
    // the index.
    SetComputerPlays(1, false);
    SetPlayerEngine(1, 5);
    EXPECT_FALSE(Players[1].Computer);
    EXPECT_EQ(Players[1].EngineIndex, 5);
}

} // namespace
} // namespace rules
