// Pawn structure (isolated, backward, doubled, candidate and passed pawns) and the scoring
// of passed pawns.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "quendel/eval_pawns.h"
#include "quendel/tables.h"

namespace quendel {
namespace {

using testing::setup;
using testing::sq;

// The weight grows as 1, 3, 6, 10 tenths over ranks 3 to 6, and elsewhere the lower bound comes
// back. For quad(10, 70, r) the span is 60, so rank 3 gives 10 + 6 = 16, rank 4 gives 10 + 18 =
// 28, rank 5 gives 46 and rank 6 the full 70. Ranks are counted from 0, and rank 7 falls back to
// 10.
TEST(Quad, GrowsFromTheThirdRankToTheSeventh) {
    const int32_t expected[8] = {10, 10, 10, 16, 28, 46, 70, 10};
    for (int32_t r = 0; r < 8; ++r)
        EXPECT_EQ(quad(10, 70, r), expected[r]) << r;
    EXPECT_EQ(quad(5, 55, 3), 10);
    EXPECT_EQ(quad(10, 110, 3), 20);
}

struct StructureCase {
    const char* name;
    const char* fen;
    int32_t mg_white, eg_white, mg_black, eg_black;
    const char* passed; // squares, space-separated
};

// Turns a list such as "a2 h2" into a set. The names must be two characters long with exactly one
// space between them; an empty text gives the empty set.
Bitboard squares(const char* names) {
    Bitboard set = 0;
    // After a name, p[2] is either the space, which is stepped over too, or the terminator, where
    // a step of three would run past the end.
    for (const char* p = names; *p; p += (p[2] ? 3 : 2))
        set |= bitmask000[sq(p)];
    return set;
}

// The rows isolate one term by changing little between them. An isolated pawn costs 20/20 on a
// file free of enemy pawns and 10/20 when one stands on it: with a2 and h2 against a7, White pays
// 10 + 20 = 30 and 20 + 20 = 40, and Black 10 and 20.
TEST(PawnStructure, TermsOfEachPawn) {
    const StructureCase cases[] = {
        {"open, not passed, no candidate", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", -20, -20, -20, -20, ""},
        {"candidate with a defender", "4k3/8/8/3p4/4P3/3P4/8/4K3 w - - 0 1", 10, 20, -10, -20, ""},
        {"isolated rook pawns, both passed", "4k3/8/8/8/8/8/P6P/4K3 w - - 0 1", -40, -40, 0, 0, "a2 h2"},
        {"a half-open isolated pawn costs less", "4k3/p7/8/8/8/8/P6P/4K3 w - - 0 1", -30, -40, -10, -20,
         "h2"},
        {"doubled pawns count once", "4k3/8/8/8/8/4P3/3PP3/4K3 w - - 0 1", -10, -20, 0, 0, "d2 e2 e3"},
        {"backward: its stop square is attacked", "4k3/8/8/4p3/4P3/3P4/8/4K3 w - - 0 1", -11, 0, -10, -20,
         ""},
        {"backward on the second rank", "4k3/8/p7/8/2P5/8/1P6/4K3 w - - 0 1", -11, 0, -15, -10, "c4"},
        {"second-rank pawn free to catch up", "4k3/8/8/8/2P5/8/1P6/4K3 w - - 0 1", 0, 0, 0, 0, "b2 c4"},
        {"black pawns mirror white's", "4k3/1p6/8/2p5/8/8/8/4K3 w - - 0 1", 0, 0, 0, 0, "b7 c5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setup(c.fen);
        const TPawnStructure s = pawn_structure();
        EXPECT_EQ(s.mg[White], c.mg_white);
        EXPECT_EQ(s.eg[White], c.eg_white);
        EXPECT_EQ(s.mg[Black], c.mg_black);
        EXPECT_EQ(s.eg[Black], c.eg_black);
        // The passed set is a single bitboard for both colours, so White's h2 and Black's b7 and
        // c5 are expected in the same field.
        EXPECT_EQ(s.passed, squares(c.passed));
    }
}

struct PassedCase {
    const char* name;
    const char* fen;
    int32_t mg_white, eg_white;
};

// In the rook rows the middle-game sum is 28 + 28 + 14 + 7 - 14 = 63. With an enemy rook behind
// the pawns the 7 is taken instead of added, which gives 49.
TEST(PassedPawns, ScoreWithKingsRooksAndSideToMove) {
    const PassedCase cases[] = {
        // v = 70: 70 and 160 before the end-game bonus of 120 + 140 - 35 + 60 (free passer).
        {"seventh rank, defender has a piece", "8/P7/8/7k/8/8/8/4K2n w - - 0 1", 70, 445},
        // v = 16; the defending king outside the square adds 800 to the bonus.
        {"outside the square", "7k/8/8/8/P7/8/8/7K w - - 0 1", 16, 156},
        {"inside the square, safe push", "8/8/2k5/8/P7/8/8/7K w - - 0 1", 16, 71},
        // On the square's edge the side to move decides.
        {"edge of the square, white to move", "5k2/8/8/8/P7/8/8/7K w - - 0 1", 16, 152},
        {"edge of the square, black to move", "5k2/8/8/8/P7/8/8/7K b - - 0 1", 16, 77},
        // v = 28 each, neighbours add 14, the rook behind d5 adds 7, the king ahead takes 14.
        {"connected, rook behind", "4k3/8/8/3PP3/8/8/8/3RK3 w - - 0 1", 63, 284},
        {"enemy rook behind", "4k3/8/8/3PP3/8/8/8/3rK3 w - - 0 1", 49, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The side to move has to be handed on: the two edge-of-the-square rows share one board
        // and differ only in it, yet score 152 and 77.
        const int32_t side = setup(c.fen);
        int32_t mg[2] = {0, 0}, eg[2] = {0, 0};
        // Both totals start from zero and the structure's own mg and eg are left out, so only the
        // passed-pawn terms are compared.
        passed_pawns(pawn_structure().passed, side, mg, eg);
        EXPECT_EQ(mg[White], c.mg_white);
        EXPECT_EQ(eg[White], c.eg_white);
    }
}

} // namespace
} // namespace quendel
