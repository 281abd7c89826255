// The generators: their fixed order on small positions, and their sets against the
// reference's legal moves over many random game positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "quendel/attacks.h"
#include "quendel/makemove.h"
#include "quendel/movegen.h"
#include "quendel/movetext.h"
#include "quendel/position.h"
#include "reference_moves.h"

namespace quendel {
namespace {

using testing::setup;
using testing::sq;

using Generator = int32_t (*)(int32_t, int32_t);

// Lists the moves in the generator's own order, duplicates and illegal ones included, for tests
// that depend on order or count. The list stays in M[0] afterwards, where a test may go on reading
// it.
std::vector<std::string> texts(Generator generate, int32_t side) {
    const int32_t n = generate(side, 0);
    std::vector<std::string> out;
    for (int32_t i = 0; i < n; ++i)
        out.emplace_back(displaymove(M[0][i].move));
    return out;
}

// The moves of a generator that domove accepts, sorted and without duplicates.
std::vector<Move> legal_of(Generator generate, int32_t side) {
    const int32_t n = generate(side, 1);
    std::set<Move> legal;
    for (int32_t i = 0; i < n; ++i) {
        if (domove(M[1][i].move, side)) {
            // The move is taken back before the next one is tried, as the whole list belongs to
            // the same position.
            undomove(side);
            legal.insert(M[1][i].move);
        }
    }
    return {legal.begin(), legal.end()};
}

// The order is fixed because moves of equal score are picked in the order of generation. Both
// castlings are listed with their paths still blocked, since only the rights are looked at. That
// makes 22 generated moves, of which domove accepts 20.
TEST(GenMoves, StartPositionInItsFixedOrder) {
    const int32_t side = setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const std::vector<std::string> expected = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4",
                                               "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4",
                                               "b1a3", "b1c3", "g1f3", "g1h3", "e1g1", "e1c1"};
    EXPECT_EQ(texts(genmoves, side), expected);
    EXPECT_EQ(legal_of(genmoves, side).size(), 20u);
}

TEST(GenMoves, PromotionsByTargetSquareThenPiece) {
    const int32_t side = setup("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1");
    const std::vector<std::string> all = texts(genmoves, side);
    // Pawn moves lead the list. The one pawn has two target squares, d8 by capture and e8 by a
    // push, with four pieces each, so they fill the first 8 entries.
    const std::vector<std::string> pawn_moves(all.begin(), all.begin() + 8);
    EXPECT_EQ(pawn_moves, (std::vector<std::string>{"e7d8n", "e7d8b", "e7d8r", "e7d8q", "e7e8n", "e7e8b",
                                                    "e7e8r", "e7e8q"}));
    EXPECT_EQ(move_captured(M[0][0].move), Rook);
}

// A generated move is not yet a legal one: with the bishop on f1 the castling is still listed, and
// it is domove that turns it down. A caller has to heed its result.
TEST(GenMoves, CastlingFromTheRightsAloneIsRefusedByDomove) {
    const int32_t side = setup("4k3/8/8/8/8/8/8/4KB1R w K - 0 1");
    const std::vector<std::string> all = texts(genmoves, side);
    EXPECT_NE(std::find(all.begin(), all.end(), "e1g1"), all.end());
    EXPECT_EQ(domove(0x6184, side), 0);
}

// The push to a8 promotes but takes nothing, so it is not in this list.
TEST(GenCaps, NothingWithoutCaptures) {
    const int32_t side = setup("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(gencaps(side, 0), 0);
}

bool contains(const std::vector<std::string>& moves, const char* move) {
    return std::find(moves.begin(), moves.end(), move) != moves.end();
}

// Of the knight's squares just d6 and f6 attack e8, and its other moves must not appear.
TEST(GenQChecks, KnightChecks) {
    const int32_t side = setup("4k3/8/8/8/4N3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(texts(gen_qchecks, side), (std::vector<std::string>{"e4d6", "e4f6"}));
}

TEST(GenQChecks, DiscoveredChecksLeaveTheLine) {
    // Every move of the bishop in front of the rook uncovers the check; two of them (to c6
    // and g6) also check directly and appear twice.
    int32_t side = setup("4k3/8/8/8/4B3/8/8/4R1K1 w - - 0 1");
    std::vector<std::string> checks = texts(gen_qchecks, side);
    // The set removes the moves listed twice, once as a discovered and once as a direct check.
    // Left are the 13 squares that a bishop on e4 can reach on this board.
    const std::set<std::string> bishop_moves(checks.begin(), checks.end());
    EXPECT_EQ(bishop_moves.size(), 13u);
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "e4c6"), 2);

    // Steps along the line keep it closed: the king in front of its rook uncovers the check
    // from every square but e3, and the pawn's push uncovers nothing.
    side = setup("4k3/8/8/8/8/8/4K3/4R3 w - - 0 1");
    checks = texts(gen_qchecks, side);
    EXPECT_EQ(std::set<std::string>(checks.begin(), checks.end()),
              (std::set<std::string>{"e2d1", "e2f1", "e2d2", "e2f2", "e2d3", "e2f3"}));
    side = setup("4k3/8/8/8/4P3/8/8/4RK2 w - - 0 1");
    EXPECT_EQ(gen_qchecks(side, 0), 0);
}

// The squares from which a black pawn would check a king on c7 are b8 and d8, on the last rank. No
// push can lead there, as it would have to start outside the board.
TEST(GenQChecks, NoPawnCheckFromBeyondTheBoard) {
    const int32_t side = setup("8/2K5/8/8/8/8/8/4k3 b - - 0 1");
    EXPECT_EQ(gen_qchecks(side, 0), 0);
}

TEST(GenEvasions, DoubleCheckLeavesKingMovesOnly) {
    const int32_t side = setup("4k3/8/8/1B6/8/8/8/4R1K1 b - - 0 1"); // bishop b5 and rook e1
    const int32_t n = gen_evasions(side, 0);
    // Without this the loop would pass on an empty list.
    EXPECT_GT(n, 0);
    for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(move_piece(M[0][i].move), King);
}

// The king itself hides f4 from the rook on a4; once it steps there the rook still attacks it
// along the rank. The generator leaves such a retreat out by itself, without waiting for domove.
TEST(GenEvasions, KingDoesNotRetreatAlongTheCheckingRank) {
    const int32_t side = setup("8/8/8/8/r3K3/8/8/7k w - - 0 1");
    const std::vector<std::string> moves = texts(gen_evasions, side);
    EXPECT_FALSE(contains(moves, "e4f4"));
    EXPECT_TRUE(contains(moves, "e4e5"));
}

TEST(GenEvasions, PinnedKnightDoesNotInterpose) {
    // The rook on a4 checks; the knight on d3 reaches b4 but is pinned by the bishop on b1.
    const int32_t side = setup("7k/8/8/8/r3K3/3N4/8/1b6 w - - 0 1");
    EXPECT_FALSE(contains(texts(gen_evasions, side), "d3b4"));
    // The same board without the bishop is the counter-check: the knight's move to b4 does block
    // the rook, so it was the pin that removed it above.
    setup("7k/8/8/8/r3K3/3N4/8/8 w - - 0 1");
    EXPECT_TRUE(contains(texts(gen_evasions, side), "d3b4"));
}

// The checking pawn on c4 can be taken by the knight on it, or en passant by a pawn that lands on
// c3. The second must be recognised as an answer to the check although its target is not the
// checker's square.
TEST(GenEvasions, EnPassantTakesTheCheckingPawnFirst) {
    const int32_t side = setup("8/8/1n6/3k4/2Pp4/8/8/4K3 b - c3 0 1");
    const std::vector<std::string> moves = texts(gen_evasions, side);
    const auto ep = std::find(moves.begin(), moves.end(), "d4c3");
    const auto knight = std::find(moves.begin(), moves.end(), "b6c4");
    ASSERT_NE(ep, moves.end());
    ASSERT_NE(knight, moves.end());
    EXPECT_LT(ep, knight);
}

// Compares sets and not order, since legal_of returns its moves sorted. The captures and checks
// are filtered from the reference list and keep its order, so they can be compared directly.
TEST(Generators, AgreeWithTheReferenceOnRandomGames) {
    int32_t positions = 0, in_check = 0;
    testing::for_random_positions(60, 80, [&](int32_t side) {
        ++positions;
        const std::vector<Move> reference = testing::reference_legal_moves(side);
        ASSERT_EQ(legal_of(genmoves, side), reference) << "genmoves at ply " << history_index();

        std::vector<Move> captures, quiet_checks;
        for (Move m : reference) {
            // A promotion without capture goes into neither list: gencaps leaves it out, and
            // gen_qchecks does so even when it gives check.
            if (move_captured(m))
                captures.push_back(m);
            else if (!move_promotion(m) && testing::reference_gives_check(m, side))
                quiet_checks.push_back(m);
        }
        ASSERT_EQ(legal_of(gencaps, side), captures) << "gencaps";
        ASSERT_EQ(legal_of(gen_qchecks, side), quiet_checks) << "gen_qchecks";
        // The evasion generator presupposes a check, so it is asked only here. Its legal moves
        // must then be all the legal moves there are.
        if (testing::reference_in_check(side)) {
            ++in_check;
            ASSERT_EQ(legal_of(gen_evasions, side), reference) << "gen_evasions";
        }
    });
    // The lower limits guard the test itself: if the random games ended early or hardly met a
    // check, the comparisons above would pass without having tested much.
    EXPECT_GT(positions, 2000);
    EXPECT_GT(in_check, 50);
}

} // namespace
} // namespace quendel
