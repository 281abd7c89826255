// The game numbers of two sides whose lines cross: each side acts before the other's line has
// come, then takes the other's line. Both must end on the same game.
#include <gtest/gtest.h>

#include "shell/net_games.h"
#include "shell/net_protocol.h"

namespace shell {
namespace {

using TMoveFit = TNetGames::TMoveFit;

enum class TAct { Move, Replace }; // a move, or a new game / game state

// What a side sent: a move with its game's number, or a replacement under a new number.
struct TSent {
    TAct Act;
    int64_t Number;
};

TSent Act(TNetGames& Side, TAct What) {
    return {What, What == TAct::Move ? Side.ForMoves() : Side.StartOwn()};
}

// Whether the receiver takes the line (plays the move, replaces its game).
bool Take(TNetGames& Receiver, const TSent& Line) {
    if (Line.Act == TAct::Move)
        return Receiver.FitOfMove(Line.Number) == TMoveFit::Current;
    return Receiver.TakeReplacement(Line.Number);
}

struct CrossingCase {
    const char* name;
    TAct host, joiner;
    bool hostTakes, joinerTakes; // the other side's line
};

class NetGamesCrossingTest : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(NetGamesCrossingTest, BothSidesEndOnTheSameGame) {
    TNetGames host, joiner;
    host.Reset(true);
    joiner.Reset(false);
    // The connect: the host's game state reaches the joiner.
    ASSERT_TRUE(Take(joiner, Act(host, TAct::Replace)));
    ASSERT_EQ(joiner.Current(), host.Current());

    const TSent fromHost = Act(host, GetParam().host);
    const TSent fromJoiner = Act(joiner, GetParam().joiner);
    EXPECT_EQ(Take(host, fromJoiner), GetParam().hostTakes);
    EXPECT_EQ(Take(joiner, fromHost), GetParam().joinerTakes);
    EXPECT_EQ(host.Current(), joiner.Current());
    // And the next move of either side is taken by the other.
    EXPECT_EQ(joiner.FitOfMove(host.ForMoves()), TMoveFit::Current);
    EXPECT_EQ(host.FitOfMove(joiner.ForMoves()), TMoveFit::Current);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NetGamesCrossingTest,
    ::testing::Values(
        // The replacement wins on both sides; the move made for the replaced game is dropped.
        CrossingCase{"host_moves_joiner_replaces", TAct::Move, TAct::Replace, true, false},
        CrossingCase{"host_replaces_joiner_moves", TAct::Replace, TAct::Move, false, true},
        // Two replacements: the one numbered higher, here the host's (4 above 3).
        CrossingCase{"both_replace", TAct::Replace, TAct::Replace, false, true}),
    [](const auto& info) { return info.param.name; });

TEST(NetGames, TheHostNumbersEvenTheJoinerOddEachAboveEveryNumberSeen) {
    TNetGames host, joiner;
    host.Reset(true);
    joiner.Reset(false);
    EXPECT_EQ(host.StartOwn(), 2);
    EXPECT_EQ(host.StartOwn(), 4);
    EXPECT_TRUE(joiner.TakeReplacement(4));
    EXPECT_EQ(joiner.StartOwn(), 5);
    EXPECT_TRUE(host.TakeReplacement(5));
    EXPECT_EQ(host.StartOwn(), 6);
    EXPECT_FALSE(host.TakeReplacement(5)) << "an old game again";
    EXPECT_EQ(host.Current(), 6);
}

// A peer's move for a game that never started is refused; the game we answer with is numbered
// above it, so that it replaces the peer's.
TEST(NetGames, AMoveOfAnUnknownGameIsRefusedAndOurAnswerReplacesIt) {
    TNetGames host;
    host.Reset(true);
    host.StartOwn();
    EXPECT_EQ(host.FitOfMove(2), TMoveFit::Current);
    EXPECT_EQ(host.FitOfMove(9), TMoveFit::Unknown);
    EXPECT_EQ(host.StartOwn(), 10);
    EXPECT_EQ(host.FitOfMove(9), TMoveFit::Replaced);
    EXPECT_TRUE(host.TakeReplacement(11)) << "a newer game of the peer's";
}

// The peer's largest number is taken, and the numbers we start stay ones the peer reads: at
// the top our game goes without a number, which the peer takes as an older program's, and
// both sides go on together.
TEST(NetGames, OurNumbersNeverPassTheLargestThePeerReads) {
    TNetGames host, joiner;
    host.Reset(true);
    joiner.Reset(false);
    ASSERT_TRUE(joiner.TakeReplacement(MaxNetGameNumber - 1)) << "the host's largest even number";
    EXPECT_EQ(joiner.StartOwn(), MaxNetGameNumber);
    ASSERT_TRUE(host.TakeReplacement(MaxNetGameNumber));

    EXPECT_EQ(host.StartOwn(), 0) << "no even number is left";
    EXPECT_TRUE(joiner.TakeReplacement(0)) << "the host's game replaces the joiner's";
    EXPECT_EQ(joiner.StartOwn(), 0);
    EXPECT_TRUE(host.TakeReplacement(0));
    EXPECT_EQ(joiner.FitOfMove(host.ForMoves()), TMoveFit::Current);
    EXPECT_EQ(host.FitOfMove(joiner.ForMoves()), TMoveFit::Current);
    EXPECT_LE(host.Current(), MaxNetGameNumber);
}

// An older program numbers nothing: its lines are taken as they come, and our move lines go
// without a number, so that it still reads their clock. Our new games keep theirs.
TEST(NetGames, AnOlderPeersLinesAreTakenAndOurMovesGoWithoutANumber) {
    TNetGames joiner;
    joiner.Reset(false);
    EXPECT_EQ(joiner.ForMoves(), 0) << "before the host's first line";
    EXPECT_TRUE(joiner.TakeReplacement(0)) << "the older host's game state";
    EXPECT_EQ(joiner.FitOfMove(0), TMoveFit::Current);
    EXPECT_EQ(joiner.ForMoves(), 0);
    EXPECT_EQ(joiner.StartOwn(), 1);
    EXPECT_EQ(joiner.FitOfMove(0), TMoveFit::Current) << "its move after our new game";
    EXPECT_TRUE(joiner.TakeReplacement(0));

    TNetGames host;
    host.Reset(true);
    host.StartOwn();
    EXPECT_EQ(host.ForMoves(), 2) << "a joiner's program is not known before it sends";
    EXPECT_EQ(host.FitOfMove(0), TMoveFit::Current) << "the older joiner's move";
    EXPECT_EQ(host.ForMoves(), 0);
    EXPECT_EQ(host.FitOfMove(2), TMoveFit::Current);
    EXPECT_EQ(host.ForMoves(), 2) << "a peer that numbers again gets numbers";
}

} // namespace
} // namespace shell
