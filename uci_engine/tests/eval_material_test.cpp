// Material classes, the game phase, scale multipliers with their special rules, and the
// bishop pair.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "quendel/eval_material.h"

namespace quendel {
namespace {

using testing::setup;

// Everything one call reports, so that a test can check any part of it. The arrays are indexed by
// colour.
struct MaterialResult {
    int32_t cls, phase, mul[2], mg[2], eg[2];
};

MaterialResult material_of(const char* fen) {
    const int32_t side = setup(fen);
    // The phase starts at -1 because 0 is a real result, as with bare kings, so a phase that was
    // never written would show. The scores start at 0, which leaves only what the call itself
    // adds.
    MaterialResult r{0, -1, {16, 16}, {0, 0}, {0, 0}};
    r.cls = material_comp_info(r.mul, r.mg, r.eg, &r.phase, side);
    return r;
}

// The phase is shared by both sides, while each multiplier belongs to the side whose advantage it
// scales.
struct MaterialCase {
    const char* name;
    const char* fen;
    int32_t cls, phase, mul_white, mul_black;
};

// The expected phases fit a weight of 1 for a knight or bishop, 2 for a rook and 4 for a queen,
// scaled so that the starting total of 24 gives 256, then rounded. A lone rook gives 21, two rooks
// 43, and three queens a side make a total of 40, hence 427. Pawns add nothing. In the bishop
// cases the a6 pawn queens on a8, a light square: the bishop on c1 is dark and cannot help, so
// both multipliers are 0, while the one on d1 is light and keeps the full 16.
TEST(MaterialCompInfo, ClassesPhaseAndMultipliers) {
    const MaterialCase cases[] = {
        {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", NoClass, 256, 16, 16},
        {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", KK, 0, 0, 0},
        {"queen against queen", "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", KQKQ, 85, 0, 0},
        {"rook against rook", "r3k3/8/8/8/8/8/8/4K2R b - - 0 1", KRKR, 43, 0, 0},
        {"rook against pawn", "4k3/4p3/8/8/8/8/8/R4K2 w - - 0 1", KRKP, 21, 16, 8},
        {"pawn blocked by the king on its file", "4k3/4p3/8/8/8/8/8/R3K3 w - - 0 1", KRKP, 21, 16, 1},
        {"rook against knight has no class", "4kn2/8/8/8/8/8/8/R3K3 w - - 0 1", NoClass, 32, 2, 0},
        {"lone knight cannot win", "4k3/8/8/8/8/8/8/4KN2 w - - 0 1", KNK, 11, 0, 2},
        {"lone black bishop", "4kb2/8/8/8/8/8/8/4K3 w - - 0 1", KKB, 11, 2, 0},
        {"two knights against a bare king", "4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", NoClass, 21, 0, 2},
        {"two knights against a pawn", "4k3/4p3/8/8/8/8/8/1NN2K2 w - - 0 1", NoClass, 21, 1, 8},
        {"two bishops against a knight", "4kn2/8/8/8/8/8/8/2B1KB2 w - - 0 1", NoClass, 32, 8, 0},
        {"three queens a side", "rnbqkbnr/qqpppppp/8/8/8/8/QQPPPPPP/RNBQKBNR w - - 0 1", NoClass, 427, 16,
         16},
        // White's rook pawn with the wrong bishop and the defender in the corner.
        {"wrong bishop", "1k6/8/P7/8/8/8/8/2B1K3 w - - 0 1", KBPK, 11, 0, 0},
        {"right bishop", "1k6/8/P7/8/8/8/8/3BK3 w - - 0 1", KBPK, 11, 16, 2},
        // Black may have several pawns on its rook file; White's rule wants exactly one.
        {"black rook pawns, king in the corner", "4k3/p7/p7/8/8/8/8/K7 w - - 0 1", NoClass, 0, 2, 0},
        {"white rook pawns, king in the corner", "k7/8/P7/P7/8/8/8/4K3 w - - 0 1", NoClass, 0, 16, 2},
        {"white pawns blocked on one file", "4k3/8/8/8/4P3/8/r3P3/4K3 w - - 0 1", NoClass, 21, 1, 16},
        {"blocked, bishop of the king's colour", "4k3/8/8/8/4P3/8/r3P3/4KB2 w - - 0 1", NoClass, 32, 16, 2},
        {"black pawns blocked on one file", "4k3/R3p3/8/4p3/8/8/8/4K3 w - - 0 1", NoClass, 21, 16, 1},
        // The knight-and-pawn rule stops at different ranks for the two sides.
        {"white knight and pawn, king in front", "4k3/8/8/8/4P3/8/8/r2NK3 w - - 0 1", NoClass, 32, 1, 2},
        {"black knight and pawn on its fifth rank", "R2nk3/8/8/4p3/8/8/8/4K3 w - - 0 1", NoClass, 32, 2, 4},
        {"black knight and pawn on its sixth rank", "R2nk3/8/8/8/8/4p3/8/4K3 w - - 0 1", NoClass, 32, 2, 1},
        {"opposite bishops", "4k3/pp6/8/3b4/8/8/PP6/2B1K3 w - - 0 1", NoClass, 21, 8, 8},
        {"bishops of one colour", "4k3/pp6/8/4b3/8/8/PP6/2B1K3 w - - 0 1", NoClass, 21, 16, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The position is set up anew for each case, so the order of the table does not matter.
        const MaterialResult r = material_of(c.fen);
        EXPECT_EQ(r.cls, c.cls);
        EXPECT_EQ(r.phase, c.phase);
        EXPECT_EQ(r.mul[White], c.mul_white);
        EXPECT_EQ(r.mul[Black], c.mul_black);
    }
}

TEST(MaterialCompInfo, BishopPairAddsToBothPhases) {
    const MaterialResult start = material_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // Equal pairs do not cancel out here: each colour's entry holds its own 50, in the middlegame
    // and the endgame alike.
    EXPECT_EQ(start.mg[White], 50);
    EXPECT_EQ(start.eg[White], 50);
    EXPECT_EQ(start.mg[Black], 50);
    EXPECT_EQ(start.eg[Black], 50);

    // Two bishops of one colour still make a pair; a single bishop does not.
    const MaterialResult r = material_of("4kb2/8/8/8/8/8/8/B3KB2 w - - 0 1");
    EXPECT_EQ(r.mg[White], 50);
    EXPECT_EQ(r.eg[White], 50);
    // Black's only bishop stands on f8, so its entries keep the 0 they started with.
    EXPECT_EQ(r.mg[Black], 0);
    EXPECT_EQ(r.eg[Black], 0);
}

} // namespace
} // namespace quendel
