// Move ordering scores, the selection step and the small move tests of the searches.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"
#include "quendel/makemove.h"
#include "quendel/movegen.h"
#include "quendel/moveorder.h"
#include "quendel/position.h"
#include "quendel/search_state.h"

namespace quendel {
namespace {

using testing::find_move;
using testing::setup;

// Looks an entry up by its move, because scoring may change the order of the list and an index
// from before would point at another move.
int32_t score_of(Move m, int32_t ply) {
    for (int32_t i = 0; i < movcnt[ply]; ++i)
        if (M[ply][i].move == m)
            return M[ply][i].score;
    ADD_FAILURE() << "move not in the list";
    return 0;
}

// Captures and promotions score promoted piece + 6 * captured piece - moving piece, and then a
// bonus or a penalty sets the band. Nxf3 gets 6 * Rook - Knight plus the bonus. Under-promotions
// fall into the lower band even when they win a knight, as b7a8n does, and so does the queen's
// capture of the defended pawn.
TEST(Prescore, BandsFromHashMoveToHistory) {
    // Qxd5 loses the queen to e6xd5, Nxf3 wins a rook, b7 promotes with or without a capture.
    const int32_t side = setup("n3k3/1P6/4p3/3pN3/8/5r2/8/3QK3 w - - 0 1");
    // Killers and history left by an earlier test would change the scores expected below.
    reset_search_tables();
    hashmv[0] = find_move("e1e2", side);
    matekiller[0] = find_move("d1d2", side);
    killer1[0] = find_move("d1d3", side);
    killer2[0] = find_move("d1d4", side);
    history[history_slot(side, find_move("d1c2", side))] = 77;
    // The list and its count must be in place before prescore, which scores the entries of this
    // ply.
    movcnt[0] = genmoves(side, 0);
    prescore(side, 0);
    const struct {
        const char* move;
        int32_t score;
    } cases[] = {
        {"e1e2", HashMoveScore},
        {"d1d2", MateKillerScore},
        {"d1d3", Killer1Score},
        {"d1d4", Killer2Score},
        {"d1c2", 77},
        {"e1f1", 0},
        {"e5f3", 6 * Rook - Knight + GoodCaptureBonus},
        {"b7a8q", Queen + 6 * Knight - Pawn + GoodCaptureBonus},
        {"b7b8q", Queen - Pawn + GoodCaptureBonus},
        {"b7a8n", Knight + 6 * Knight - Pawn - BadCapturePenalty},
        {"b7b8r", Rook - Pawn - BadCapturePenalty},
        {"d1d5", 6 * Pawn - Queen - BadCapturePenalty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        EXPECT_EQ(score_of(find_move(c.move, side), 0), c.score);
    }
    // The best entry comes first, so the first pick needs no search.
    EXPECT_EQ(M[0][0].move, find_move("e1e2", side));
    // The second scoring replaces the first and uses the plain sum without bonus or penalty. The
    // winning capture of the rook now leads the list, no longer the hash move.
    qprescore(0);
    EXPECT_EQ(score_of(find_move("d1d5", side), 0), 6 * Pawn - Queen);
    EXPECT_EQ(score_of(find_move("b7a8n", side), 0), 6 * Knight + Knight - Pawn);
    EXPECT_EQ(M[0][0].move, find_move("e5f3", side));
}

// Each call moves the best entry of the range to its front and puts the displaced one in its
// place. The moves 1 2 3 4 become 2 1 3 4, as the earlier of the two nines wins, and then 2 3 1 4.
// An empty range gives a null pointer.
TEST(SortMove, TakesTheHighestAndKeepsTheEarlierOfEqualScores) {
    TMoveEntry list[] = {{1, 5}, {2, 9}, {3, 9}, {4, 1}};
    EXPECT_EQ(sortmove(list, list + 4)->move, 2u);
    EXPECT_EQ(list[1].move, 1u); // swapped into the taken move's place
    EXPECT_EQ(sortmove(list + 1, list + 4)->move, 3u);
    EXPECT_EQ(sortmove(list + 2, list + 4)->move, 1u);
    EXPECT_EQ(list[3].move, 4u);
    EXPECT_EQ(sortmove(list + 4, list + 4), nullptr);
}

TEST(PickMove, FollowsSortMoveOverTheListAsGenerated) {
    // Two equal best scores: the earlier one in generation order is picked first, and every
    // later pick is the one sortmove makes on the list as generated.
    const int32_t side = setup("4k3/8/8/8/8/8/8/R3K2R w - - 0 1");
    reset_search_tables();
    movcnt[0] = genmoves(side, 0);
    const int32_t n = movcnt[0];
    ASSERT_GT(n, 3);
    history[history_slot(side, M[0][2].move)] = 5;
    history[history_slot(side, M[0][n - 1].move)] = 5;
    TMoveEntry generated[MaxMoves];
    // The copy has to be made before prescore, which brings the best entry to the front and so
    // loses the generated order that sortmove is to work on.
    std::copy(M[0], M[0] + n, generated);
    prescore(side, 0);
    // The scores are carried over by move, since the two lists are no longer in the same order.
    for (int32_t i = 0; i < n; ++i)
        generated[i].score = score_of(generated[i].move, 0);
    // Both functions rearrange their list as they pick, so i must run upwards from 0 without gaps.
    for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(pick_move(M[0], i, n)->move, sortmove(generated + i, generated + n)->move) << i;
}

// captgood weighs the exchange: a queen for a defended rook is not good, a queen for a queen is.
// Danger is a separate question and can be true of a bad move, as for the under-promotion. The
// pawn on h3 counts as passed only without a white pawn on g2, hence the two rows that take it.
TEST(MoveTests, CapturesGoodAndDangerous) {
    const struct {
        const char* name;
        const char* fen;
        const char* move;
        int32_t good;
        int32_t dangerous;
    } cases[] = {
        {"queen takes a defended rook", "4k3/2p5/3r4/8/8/8/8/3QK3 w - - 0 1", "d1d6", 0, 0},
        {"queen takes a defended queen", "4k3/8/8/1p6/q7/8/8/3QK3 w - - 0 1", "d1a4", 1, 1},
        {"knight takes a rook", "4k3/8/8/8/8/5r2/8/4K1N1 w - - 0 1", "g1f3", 1, 0},
        {"rook takes a passed pawn", "4k3/8/8/8/8/7p/8/4K2R w - - 0 1", "h1h3", 1, 1},
        {"knight takes a pawn that is not passed", "4k3/8/8/8/8/7p/6P1/4K1N1 w - - 0 1", "g1h3", 1, 0},
        {"pawn capture that makes a passer", "4k3/8/8/8/3p4/4P3/8/4K3 w - - 0 1", "e3d4", 1, 1},
        {"under-promotion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t side = setup(c.fen);
        const Move m = find_move(c.move, side);
        ASSERT_NE(m, 0u);
        // This one is asked before the move is made, while the captured piece is still on the
        // board; the other test follows after domove, with the same side, that of the mover.
        EXPECT_EQ(captgood(m, side), c.good);
        // The searches ask after the move has been made.
        ASSERT_TRUE(domove(m, side));
        EXPECT_EQ(capt_is_dangerous(m, side), c.dangerous);
        undomove(side);
    }
}

// The black pawn on a5 stands on a file next to b, so the b-pawn is not passed. No black pawn is
// near the h-file, so the push of the h-pawn counts as dangerous, while a king move does not.
TEST(MoveTests, PassedPawnMoves) {
    const int32_t side = setup("4k3/8/8/p7/8/8/1P5P/4K3 w - - 0 1");
    EXPECT_EQ(move_is_dangerous(find_move("h2h4", side), side), 1);
    EXPECT_EQ(move_is_dangerous(find_move("b2b4", side), side), 0); // a5 guards b4's path
    EXPECT_EQ(move_is_dangerous(find_move("e1e2", side), side), 0);
}

// This is a shortcut and not a full stalemate test: a king outside the corner gives 0 at once in
// the row with h7, and so does a side that has a pawn left to move. In the first row the queen on
// f7 covers g8, g7 and h7; in the second the rook on b7 covers a7 and b8 and is itself protected
// from c6.
TEST(MoveTests, SimpleStalemateOfALoneKingInACorner) {
    const struct {
        const char* name;
        const char* fen;
        int32_t stalemate;
    } cases[] = {
        {"all squares covered", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1},
        {"the rook beside it guarded by the king", "k7/1R6/2K5/8/8/8/8/8 b - - 0 1", 1},
        {"one square free", "7k/8/5Q2/6K1/8/8/8/8 b - - 0 1", 0},
        {"not in a corner", "8/7k/5Q2/6K1/8/8/8/8 b - - 0 1", 0},
        {"a pawn can still move", "7k/5Q2/6K1/8/8/8/p7/8 b - - 0 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t side = setup(c.fen);
        EXPECT_EQ(simplestalemate(side), c.stalemate);
    }
}

} // namespace
} // namespace quendel
