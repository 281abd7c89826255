// The search driver inside the test: limits of a "go", the host's commands during a
// search, the decision on "ponderhit" and the principal-variation lines.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine_fixture.h"
#include "quendel/console.h"
#include "quendel/fen.h"
#include "quendel/init.h"
#include "quendel/makemove.h"
#include "quendel/movegen.h"
#include "quendel/movetext.h"
#include "quendel/pv.h"
#include "quendel/search_control.h"
#include "quendel/think.h"
#include "quendel/trans.h"
#include "search_fixture.h"

namespace quendel {
namespace {

using testing::setup;

bool input_waiting() {
    return pending_input(fileno(search_input())) != 0;
}

// result starts unset and is filled by think; entry 0 is the move to play, or 0 if there is none.
struct Thought {
    Move result[PlySlots];
    std::string printed;
};

// uci_newgame runs after the caller has set up the board, so these tests rely on it leaving the
// position alone. The capture starts after it and holds the output of think.
Thought run_think(const TGoParams& go, int32_t side) {
    uci_newgame();
    Thought t;
    testing::OutputCapture out;
    think(go, side, t.result);
    t.printed = out.text();
    return t;
}

// Generated moves may leave the king in check, so a match counts only if domove accepts it; the
// move is then taken back. The call overwrites the move list in SparePly.
bool is_legal(Move m, int32_t side) {
    const int32_t n = genmoves(side, SparePly);
    for (int32_t i = 0; i < n; ++i)
        if (M[SparePly][i].move == m && domove(m, side)) {
            undomove(side);
            return true;
        }
    return false;
}

// The search's speed work must not change what it searches: at a fixed depth with cleared
// tables these positions keep their best move and their node count.
TEST(Think, FixedDepthSearchesKeepTheirMovesAndNodeCounts) {
    const struct {
        const char* fen;
        int32_t depth;
        const char* best;
        uint64_t nodes;
    } cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, "e2a6", 28700u},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7, "b4c4", 93440u},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5, "c3d5", 16925u},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 5, "b1c3", 10466u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const int32_t side = setup(c.fen);
        TGoParams go;
        go.depth = c.depth;
        const Thought t = run_think(go, side);
        EXPECT_STREQ(displaymove(t.result[0]), c.best);
        EXPECT_EQ(nodes, c.nodes);
    }
}

TEST(Think, StopsAtTheNodeLimit) {
    const int32_t side = setup(StartFen);
    TGoParams go;
    go.nodes = 5000;
    const Thought t = run_think(go, side);
    // The search must stop on the very node of the limit, not at some later periodic check.
    EXPECT_EQ(nodes, 5000u);
    EXPECT_TRUE(is_legal(t.result[0], side));
}

TEST(Think, StoppedBeforeAnyRootMoveAnswersTheFirstLegalMove) {
    // The d2 pawn is pinned: the first generated moves are illegal.
    const int32_t side = setup("4k3/8/8/8/1b6/8/3P4/4K3 w - - 0 1");
    const int32_t n = genmoves(side, SparePly);
    Move first_legal = 0;
    // is_legal regenerates SparePly while this loop reads it. That works because the board is
    // restored, so the same moves come back in the same order.
    for (int32_t i = 0; i < n && !first_legal; ++i)
        if (is_legal(M[SparePly][i].move, side))
            first_legal = M[SparePly][i].move;
    // Guards the setup: if the first generated move were legal, the test could not tell picking a
    // legal move from simply taking the first one.
    ASSERT_FALSE(is_legal(M[SparePly][0].move, side));
    TGoParams go;
    go.nodes = 1;
    const Thought t = run_think(go, side);
    EXPECT_EQ(t.result[0], first_legal);
    EXPECT_EQ(t.result[1], 0u);
}

