// The searches on small positions: mates with their exact values, draws inside the search,
// the quiescence search's special cases, extensions and reproducible node counts.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "quendel/eval.h"
#include "quendel/makemove.h"
#include "quendel/movetext.h"
#include "quendel/qsearch.h"
#include "quendel/search.h"
#include "search_fixture.h"

namespace quendel {
namespace {

using testing::find_move;
using testing::setup;

TEST(Search, MatesInOneToFourWithExactValues) {
    const struct {
        const char* name;
        const char* fen;
        const char* move;
        int32_t moves; // mate in this many moves; negative when the side to move is mated
    } cases[] = {
        {"back rank", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 1},
        {"back rank for black", "1r4k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "b8b1", 1},
        {"rook sacrifice opens the pawn's way", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", "a1a6", 2},
        {"king steps up first", "7k/8/5K2/8/8/8/8/6R1 w - - 0 1", "f6f7", 2},
        {"rook and king, three moves", "7k/8/8/6K1/8/8/8/6R1 w - - 0 1", "g5g6", 3},
        {"rook and king from f5", "5k2/8/8/5K2/8/8/8/7R w - - 0 1", "f5f6", 3},
        {"rook and king, four moves", "7k/8/8/8/6K1/8/8/6R1 w - - 0 1", "g4f5", 4},
        {"the side to move is mated next move", "k7/2K5/8/8/8/8/8/1R6 b - - 0 1", "a8a7", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t side = setup(c.fen);
        TPv result;
        // Depth 10 is enough for the longest line here: mate in four takes 2 x 4 - 1 = 7 plies.
        const std::string printed = testing::think_to_depth(side, 10, result);
        EXPECT_STREQ(displaymove(result[0]), c.move);
        // A mate in n moves takes 2n - 1 plies and scores Infinity less those plies, so mate in
        // two is Infinity - 3. With -1 the side to move is mated after its own move and the reply,
        // which gives -Infinity + 2.
        const int32_t expected = c.moves > 0 ? Infinity + 1 - 2 * c.moves : -Infinity - 2 * c.moves;
        EXPECT_EQ(rsi.best_value, expected);
        // The space after the number keeps mate 1 from matching mate 10.
        EXPECT_NE(printed.find("score mate " + std::to_string(c.moves) + " "), std::string::npos) << printed;
    }
}

TEST(Search, RepetitionAndFiftyMovesScoreZero) {
    // The first case's moves lead back to the position of the FEN, and that one earlier occurrence
    // is enough for a draw score. After two plies nothing has been repeated, so the extra queen
    // has to show in the value.
    const struct {
        const char* name;
        const char* fen;
        std::initializer_list<const char*> moves;
        bool draw;
    } cases[] = {
        {"queen up, position seen four plies ago",
         "4k3/8/8/8/8/8/8/3QK3 w - - 0 1",
         {"d1d2", "e8e7", "d2d1", "e7e8"},
         true},
        {"queen up, two plies only", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", {"d1d2", "e8e7"}, false},
        {"fifty-move counter at 100", "4k3/8/8/8/8/8/8/3QK3 w - - 100 80", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t side = testing::play(setup(c.fen), c.moves);
        // The ply has to match the one given to search, because ready_to_search computes the check
        // flag for that ply alone and clears the rest.
        testing::ready_to_search(side, 1);
        TPv pv;
        const int32_t value = search(pv, NoValue, Infinity, side, 3, 1, 1);
        if (c.draw)
            EXPECT_EQ(value, 0);
        else
            EXPECT_GT(value, 500);
    }
}

TEST(Search, StalemateScoresZero) {
    // The queen covers every square of the king in the corner; its side is far ahead.
    const int32_t side = setup("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    testing::ready_to_search(side, 1);
    TPv pv;
    EXPECT_EQ(search(pv, NoValue, Infinity, side, 2, 1, 1), 0);
    EXPECT_EQ(qsearch(pv, NoValue, Infinity, side, 1, 0), 0);
    // The static evaluation is far from zero, so both zeros above come from finding no legal move
    // and not from the material.
    EXPECT_LT(eval(side), -500);
}

TEST(QSearch, CheckAtTheHorizonSearchesEveryEvasion) {
    const int32_t mated = setup("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    testing::ready_to_search(mated, 3);
    TPv pv;
    // Mate is scored by its distance from the root: at ply 3 the mated side gets 3 - Infinity. The
    // pawns on f7, g7 and h7 shut the king in here; in the second position h7 is free.
    EXPECT_EQ(qsearch(pv, NoValue, Infinity, mated, 3, 0), 3 - Infinity);
    // With an escape square the check is no mate.
    const int32_t escapes = setup("R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1");
    testing::ready_to_search(escapes, 3);
    EXPECT_GT(qsearch(pv, NoValue, Infinity, escapes, 3, 0), -MateBound);
}

TEST(QSearch, OnlyCapturesThatDoNotLoseAreSearched) {
    // The c7 pawn recaptures on d6, so the first capture gives a queen for a rook. On a4 the b5
    // pawn recaptures too, but queen for queen is even, and an even exchange is still searched.
    const struct {
        const char* name;
        const char* fen;
        bool searched;
    } cases[] = {
        {"queen takes a defended rook", "4k3/2p5/3r4/8/8/8/8/3QK3 w - - 0 1", false},
        {"queen takes a defended queen", "4k3/8/8/1p6/q7/8/8/3QK3 w - - 0 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t side = setup(c.fen);
        testing::ready_to_search(side, 1);
        TPv pv;
        // A budget of -2 leaves out the quiet checks.
        qsearch(pv, NoValue, Infinity, side, 1, -2);
        // The first node counts as 1, so a higher count means that a capture was followed.
        EXPECT_EQ(qnodes > 1, c.searched);
    }
}

TEST(Extensions, DepthOfTheChild) {
    const struct {
        const char* name;
        const char* fen;
        std::initializer_list<const char*> before; // moves played before the tested one
        const char* move;
        int32_t pvnode;
        int32_t single_reply;
        // Relative to the depth of 5 passed in: -1 is the ordinary step down, 0 is one ply of
        // extension, and 2 is three plies more than an ordinary child gets.
        int32_t change;
        int32_t check;
    } cases[] = {
        {"pawn takes the last piece", "4k3/8/8/8/8/3r4/4P3/4K3 w - - 0 1", {}, "e2d3", 0, 0, 2, 0},
        {"rook takes a rook, rook and knight left",
         "4k1n1/8/8/8/8/8/3r4/3RK3 w - - 0 1",
         {},
         "d1d2",
         0,
         0,
         1,
         0},
        {"check", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {}, "a1a8", 0, 0, 0, 1},
        {"quiet move", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {}, "a1a2", 1, 0, -1, 0},
        {"single reply", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {}, "a1a2", 0, 1, 0, 0},
        {"push to the seventh on the principal variation",
         "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1",
         {},
         "b6b7",
         1,
         0,
         0,
         0},
        {"push to the seventh elsewhere", "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1", {}, "b6b7", 0, 0, -1, 0},
        {"recapture on the principal variation",
         "3qk3/8/8/3p4/4P3/8/8/4K3 w - - 0 1",
         {"e4d5"},
         "d8d5",
         1,
         0,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t side = testing::play(setup(c.fen), c.before);
        testing::ready_to_search(side, 0);
        // Looked up before the move is made, because the text belongs to the position before it.
        // The result is 0 when there is no such move, and the && then keeps domove from running.
        const Move m = find_move(c.move, side);
        ASSERT_TRUE(m != 0 && domove(m, side));
        // extensions runs after domove but takes the side that has just moved. Called at ply 0, it
        // leaves the check and extension flags of the child at ply 1.
        EXPECT_EQ(extensions(c.pvnode, m, side, 0, 5, c.single_reply), 5 + c.change);
        EXPECT_EQ(ischeck[1], c.check);
        EXPECT_EQ(extended[1], c.change >= 0 ? 1 : 0);
        undomove(side);
    }
}

TEST(Extensions, CapturesAreExtendedEarlyInADeepIteration) {
    const int32_t side = setup("4k3/8/8/8/8/5r2/8/4K1N1 w - - 0 1");
    testing::ready_to_search(side, 0);
    const Move m = find_move("g1f3", side);
    ASSERT_TRUE(domove(m, side));
    // Set after ready_to_search, which replaces the whole of rsi. With 12 the limit falls between
    // the two calls: at ply 6 the capture keeps depth 5, at ply 7 it drops to the ordinary 4.
    rsi.ext_horizon = 12;
    EXPECT_EQ(extensions(1, m, side, 6, 5, 0), 5);
    EXPECT_EQ(extensions(1, m, side, 7, 5, 0), 4);
    undomove(side);
}

// Node counts of a depth-5 search with cleared tables: any change to the search, the move
// ordering or the evaluation shows here. Update them only for an intended change.
TEST(Search, NodeCountsAtFixedDepth) {
    const struct {
        const char* fen;
        uint64_t nodes;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3959},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 10466},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 414926},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5422},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 48156},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 34220},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 16925},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 106},
        {"8/8/4k3/8/2p5/8/B2P4/4K3 w - - 0 1", 3053},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 788},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const int32_t side = setup(c.fen);
        TPv result;
        // think_to_depth starts with uci_newgame, so the count of one position does not depend on
        // those searched before it.
        testing::think_to_depth(side, 5, result);
        // The left side is the engine's global counter, the right side the expected field of the
        // same name.
        EXPECT_EQ(nodes, c.nodes);
    }
}

} // namespace
} // namespace quendel
