// Move-path counts of well-known positions; a wrong target, a missed pin or a bad castling,
// en-passant or promotion rule changes the numbers.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_fixture.h"
#include "quendel/gameend.h"

namespace quendel {
namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    int32_t depth;
    uint64_t leaves;
};

// nodesx outlives the call, so it is cleared first. Ply indices start at 0: depth 4 runs perft to
// index 3, and nodesx[3] then holds the 197281 paths of four plies from the start position.
uint64_t leaves(const char* fen, int32_t depth) {
    const int32_t side = testing::setup(fen);
    std::memset(nodesx, 0, sizeof nodesx);
    perft(0, depth - 1, side);
    return nodesx[depth - 1];
}

TEST(Perft, KnownCounts) {
    const PerftCase cases[] = {
        {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
        {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
        {"en passant pins on the rank", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
        {"promotions and checks", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3,
         9467},
        {"promotion with check, castling", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3,
         62379},
        {"middle game", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leaves(c.fen, c.depth), c.leaves) << c.name;
}

TEST(Perft, CountsEveryPly) {
    const int32_t side = testing::setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::memset(nodesx, 0, sizeof nodesx);
    // The second argument is the last ply index, not a number of plies: 1 counts two plies, 20 and
    // 20 x 20 = 400, and leaves nodesx[2] at zero.
    perft(0, 1, side);
    EXPECT_EQ(nodesx[0], 20u);
    EXPECT_EQ(nodesx[1], 400u);
    EXPECT_EQ(nodesx[2], 0u);
    std::memset(nodesx, 0, sizeof nodesx);
    // perft2 is held to the same indexing, so 2 means three plies and 8902 paths.
    perft2(0, 2, side);
    EXPECT_EQ(nodesx[2], 8902u);
}

} // namespace
} // namespace quendel
