// Game-end claims and the repetition test.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "quendel/gameend.h"
#include "quendel/makemove.h"
#include "quendel/movegen.h"
#include "quendel/position.h"

namespace quendel {
namespace {

using testing::setup;
using testing::sq;

struct ClaimCase {
    const char* name;
    const char* fen;
    const char* claim; // empty when the game goes on
};

// The order of the checks shows in the row with a counter of 100 and a mate on the board: the mate
// is claimed, not the draw. The material draw is narrow: bishops on c8 and f1 share a colour and
// are claimed, those on d8 and f1 are not, nor are two knights against a bare king.
TEST(IsGameOver, ClaimsTheResult) {
    const ClaimCase cases[] = {
        {"black mated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",
         "info string 1-0 {QuendelVarlo claims Black is mated}\n"},
        {"white mated", "6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1",
         "info string 0-1 {QuendelVarlo claims White is mated}\n"},
        {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
         "info string 1/2-1/2 {QuendelVarlo claims stalemate}\n"},
        {"mate beats the fifty-move rule", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80",
         "info string 1-0 {QuendelVarlo claims Black is mated}\n"},
        {"fifty moves", "4k3/8/8/8/8/8/4P3/R3K3 w - - 100 80",
         "info string 1/2-1/2 {QuendelVarlo claims Draw by fifty move rule}\n"},
        {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
         "info string 1/2-1/2 {QuendelVarlo claims Draw by insufficient mating material}\n"},
        {"king and knight", "4k3/8/8/8/8/8/8/4KN2 w - - 0 1",
         "info string 1/2-1/2 {QuendelVarlo claims Draw by insufficient mating material}\n"},
        {"bishops on one colour", "2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1",
         "info string 1/2-1/2 {QuendelVarlo claims Draw by insufficient mating material}\n"},
        {"bishops of opposite colours can mate", "3bk3/8/8/8/8/8/8/4KB2 w - - 0 1", ""},
        {"bishop against knight can mate", "4kn2/8/8/8/8/8/8/4KB2 w - - 0 1", ""},
        {"two knights", "4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", ""},
        {"a single pawn", "4k3/8/8/8/8/8/7P/4K3 w - - 0 1", ""},
    };
    for (const auto& c : cases) {
        const int32_t side = setup(c.fen);
        testing::OutputCapture out;
        // The return value and the output go together: 1 with exactly one claim line, or 0 with
        // nothing printed.
        EXPECT_EQ(isgameover(side), c.claim[0] ? 1 : 0) << c.name;
        EXPECT_EQ(out.text(), c.claim) << c.name;
    }
}

using testing::play;

// reps(n) asks whether the position has occurred at least n times before. Four half-moves bring
// the first position back, giving one earlier occurrence; eight give two, and the third occurrence
// is claimed. No castling rights are set, so the king's steps to d8 and back do not change the
// position.
TEST(Repetitions, ThirdOccurrenceWithinTheWindow) {
    int32_t side = setup("4k3/8/8/8/8/8/4P3/R3K1N1 w - - 0 1");
    side = play(side, {"g1f3", "e8d8", "f3g1", "d8e8"});
    EXPECT_EQ(reps(1), 1);
    EXPECT_EQ(reps(2), 0);
    {
        // The capture lives in its own block, so it has ended before the moves below are played
        // and the second one starts empty.
        testing::OutputCapture out;
        EXPECT_EQ(isgameover(side), 0);
    }
    side = play(side, {"g1f3", "e8d8", "f3g1", "d8e8"});
    EXPECT_EQ(reps(2), 1);
    testing::OutputCapture out;
    EXPECT_EQ(isgameover(side), 1);
    EXPECT_EQ(out.text(), "info string 1/2-1/2 {QuendelVarlo claims Draw by three-fold repetition}\n");
}

// With the counter at 100 the answer is yes even for five repetitions, though no earlier position
// exists at all.
TEST(Repetitions, FiftyMovesCountAsRepetition) {
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 100 80");
    EXPECT_EQ(reps(5), 1);
    // A counter from the set-up reaching beyond the recorded history reads nothing before it.
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 60 80");
    EXPECT_EQ(reps(1), 0);
}

} // namespace
} // namespace quendel