TEST(Think, MateSearchStopsAtTheMate) {
    const int32_t side = setup("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    TGoParams go;
    go.mate = 2;
    const Thought t = run_think(go, side);
    EXPECT_STREQ(displaymove(t.result[0]), "a1a6");
    // A mate is valued at Infinity minus its distance in plies; mate in two is White, Black,
    // White, so 3.
    EXPECT_EQ(rsi.best_value, Infinity - 3);
}

// Ten minutes on each clock rule out time as the reason for stopping. The output must show
// last_depth and nothing for the depth after it; the blank after the number keeps depth 5 from
// matching depth 50.
TEST(Think, TimedSearchStopsWhenNothingIsLeftToFind) {
    const struct {
        const char* name;
        const char* fen;
        int32_t last_depth;
    } cases[] = {
        {"a single legal move", "7k/8/8/8/8/8/6PP/6qK w - - 0 1", 5},
        {"a mate seen at depths 5 and 6", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGoParams go;
        go.wtime = go.btime = 600000;
        const Thought t = run_think(go, setup(c.fen));
        const std::string last = "info depth " + std::to_string(c.last_depth) + " ";
        const std::string beyond = "info depth " + std::to_string(c.last_depth + 1) + " ";
        EXPECT_NE(t.printed.find(last), std::string::npos) << t.printed;
        EXPECT_EQ(t.printed.find(beyond), std::string::npos) << t.printed;
    }
}

TEST(Think, NoLegalMoveAnswersNothing) {
    const struct {
        const char* name;
        const char* fen;
    } cases[] = {
        {"checkmated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"},
        {"stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No limit is set, yet think must return: without a legal move there is nothing to search
        // or wait for.
        const Thought t = run_think(TGoParams{}, setup(c.fen));
        EXPECT_EQ(t.result[0], 0u);
        EXPECT_EQ(rsi.thinking, Idle);
    }
}

// Depth 2 is done quickly, so the wait afterwards is what is tested: with infinite or ponder set,
// think may return only once the host's line has been read, while a plain depth search leaves the
// line unread.
TEST(Think, PonderingAndInfiniteSearchesWaitForTheHost) {
    const struct {
        const char* name;
        TGoParams go;
        std::string input;
        bool consumed; // whether the search read the input
        const char* printed;
        int32_t quit;
    } cases[] = {
        {"a timed search answers by itself", {.depth = 2}, "stop\n", false, "", 0},
        {"infinite ends on stop", {.infinite = 1, .depth = 2}, "stop\n", true, "", 0},
        {"ponder ends on ponderhit", {.ponder = 1, .depth = 2}, "ponderhit\n", true, "", 0},
        {"isready is answered while waiting",
         {.infinite = 1, .depth = 2},
         "isready\nstop\n",
         true,
         "readyok\n",
         0},
        {"other lines are dropped",
         {.infinite = 1, .depth = 2},
         "go\nposition startpos\nstop\n",
         true,
         "",
         0},
        {"an overlong line is no command",
         {.infinite = 1, .depth = 2},
         "stop" + std::string(300, ' ') + "x\nstop\n",
         true,
         "",
         0},
        {"quit ends the search", {.infinite = 1, .depth = 2}, "quit\n", true, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t side = setup(StartFen);
        // The text is in the pipe before the search starts, so no second thread is needed. In the
        // overlong case, taking the cut-off line for a stop would leave the real stop unread and
        // fail the input check below.
        testing::send_to_search(c.input);
        const Thought t = run_think(c.go, side);
        EXPECT_TRUE(is_legal(t.result[0], side));
        EXPECT_EQ(input_waiting(), !c.consumed);
        EXPECT_NE(testing::without_progress(t.printed).find(c.printed), std::string::npos);
        EXPECT_EQ(rsi.quit, c.quit);
        EXPECT_EQ(rsi.thinking, Idle);
        // Leave the pipe empty for the next case.
        while (input_waiting())
            check4input();
    }
}

TEST(Think, StopEndsAnInfiniteSearchAtTheNextCheck) {
    const int32_t side = setup(StartFen);
    // The stop is waiting before the first node, yet 8192 nodes are searched, because input is not
    // looked at before the periodic check.
    testing::send_to_search("stop\n");
    TGoParams go;
    go.infinite = 1;
    const Thought t = run_think(go, side);
    EXPECT_TRUE(is_legal(t.result[0], side));
    EXPECT_EQ(nodes, 8192u); // the first periodic check
    EXPECT_NE(t.printed.find("info depth "), std::string::npos);
}

// Timed means that the search goes on under its clock, Idle that it is to end.
TEST(Ponderhit, StopsOrGoesOnAsATimedSearch) {
    const struct {
        const char* name;
        void (*set)(TSearchInfo&);
        int32_t thinking;
    } cases[] = {
        {"nothing decided yet", [](TSearchInfo&) {}, Timed},
        {"single legal move after depth 4",
         [](TSearchInfo& i) {
             i.iter_depth = 5;
             i.legal_moves = 1;
         },
         Idle},
        {"mate seen twice", [](TSearchInfo& i) { i.mate_iters = 2; }, Idle},
        {"past the hard deadline", [](TSearchInfo& i) { i.hard_deadline = i.start_time - 1; }, Idle},
        {"past the soft deadline on the first root move",
         [](TSearchInfo& i) {
             // A deadline just before start_time has passed whatever the clock reads.
             i.soft_deadline = i.start_time - 1;
             i.currmovenumber = 1;
         },
         Idle},
        {"past the soft deadline while the value falls",
         [](TSearchInfo& i) {
             i.soft_deadline = i.start_time - 1;
             i.currmovenumber = 3;
             // The value has dropped from last_value 0 to -100, so the search gets more time
             // although the soft deadline is gone.
             i.best_value = -100;
         },
         Timed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ready_to_search(White, 0);
        rsi.thinking = Pondering;
        // A baseline that gives no reason to stop; set runs after it, so each case changes just
        // the fields it is about.
        rsi.iter_depth = 3;
        rsi.legal_moves = 20;
        rsi.best_value = 0;
        rsi.last_value = 0;
        c.set(rsi);
        ponderhit();
        EXPECT_EQ(rsi.thinking, c.thinking);
    }
}

// Up to 32702 a value prints as centipawns. Beyond it the distance to 32767 is a count of plies,
// halved upwards to moves: 32767 - 32703 = 64 plies is mate 32, 32766 is one ply and mate 1, and
// -32765 is two plies and mate -1.
TEST(DisplayPv, ScoresInCentipawnsOrAsMateDistance) {
    const struct {
        int32_t value;
        const char* score;
    } cases[] = {
        {32702, "score cp 32702 "}, {-32702, "score cp -32702 "}, {32703, "score mate 32 "},
        {32766, "score mate 1 "},   {-32765, "score mate -1 "},   {-32703, "score mate -32 "},
    };
    const int32_t side = setup(StartFen);
    testing::ready_to_search(side, 0);
    // Both moves belong to White, which is enough because the line is printed and not played; the
    // 0 ends it.
    const Move line[] = {testing::find_move("e2e4", side), testing::find_move("d2d4", side), 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        testing::OutputCapture out;
        displaypv(line, 7, c.value);
        const std::string text = out.text();
        EXPECT_TRUE(text.starts_with("info depth 7 seldepth 0 ")) << text;
        EXPECT_NE(text.find(c.score), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(" pv e2e4 d2d4 \n")) << text;
    }
}

TEST(DisplayPv, NodesPerSecondNeverDividesByZero) {
    // Zero milliseconds counts as one, so the result is 1234 * 1000. With two it is 1234000 / 2 =
    // 617000.
    EXPECT_EQ(nps(1234, 0), 1234000u);
    EXPECT_EQ(nps(1234, 2), 617000u);
}

TEST(PvFill, EveryPositionOfTheLineFindsItsMove) {
    int32_t side = setup(StartFen);
    testing::ready_to_search(side, 0);
    const char* const texts[] = {"e2e4", "e7e5", "g1f3"};
    Move line[4] = {};
    for (int32_t i = 0; i < 3; ++i) {
        line[i] = testing::find_move(texts[i], side);
        ASSERT_TRUE(domove(line[i], side));
        side ^= 1;
    }
    // Each move had to be played to find the next one, so the line is taken back in reverse order.
    // side is flipped first because undomove wants the side that made the move.
    for (int32_t i = 2; i >= 0; --i) {
        side ^= 1;
        undomove(side);
    }
    // pv_fill must leave the board where it found it, as the loop below probes from the start
    // position and plays the line itself.
    pv_fill(line, side);
    for (int32_t i = 0; i < 3; ++i) {
        TTransProbe probe;
        trans_probe(tt, status, &probe);
        EXPECT_EQ(probe.move, line[i]) << texts[i];
        ASSERT_TRUE(domove(line[i], side));
        side ^= 1;
    }
}

} // namespace
} // namespace quendel
