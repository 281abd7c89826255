// King safety: attacks around the king, the pawn shelter now and after castling, and the
// pawn storm against a king on the other wing.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "quendel/bits.h"
#include "quendel/eval_king.h"
#include "quendel/eval_pieces.h"
#include "quendel/position.h"

namespace quendel {
namespace {

using testing::setup;
using testing::sq;

struct ScanCase {
    const char* fen;
    const char* square;
    int32_t side, shelter, storm;
};

TEST(ShelterAndStorm, FirstPawnAhead) {
    const ScanCase cases[] = {
        {"2k5/8/8/8/8/8/6P1/6K1 w - - 0 1", "g1", White, 0, 0},
        {"2k5/8/8/6p1/8/8/8/6K1 w - - 0 1", "g1", White, 36, 10},
        {"2k5/8/8/8/6p1/8/8/6K1 w - - 0 1", "g1", White, 36, 30},
        {"2k5/8/8/8/8/6p1/8/6K1 w - - 0 1", "g1", White, 36, 60},
        {"2k5/8/6p1/8/8/8/8/6K1 w - - 0 1", "g1", White, 36, 0},
        {"2k5/6P1/8/8/8/8/8/6K1 w - - 0 1", "g1", White, 35, 0},
        {"6k1/8/8/8/8/8/6p1/K7 b - - 0 1", "g8", Black, 35, 0},
        {"6k1/8/6p1/8/8/8/8/K7 b - - 0 1", "g8", Black, 11, 0},
        {"6k1/8/8/8/8/8/8/K7 w - - 0 1", "g8", Black, 36, 0},
        // Nothing lies ahead of a king on its last rank.
        {"6k1/8/8/8/8/8/8/6K1 w - - 0 1", "g8", White, 36, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(shelter(sq(c.square), c.side), c.shelter);
        EXPECT_EQ(storm(sq(c.square), c.side), c.storm);
    }
}

struct SafetyCase {
    const char* name;
    const char* fen;
    int32_t side, penalty;
};

TEST(KingSafety, Penalties) {
    const SafetyCase cases[] = {
        {"castled behind three pawns", "6k1/8/8/8/8/8/5PPP/6K1 w - - 0 1", White, 11},
        // H = 72 on e1; castling short would give 11.
        {"uncastled with the short right", "4k3/8/8/8/8/8/3P1PPP/4K2R w K - 0 1", White, 41},
        {"uncastled without rights", "4k3/8/8/8/8/8/3P1PPP/4K2R w - - 0 1", White, 72},
        // Queen on h4 hits f2, h2, h1; rook on f8 hits f2, f1: c = 5, w = 37 gives 346, plus
        // a shelter of 144 on open files.
        {"queen and rook attack", "k4r2/8/8/8/7q/8/8/6K1 w - - 0 1", White, 346 + 144},
        // The pawn on e3 adds its attack on f2 (w = 38); the one on a3 reaches no square
        // next to the king.
        {"pawn joins the attack", "k4r2/8/8/8/7q/p3p3/8/6K1 w - - 0 1", White, 356 + 144},
        {"pawn joins the attack on black", "6k1/P7/4P3/7Q/8/8/8/K4R2 b - - 0 1", Black, 356 + 144},
        // Opposite wings: storm on f, g and h from pawns g3 (60) and h4 (30).
        {"pawn storm", "2k5/8/8/8/7p/6p1/5PPP/6K1 w - - 0 1", White, 11 + 90},
        {"black king mirrors white", "6k1/5ppp/6P1/7P/8/8/8/2K5 b - - 0 1", Black, 11 + 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setup(c.fen);
        // The pieces' attacks on the king's zone come from the piece terms.
        const bool attacking[2] = {true, true};
        int32_t piece_mg[2] = {0, 0}, piece_eg[2] = {0, 0};
        TZoneAttacks zone[2];
        eval_pieces(attacking, piece_mg, piece_eg, zone);
        int32_t mg[2] = {0, 0};
        king_safety(fastlsb(pieces[c.side][King]), c.side, zone[c.side ^ 1], mg);
        EXPECT_EQ(mg[c.side], -c.penalty);
        EXPECT_EQ(mg[c.side ^ 1], 0);
    }
}

TEST(CanAttack, NeedsAQueenAndAnotherPiece) {
    const struct {
        const char* fen;
        bool white;
    } cases[] = {
        {"4k3/8/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/3QK1N1 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/R2RK1N1 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        setup(c.fen);
        EXPECT_EQ(can_attack(White), c.white) << c.fen;
        EXPECT_FALSE(can_attack(Black)) << c.fen;
    }
}

} // namespace
} // namespace quendel
