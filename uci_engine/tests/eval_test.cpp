// The whole evaluation: fixed patterns, piece terms, the blend of the phases with tempo
// and scaling, the two caches, and a table of whole evaluations that shows any change.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_fixture.h"
#include "quendel/eval.h"
#include "quendel/eval_cache.h"
#include "quendel/eval_patterns.h"
#include "quendel/eval_pawns.h"
#include "quendel/eval_pieces.h"
#include "quendel/init.h"
#include "quendel/position.h"

namespace quendel {
namespace {

using testing::setup;

// Expected totals by colour and phase. A penalty is a negative number in the slot of the side that
// suffers it, so a shut-in black rook is -50 in mg_black and not +50 for White.
struct TermCase {
    const char* name;
    const char* fen;
    int32_t mg_white, eg_white, mg_black, eg_black;
};

// The failures are reported from inside this helper, so the callers set a SCOPED_TRACE with the
// name of the case; without it the row could not be told from the message.
void expect_terms(const TermCase& c, const int32_t* mg, const int32_t* eg) {
    EXPECT_EQ(mg[White], c.mg_white);
    EXPECT_EQ(eg[White], c.eg_white);
    EXPECT_EQ(mg[Black], c.mg_black);
    EXPECT_EQ(eg[Black], c.eg_black);
}

// Several rows are paired with a near miss that must score nothing: the rook on a1 is punished
// with its king on b1 but not on e1, and the bishop on a6 only while c6 defends b5. The queen rows
// show a flat 25, whether four minor pieces are at home or just the knight on g1.
TEST(EvalPatterns, TrappedPiecesBlockedPawnsAndEarlyQueen) {
    const TermCase cases[] = {
        {"rook shut in by its king", "4k3/8/8/8/8/8/8/RK6 w - - 0 1", -50, 0, 0, 0},
        {"rook beside an uncastled king", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0, 0, 0},
        {"black rook shut in", "5kr1/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0, -50, 0},
        {"bishop a7 boxed in by b6 and c7", "4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", -100, -100, 0, 0},
        {"black bishop h2 boxed in by g3 and f2", "4k3/8/8/8/8/6P1/5P1b/4K3 w - - 0 1", 0, 0, -100, -100},
        {"bishop a6, b5 defended", "4k3/8/B1p5/1p6/8/8/8/4K3 w - - 0 1", -50, -50, 0, 0},
        {"bishop a6, b5 free to take", "4k3/8/B7/1p6/8/8/8/4K3 w - - 0 1", 0, 0, 0, 0},
        {"d-pawn blocked on its square", "4k3/8/8/8/8/3N4/3P4/4K3 w - - 0 1", -50, -50, 0, 0},
        {"black e-pawn blocked", "4k3/4p3/4n3/8/8/8/8/4K3 w - - 0 1", 0, 0, -50, -50},
        {"knight in the corner", "N3k3/p7/8/8/8/8/8/4K3 w - - 0 1", -100, 0, 0, 0},
        {"black knight in the corner", "4k3/8/8/8/8/8/7P/4K2n w - - 0 1", 0, 0, -100, 0},
        {"knight on a7 hemmed in", "4k3/Np6/2p5/8/8/8/8/4K3 w - - 0 1", -50, 0, 0, 0},
        {"queen gone, minor pieces at home", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", -25,
         0, 0, 0},
        {"queen gone, knight on g1", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", -25, 0, 0, 0},
        {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setup(c.fen);
        int32_t mg[2] = {0, 0}, eg[2] = {0, 0};
        eval_patterns(mg, eg);
        expect_terms(c, mg, eg);
    }
}

// The two white knight rows on e5 differ in one black pawn. From e6 it can no longer attack e5, so
// the knight gets 36; from f7 it can advance to f6 and do so, and the 20 points of the outpost are
// gone. Those 20 are middle-game only, as the end game stays at 16.
TEST(EvalPieces, MobilityFilesOutpostsAndTropism) {
    const TermCase cases[] = {
        {"rook on an open file", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 26, 52, 0, 0},
        {"rook on the seventh", "4k3/R7/8/8/8/8/8/4K3 w - - 0 1", 54, 108, 0, 0},
        {"knight outpost", "4k3/8/4p3/4N3/3P4/8/8/4K3 w - - 0 1", 36, 16, 0, 0},
        {"knight an enemy pawn can chase", "4k3/5p2/8/4N3/3P4/8/8/4K3 w - - 0 1", 16, 16, 0, 0},
        {"black knight outpost", "4k3/8/8/3p4/4n3/4P3/8/4K3 w - - 0 1", 0, 0, 36, 16},
        {"knights on their first ranks", "3nk3/8/8/8/8/8/8/4KN2 w - - 0 1", 0, 0, 0, 0},
        {"bishop", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 5, 5, 0, 0},
        {"queen far from the king", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 3, 6, 0, 0},
    };
    // With both flags off the rook's nearness to the enemy king is not scored, so these rows hold
    // the other piece terms alone. The next test covers the flags.
    const bool attacking[2] = {false, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setup(c.fen);
        int32_t mg[2] = {0, 0}, eg[2] = {0, 0};
        TZoneAttacks zone[2];
        eval_pieces(attacking, mg, eg, zone);
        expect_terms(c, mg, eg);
    }
}

// The term is booked as a loss for the king's side, not as a gain for the rook's. A rook on a1
// costs Black 20 with the king on the same file, 10 on the next file and nothing two files away.
// The pawn on a7 shields the king on a8, which would otherwise stand in check with White to move,
// a position that set_position refuses.
TEST(EvalPieces, RookNearTheEnemyKingOnlyWhenAttacking) {
    const struct {
        const char* fen;
        int32_t black_mg;
    } cases[] = {
        {"1k6/8/8/8/8/8/8/R3K3 w - - 0 1", -10},
        {"k7/p7/8/8/8/8/8/R3K3 w - - 0 1", -20},
        {"2k5/8/8/8/8/8/8/R3K3 w - - 0 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        for (const bool flag : {false, true}) {
            // Just the flag of the rook's side changes. The same board is scored with it off and
            // on, so a term that ignored the flag would fail in the first pass.
            const bool attacking[2] = {flag, false};
            int32_t mg[2] = {0, 0}, eg[2] = {0, 0};
            TZoneAttacks zone[2];
            eval_pieces(attacking, mg, eg, zone);
            EXPECT_EQ(mg[Black], flag ? c.black_mg : 0);
        }
    }
}

// The score is seen from the side to move: the symmetrical position cancels out and leaves +20 for
// whoever moves, where a score from White's view would give -20 for Black. The new game comes
// first so that no score stored by an earlier test is returned.
TEST(Eval, StartPositionIsTheTempo) {
    uci_newgame();
    EXPECT_EQ(eval(setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")), 20);
    EXPECT_EQ(eval(setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1")), 20);
}

// A drawn position gets exactly 0, without the 20 for the move, whichever side is to move. The
// zero must also reach the cache, so that the next visit finds it.
TEST(Eval, DrawnMaterialScoresZero) {
    uci_newgame();
    const char* fens[] = {
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1",    "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1",
        "4k3/8/8/1q6/8/8/Q7/6K1 b - - 0 1", "r3k3/8/8/8/8/8/8/4K2R w - - 0 1",
        "7k/8/8/8/3r4/8/1R6/K7 b - - 0 1",  "4k3/8/8/8/8/8/8/4KN2 w - - 0 1",
        "4k3/8/8/8/8/8/8/4KN2 b - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        EXPECT_EQ(eval(setup(fen)), 0);
        // Starting at -1 tells a stored zero from a probe that reports a hit but leaves the score
        // untouched.
        int32_t cached = -1;
        EXPECT_EQ(cache_probe(ct, status, &cached), 1);
        EXPECT_EQ(cached, 0);
    }
}

// The caller goes on using the board after eval, so pieces, empty squares, the status pointer and
// the record behind it must come back unchanged. Clearing the cache first makes eval do the full
// work instead of returning a stored score.
TEST(Eval, LeavesTheBoardAsItWas) {
    uci_newgame();
    const int32_t side = setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    Bitboard before_pieces[2][8], before_empty[4];
    std::memcpy(before_pieces, pieces, sizeof pieces);
    std::memcpy(before_empty, empty, sizeof empty);
    const THistory* before_status = status;
    const THistory before_record = *status;

    eval(side);
    EXPECT_EQ(std::memcmp(before_pieces, pieces, sizeof pieces), 0);
    EXPECT_EQ(std::memcmp(before_empty, empty, sizeof empty), 0);
    EXPECT_EQ(status, before_status);
    EXPECT_EQ(std::memcmp(&before_record, status, sizeof before_record), 0);
}

TEST(EvalCache, ReturnsTheStoredScoreUntilCleared) {
    uci_newgame();
    const int32_t side = setup("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    int32_t score = 0;
    // The probe must miss before the first eval, otherwise the hit below would prove nothing about
    // eval storing its result.
    EXPECT_EQ(cache_probe(ct, status, &score), 0);
    const int32_t computed = eval(side);
    ASSERT_EQ(cache_probe(ct, status, &score), 1);
    EXPECT_EQ(score, computed);

    // A deliberately wrong score shows where the answer comes from: eval returns it as long as the
    // entry lives, and the true score again once uci_newgame has cleared the cache. That call
    // leaves the board in place, so no new setup is needed.
    cache_store(ct, status, computed + 777);
    EXPECT_EQ(eval(side), computed + 777);
    uci_newgame();
    EXPECT_EQ(eval(side), computed);
}

// Checks what an entry holds, that it is found by the pawns alone, and that eval really uses it.
TEST(PawnTable, SharedByPositionsWithTheSamePawns) {
    uci_newgame();
    const int32_t side = setup("4k3/pp3p2/8/8/3P4/8/PP6/4K3 w - - 0 1");
    const int32_t computed = eval(side);
    const TPawnEntry* entry = pawn_probe(pt, status);
    // The entry is dereferenced below, so a miss has to end the test here.
    ASSERT_NE(entry, nullptr);
    const TPawnStructure structure = pawn_structure();
    // An entry keeps one difference per phase, White minus Black, not the four values of the
    // structure.
    EXPECT_EQ(entry->mg, structure.mg[White] - structure.mg[Black]);
    EXPECT_EQ(entry->eg, structure.eg[White] - structure.eg[Black]);
    // The passed set is split into two halves. Each is widened to Bitboard before the shift, so
    // that moving the upper half up by 32 keeps its bits.
    EXPECT_EQ(Bitboard{entry->passed_low} | Bitboard{entry->passed_high} << 32, structure.passed);

    // Other pieces, the same pawns: the entry is found without evaluating.
    setup("r3k3/pp3p2/8/8/3P4/5N2/PP6/4K3 w - - 0 1");
    EXPECT_EQ(pawn_probe(pt, status), entry);

    // A stored structure score is taken as it is: without pieces the phase is 0, so 160
    // more in the end game adds exactly 160.
    uci_newgame();
    setup("4k3/pp3p2/8/8/3P4/8/PP6/4K3 w - - 0 1");
    // The new game above also dropped the whole score cached for this position; with that still
    // present eval would return it and never look at the pawn entry. White is to move, so the 160
    // arrives with a positive sign.
    pawn_store(pt, status, structure.passed, entry->mg, structure.eg[White] - structure.eg[Black] + 160);
    EXPECT_EQ(eval(side), computed + 160);
}

} // namespace
} // namespace quendel
