// Attack tests, sliders behind a piece, pins and the static exchange of captures.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "quendel/attacks.h"
#include "quendel/position.h"

namespace quendel {
namespace {

using testing::bit;
using testing::setup;
using testing::sq;

// isatt takes the target as a one-bit board and answers 0 or 1, not a count: d8 has two attackers
// and still gives 1. It gets no position argument, so setup has to come first.
TEST(Attacks, DoNotDependOnWhatStandsOnTheTarget) {
    // A black rook on a8 sweeps the a-file; a5 holds White, a6 Black, a4 is empty.
    setup("r3k3/8/p7/P7/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(isatt(Black, bit("a7")), 1);
    EXPECT_EQ(isatt(Black, bit("a6")), 1); // own piece
    EXPECT_EQ(isatt(Black, bit("a5")), 0); // behind the black pawn
    EXPECT_EQ(isatt(White, bit("b6")), 1); // the white pawn's capture square, empty
    EXPECT_EQ(isatt(White, bit("a6")), 0); // straight ahead of the pawn
    EXPECT_EQ(isatt(Black, bit("d8")), 1); // both rook and king
    EXPECT_EQ(isatt(White, bit("f2")), 1); // king
    EXPECT_EQ(isatt(White, bit("e3")), 0);
    // The attackers come back as a set of squares. The two pawn checks fix the capture direction
    // of each colour: a5 reaches b6 for White, a6 reaches b5 for Black.
    EXPECT_EQ(attackbit(sq("d8")), bit("a8") | bit("e8"));
    EXPECT_EQ(attackbit2(sq("b6"), White), bit("a5"));
    EXPECT_EQ(attackbit2(sq("b5"), Black), bit("a6"));
}

TEST(Attacks, SlidersBehindAPiece) {
    setup("r3k3/8/8/8/N7/8/8/4K3 w - - 0 1");
    EXPECT_EQ(behindfigure(sq("a4"), 8), bit("a8"));
    EXPECT_EQ(behindfigure2(sq("a4"), 8, White), 0u);
    EXPECT_EQ(behindfigure2(sq("a4"), 8, Black), bit("a8"));
    EXPECT_EQ(behindfigure(sq("a4"), 9), 0u); // a bishop's line from a4 meets no slider
    EXPECT_EQ(behindfigure(sq("a4"), 3), 0u); // not a line step
}

// One question to is_bound: whether square a is pinned against square b for the given side. The
// name just labels a failure.
struct PinCase {
    const char* name;
    const char* fen;
    const char* a;
    const char* b;
    int32_t side;
    int32_t expected;
};

TEST(Attacks, PinsAgainstASquare) {
    // The third and fourth positions differ only in the piece on a5, behind the c3 knight on the
    // diagonal to e1: a bishop there pins, a rook does not. In the fifth the e8 rook is on the
    // right file, but the e2 knight already shields the king.
    const PinCase cases[] = {
        {"rook pins bishop on the file", "4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "e2", "e1", White, 1},
        {"slider of the wrong type", "6k1/8/8/8/b7/8/8/4B2K w - - 0 1", "b4", "e1", White, 0},
        {"bishop pins knight on the diagonal", "6k1/8/8/b7/8/2N5/8/4K3 w - - 0 1", "c3", "e1", White, 1},
        {"rook on a diagonal does not pin", "6k1/8/8/r7/8/2N5/8/4K3 w - - 0 1", "c3", "e1", White, 0},
        {"piece between pinned piece and king", "4r1k1/8/8/8/8/4B3/4N3/4K3 w - - 0 1", "e3", "e1", White, 0},
        {"no common line", "4r1k1/8/8/8/8/8/3B4/4K3 w - - 0 1", "d2", "a5", White, 0},
        {"own slider behind does not pin", "4R3/8/7k/8/8/8/4B3/4K3 w - - 0 1", "e2", "e1", White, 0},
    };
    for (const auto& c : cases) {
        setup(c.fen);
        EXPECT_EQ(is_bound(sq(c.a), sq(c.b), c.side), c.expected) << c.name;
    }
}

struct SwapCase {
    const char* name;
    const char* fen;
    Move move;
    int32_t expected;
};

// The move itself carries the captured piece, so en passant scores a pawn although d6 is empty.
TEST(StaticExchange, ValuesOfCaptureSequences) {
    using testing::sq;
    // The results fit pawn 80, knight 310, bishop 325, rook 500 and queen 975. On d5 White wins
    // 310, loses 500 and regains 80, which makes -110. A side may stop when going on would cost
    // more: on d8, 325 - 500 = -175 stands, because the c7 pawn would be lost as a queen for a 310
    // knight. Counted as 80 it would recapture, and the result would be 55.
    const SwapCase cases[] = {
        {"quiet move to an unattacked square", "4k3/8/8/8/8/8/8/4K2R w - - 0 1",
         make_move(sq("h1"), sq("h5"), Rook), 0},
        {"undefended pawn", "4k3/8/8/7p/8/8/8/4K2R w - - 0 1", make_move(sq("h1"), sq("h5"), Rook, Pawn), 80},
        {"queen takes a pawn defended by a pawn", "4k3/8/6p1/7p/8/8/8/4K2Q w - - 0 1",
         make_move(sq("h1"), sq("h5"), Queen, Pawn), -895},
        {"second rook joins through the x-ray", "4k3/8/2p5/3n4/8/8/3R4/3RK3 w - - 0 1",
         make_move(sq("d2"), sq("d5"), Rook, Knight), -110},
        {"pinned defender leaving its line is ignored", "8/8/k2p3R/4n3/8/8/8/4R2K w - - 0 1",
         make_move(sq("e1"), sq("e5"), Rook, Knight), 310},
        {"pinned defender along its line recaptures", "k7/1b6/8/3B4/8/8/8/2Q4K w - - 0 1",
         make_move(sq("c1"), sq("c6"), Queen), -650},
        {"pawn recapturing onto the last rank counts as a queen", "r2b2k1/2P5/4n3/8/8/8/8/3R3K w - - 0 1",
         make_move(sq("d1"), sq("d8"), Rook, Bishop), -175},
        {"promotion puts the new queen at risk", "r6k/4P3/8/8/8/8/8/4K3 w - - 0 1",
         make_move(sq("e7"), sq("e8"), Pawn, 0, Queen), -895},
        {"a king recapture counts with value 0", "6k1/5p2/8/8/8/8/5R2/5R1K w - - 0 1",
         make_move(sq("f2"), sq("f7"), Rook, Pawn), -420},
        {"en passant wins a pawn", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
         make_move(sq("e5"), sq("d6"), Pawn, Pawn), 80},
    };
    for (const auto& c : cases) {
        setup(c.fen);
        EXPECT_EQ(swap(c.move, White), c.expected) << c.name;
    }
}

} // namespace
} // namespace quendel
