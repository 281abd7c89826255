// Making and taking back moves: castling rules, en passant, promotions, rights, counters,
// and the incremental scores and keys against a computation from scratch.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_fixture.h"
#include "quendel/fen.h"
#include "quendel/makemove.h"
#include "quendel/movegen.h"
#include "quendel/position.h"
#include "quendel/pst.h"
#include "reference_moves.h"

namespace quendel {
namespace {

using testing::setup;
using testing::sq;

// Everything that domove changes and undomove must restore. The status pointer is kept beside the
// record it points at, so an undo that restores the contents but stays on the wrong history entry
// is noticed.
struct Snapshot {
    Bitboard pieces[2][8];
    Bitboard empty[4];
    THistory* status;
    THistory record;

    static Snapshot take() {
        Snapshot s;
        // The qualified names are needed because the members have the same names as the globals
        // and would hide them here.
        std::memcpy(s.pieces, quendel::pieces, sizeof s.pieces);
        std::memcpy(s.empty, quendel::empty, sizeof s.empty);
        s.status = quendel::status;
        s.record = *quendel::status;
        return s;
    }
    bool operator==(const Snapshot& o) const {
        return std::memcmp(pieces, o.pieces, sizeof pieces) == 0 &&
               std::memcmp(empty, o.empty, sizeof empty) == 0 && status == o.status &&
               std::memcmp(&record, &o.record, sizeof record) == 0;
    }
};

// Plays one move given as text and returns the side to move next, so calls can be chained through
// side.
int32_t play(const char* text, int32_t side) {
    return testing::play(side, {text});
}

struct CastleCase {
    const char* name;
    const char* fen;
    Move move;
    int32_t expected;
};

// The king may not start from, or cross, an attacked square: a bishop on g2 covers f1 and stops
// the king side. On the queen side b1 may be attacked, since only the rook passes it, but it must
// be empty.
TEST(DoMove, CastlingRules) {
    const CastleCase cases[] = {
        {"bishop attacks f1", "4k3/8/8/8/8/8/6b1/R3K2R w KQ - 0 1", 0x6184, 0},
        {"knight attacks b1 only", "4k3/8/8/8/8/n7/8/R3K2R w KQ - 0 1", 0x6084, 1},
        {"piece on b1", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", 0x6084, 0},
        {"king in check", "4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", 0x6184, 0},
        {"f1 occupied", "4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", 0x6184, 0},
        {"free king side", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 0x6184, 1},
        {"black queen side", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", 0x6ebc, 1},
    };
    for (const auto& c : cases) {
        const int32_t side = setup(c.fen);
        const Snapshot before = Snapshot::take();
        EXPECT_EQ(domove(c.move, side), c.expected) << c.name;
        if (c.expected == 0) {
            // A refused castling may not leave even its move in the record; here the whole record
            // is compared, without the exception made in the random test below.
            EXPECT_TRUE(Snapshot::take() == before) << c.name;
        }
    }
}

// Castling sets the half-move counter back to 0, here from 7, although it neither moves a pawn nor
// captures. The rights are used up on both wings at once.
TEST(DoMove, CastlingMovesTheRookAndResetsTheCounter) {
    const int32_t side = setup("4k3/8/8/8/8/8/8/R3K2R w KQ - 7 30");
    ASSERT_EQ(domove(0x6084, side), 1);
    EXPECT_TRUE(pieces[White][Rook] & bitmask000[sq("d1")]);
    EXPECT_FALSE(pieces[White][Rook] & bitmask000[sq("a1")]);
    EXPECT_EQ(status->fifty, 0);
    EXPECT_EQ(status->castle, 0);
}

// The double step to e4 sets the square only when an enemy pawn, here on d4, stands ready to take.
// Otherwise the same placement would get two different keys, and repetitions would be missed.
TEST(DoMove, EnPassantSquareOnlyWhereAPawnCanTake) {
    int32_t side = setup("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    play("e2e4", side);
    EXPECT_EQ(status->epsq, -1);
    side = setup("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    play("e2e4", side);
    EXPECT_EQ(status->epsq, sq("e3"));
    THistory scratch = *status;
    // It is Black's turn after the move, so the key is recomputed for Black; the match shows that
    // the incremental key includes the en passant square.
    compute_record(&scratch, Black);
    EXPECT_EQ(status->hash, scratch.hash);
}

// The captured pawn stands on d5, not on the target square d6, so d5 has to be emptied separately.
// The pawn key changes by three terms: the white pawn leaves e5 and arrives on d6, and the black
// one leaves d5.
TEST(DoMove, EnPassantCaptureRemovesThePawnBehind) {
    const int32_t side = setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const uint64_t pawnkey_before = status->pawnhash;
    play("e5d6", side);
    EXPECT_EQ(pieces[Black][Pawn], 0u);
    EXPECT_EQ(pieces[White][Pawn], bitmask000[sq("d6")]);
    EXPECT_FALSE(empty[0] & bitmask000[sq("d6")]);
    EXPECT_TRUE(empty[0] & bitmask000[sq("d5")]);
    EXPECT_EQ(status->pawnhash, pawnkey_before ^ zobrist[Black][Pawn][sq("d5")] ^
                                    zobrist[White][Pawn][sq("e5")] ^ zobrist[White][Pawn][sq("d6")]);
}

TEST(DoMove, PromotionWithCapture) {
    const int32_t side = setup("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const int32_t mg_before = status->mgscore[White];
    play("b7a8n", side);
    EXPECT_EQ(pieces[White][Pawn], 0u);
    EXPECT_EQ(pieces[White][Knight], bitmask000[sq("a8")]);
    EXPECT_EQ(pieces[Black][Rook], 0u);
    // White's middle-game score holds material and square values together. The pawn takes away its
    // 80 and its value on b7, and the knight brings its own for a8. The captured rook does not
    // show in White's score.
    EXPECT_EQ(status->mgscore[White], mg_before + pcval[Knight] - 80 + pst[White][Knight][sq("a8")].mg -
                                          pst[White][Pawn][sq("b7")].mg);
}

// Rights go with the squares that a move touches. The bishop's capture on a8 ends Black's queen
// side though Black's king and other rook never moved, and h1h8 ends a right of each side in one
// move. A quiet knight move raises the counter from 5 to 6, while a capture clears it.
TEST(DoMove, RightsAndCounters) {
    int32_t side = setup("r3k2r/8/8/8/8/8/8/R3K2B w Qkq - 5 20");
    play("h1a8", side); // the bishop takes the rook on a8
    EXPECT_EQ(status->castle, CastleWhiteQueen | CastleBlackKing);
    EXPECT_EQ(status->fifty, 0);
    side = setup("r3k2r/8/8/8/8/8/8/R3K1NB w Qkq - 5 20");
    side = play("g1f3", side);
    EXPECT_EQ(status->fifty, 6);
    side = setup("r3k2r/8/8/8/8/8/8/4K1NB w kq - 5 20");
    play("h1a8", side);
    EXPECT_EQ(status->castle, CastleBlackKing);
    setup("4k2r/8/8/8/8/8/8/4K2R w Kk - 0 1");
    play("h1h8", White); // rook takes rook: both king-side rights go
    EXPECT_EQ(status->castle, 0);
}

// The key depends on the position and not on the way to it: after four knight moves the placement,
// rights and side to move are those of the start. The counter still goes up to 4.
TEST(DoMove, KnightsOutAndBackRestoreTheKey) {
    int32_t side = setup(StartFen);
    const uint64_t start = status->hash;
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"})
        side = play(m, side);
    EXPECT_EQ(status->hash, start);
    EXPECT_EQ(status->fifty, 4);
}

// The set-up position takes index 0 and each move one more, so MaxHistory - 1 moves fit and the
// next is refused with the index unchanged. The limit of the loop lies 8 beyond that, so a missing
// refusal fails the test instead of looping for ever.
TEST(DoMove, RefusesWhenTheHistoryIsFull) {
    int32_t side = setup(StartFen);
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    int32_t played = 0;
    for (; played < MaxHistory + 8; ++played) {
        const Move wanted = testing::find_move(shuffle[played % 4], side);
        if (!domove(wanted, side))
            break;
        side ^= 1;
    }
    EXPECT_EQ(played, MaxHistory - 1);
    EXPECT_EQ(history_index(), MaxHistory - 1);
}

TEST(DoMove, IncrementalStateMatchesScratchAndUndoRestores) {
    testing::for_random_positions(40, 100, [](int32_t side) {
        // The copy carries over the fields that cannot be read off the board, such as the castling
        // rights. compute_record then works out keys and scores afresh for comparison with those
        // kept up move by move.
        THistory scratch = *status;
        compute_record(&scratch, side);
        ASSERT_EQ(status->hash, scratch.hash);
        ASSERT_EQ(status->pawnhash, scratch.pawnhash);
        ASSERT_EQ(status->mgscore[0], scratch.mgscore[0]);
        ASSERT_EQ(status->mgscore[1], scratch.mgscore[1]);
        ASSERT_EQ(status->egscore[0], scratch.egscore[0]);
        ASSERT_EQ(status->egscore[1], scratch.egscore[1]);

        const Snapshot before = Snapshot::take();
        const int32_t n = genmoves(side, 2);
        for (int32_t i = 0; i < n; ++i) {
            // domove returns 0 for generated moves that turn out illegal. Those are not undone,
            // and the board must be just as intact after them as after a move made and taken back.
            if (domove(M[2][i].move, side))
                undomove(side);
            Snapshot after = Snapshot::take();
            after.record.move = before.record.move; // the record keeps the move tried last
            ASSERT_TRUE(after == before) << "after move " << i;
        }
    });
}

} // namespace
} // namespace quendel
