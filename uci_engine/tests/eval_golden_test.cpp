// Whole evaluations of positions from every phase of the game. The values are the
// engine's own; a change to any term shows up here and must be deliberate.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "quendel/eval.h"
#include "quendel/init.h"

namespace quendel {
namespace {

using testing::setup;

struct GoldenCase {
    const char* fen;
    int32_t score; // for the side to move
};

TEST(EvalGolden, KnownPositions) {
    const GoldenCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -40},
        {"rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2", 80},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 6},
        {"rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4", -3},
        {"r1bq1rk1/pp2bppp/2n2n2/3p4/3P4/2NB1N2/PP3PPP/R1BQ1RK1 w - - 0 9", 56},
        {"r1bq1rk1/pp2bppp/2n2n2/3p4/3P4/2NB1N2/PP3PPP/R1BQ1RK1 b - - 0 9", -16},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 144},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1", -104},
        {"2kr3r/ppp2ppp/2n5/3q4/3P4/2P2N2/PP3PPP/R2Q1RK1 w - - 0 1", 125},
        {"r1bq1rk1/pp3ppp/2n1p3/3pP3/3P4/P1N2N2/1P3PPP/R2QKB1R w KQ - 0 1", 293},
        {"r2qk2r/Bpp2ppp/1p6/8/8/8/PPP2PPP/R2QK2R b KQkq - 0 1", -175},
        {"2kr1b1r/ppp2ppp/8/8/6P1/7P/PPP2P2/R3K2R w KQ - 0 1", -330},
        {"r4rk1/pp3ppp/8/3P4/8/8/PP3PPP/R4RK1 w - - 0 1", 196},
        {"6k1/R4ppp/8/8/8/8/5PPP/6K1 w - - 0 1", 606},
        {"8/5k2/8/3R4/8/8/5PPP/6K1 b - - 0 1", -949},
        {"8/pp3k2/8/8/8/8/PP3K2/8 w - - 0 1", 10},
        {"8/8/1k6/8/2PP4/8/8/4K3 b - - 0 1", -330},
        {"8/8/8/4k3/8/8/8/4KQ2 w - - 0 1", 953},
        {"8/8/8/4k3/8/8/8/4KQ2 b - - 0 1", -930},
        {"8/8/8/3k4/8/8/8/2BNK3 w - - 0 1", 582},
        {"8/8/8/3k4/3r4/8/8/3QK3 w - - 0 1", 418},
        // Two knights against a pawn keep a sixteenth of their advantage.
        {"4k3/4p3/8/8/8/8/8/1NN2K2 w - - 0 1", 28},
        // Drawn king-and-pawn ending, then the same pawn winning.
        {"8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", 0},
        {"4k3/8/4K3/8/4P3/8/8/8 w - - 0 1", 186},
        // Recognised drawish endings keep a sixteenth; the wrong bishop keeps nothing.
        {"7q/PK6/8/8/8/8/8/7k w - - 0 1", -26},
        {"4k3/8/8/8/4P3/8/5K2/r6R w - - 0 1", 9},
        {"4k3/pp6/8/3b4/8/8/PP6/2B1K3 w - - 0 1", -18},
        {"1k6/8/P7/8/8/8/8/2B1K3 w - - 0 1", 0},
        // A phase above 256 extrapolates the tempo.
        {"rnbqkbnr/qqpppppp/8/8/8/8/QQPPPPPP/RNBQKBNR w - - 0 1", 26},
        {"4k3/8/8/8/8/8/3P1PPP/4K2R w K - 0 1", 1034},
    };
    uci_newgame();
    for (const auto& c : cases)
        EXPECT_EQ(eval(setup(c.fen)), c.score) << c.fen;
}

} // namespace
} // namespace quendel
