// Draw recognisers: the square list and its normalisation, the king-and-pawn, queen and
// rook rules on normalised squares, and every recogniser as the material step applies it.
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"
#include "quendel/eval_endgame.h"
#include "quendel/eval_material.h"

namespace quendel {
namespace {

using testing::setup;
using testing::sq;

// Sets up the position and returns the list as a vector, so that a whole list can be compared at
// once, its length included. The mask goes back through the pointer.
std::vector<int32_t> list_of(const char* fen, int32_t pawn_side, int32_t* mask) {
    setup(fen);
    int32_t list[DrawListSize];
    *mask = draw_init_list(list, pawn_side);
    std::vector<int32_t> squares;
    // A zero ends the list, but the first two entries are copied whatever their value, so a square
    // numbered 0 in one of those places is not taken for the end.
    for (const int32_t* s = list; *s != 0 || squares.size() < 2; ++s)
        squares.push_back(*s);
    return squares;
}

// The pawn side's pieces come first, beginning with its king, and the other side's follow. The
// expected squares are those after mirroring. In the first position the king goes from e1 to d1,
// the queen from h1 to a1 and the pawn from f2 to c2. In the second, Black's king goes from e8 to
// e1 and the pawn from b7 to b2, so that it moves up the board as a white pawn does.
TEST(DrawInitList, OrdersByKindAndNormalises) {
    int32_t mask = 0;
    // White's lowest pawn on the f-file: every square is mirrored by file.
    EXPECT_EQ(list_of("4k3/8/8/8/8/2n5/5P2/R3K2Q w - - 0 1", White, &mask),
              (std::vector<int32_t>{sq("d1"), sq("a1"), sq("h1"), sq("c2"), sq("d8"), sq("f3")}));
    EXPECT_EQ(mask, 7);
    // Black's pawn on the b-file: mirrored by rank only; knights before pawns.
    EXPECT_EQ(list_of("4k3/1p6/8/8/6n1/8/8/4K2B w - - 0 1", Black, &mask),
              (std::vector<int32_t>{sq("e1"), sq("g5"), sq("b2"), sq("e8"), sq("h8")}));
    EXPECT_EQ(mask, 56);
}

// The squares are given as already normalised, with the pawn moving up the board. A turn of 0
// means that the pawn's side is to move and 1 the defender, whatever the colours; a draw of 1
// means a recognised draw.
struct KpkCase {
    const char* name;
    const char *pawn, *own_king, *defending_king;
    int32_t turn, draw;
};

// The second and third cases mark the edge of one rule: with the pawn on a2 counted as on a3, a
// defender on c4 stands above it and draws, while one on c3 does not. The last two differ only in
// the turn: with kings on c4 and c6 beside a d4 pawn, the side that has to move loses the
// opposition.
TEST(KpkDraw, RookPawnRules) {
    const KpkCase cases[] = {
        {"defender next to the corner", "a4", "c3", "b8", 0, 1},
        {"defender on the c-file above the pawn", "a2", "a1", "c4", 0, 1},
        {"a pawn on its second rank counts as on its third", "a2", "a1", "c3", 0, 0},
        {"not for a b-pawn", "b2", "b1", "d4", 0, 0},
        {"kings in opposition beside the pawn, pawn side to move", "d4", "c4", "c6", 0, 1},
        {"the same with the defender to move", "d4", "c4", "c6", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kpk_draw(sq(c.pawn), sq(c.own_king), sq(c.defending_king), c.turn), c.draw);
    }
}

// As in the king-and-pawn cases, turn 0 is the side with the pawn; 1 is the side with the queen or
// rook.
struct ListCase {
    const char* name;
    const char* squares[4];
    int32_t turn, draw;
};

// Runs a recogniser that reads [pawn king, pawn, other king, piece] over a table of cases.
template <size_t N>
void expect_list_cases(const ListCase (&cases)[N], int32_t (*recogniser)(const int32_t*, int32_t)) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t list[4] = {sq(c.squares[0]), sq(c.squares[1]), sq(c.squares[2]), sq(c.squares[3])};
        EXPECT_EQ(recogniser(list, c.turn), c.draw);
    }
}

// Several cases come in pairs that change one thing. With king b7 and pawn a7 only the turn
// differs, and with king a8 only the queen's file, where b1 draws and c1 does not. With king b7
// and pawn c7, a queen on a7 prevents the draw and one on h3 does not.
TEST(DrawKpkq, LimitsByPlacement) {
    const ListCase cases[] = {
        {"a7, king b7, pawn side to move", {"b7", "a7", "e4", "h2"}, 0, 1},
        {"a7, king b7, queen side to move", {"b7", "a7", "e4", "h2"}, 1, 0},
        {"a7, king a8, queen off the b-file", {"a8", "a7", "h1", "c1"}, 1, 0},
        {"a7, king a8, queen on the b-file", {"a8", "a7", "h1", "b1"}, 1, 1},
        {"c7, king c8", {"c8", "c7", "h1", "a1"}, 0, 1},
        {"c7, king b7, queen behind it", {"b7", "c7", "f5", "a7"}, 0, 0},
        {"c7, king b7, queen elsewhere", {"b7", "c7", "f5", "h3"}, 0, 1},
        {"b-pawn is never drawn", {"c8", "b7", "h1", "a1"}, 0, 0},
        {"king away from the pawn", {"e5", "a7", "h1", "b1"}, 0, 0},
    };
    expect_list_cases(cases, draw_kpkq);
}

// The distance is counted in files between the king and its pawn. One file (c4 and b4) draws only
// with the pawn side to move. At two files (d5 and b5) the rook's side to move still draws if the
// rook stands on the file between, as on c1. Three files (e4 and b4) is too far, and a king on the
// pawn's own file does not count.
TEST(DrawKpkr, KingDistancesAndTheRook) {
    const ListCase cases[] = {
        {"king beside, pawn side to move", {"c4", "b4", "h1", "a1"}, 0, 1},
        {"king beside, rook side to move", {"c4", "b4", "h1", "a1"}, 1, 0},
        {"king two files away, rook not between", {"d5", "b5", "h1", "a1"}, 1, 0},
        {"king two files away, rook between", {"d5", "b5", "h1", "c1"}, 1, 1},
        {"king two files away, pawn side to move", {"d5", "b5", "h1", "a1"}, 0, 1},
        {"king too far", {"e4", "b4", "h1", "a1"}, 0, 0},
        {"king in front of a rook pawn", {"a6", "a5", "h1", "b1"}, 0, 0},
    };
    expect_list_cases(cases, draw_kpkr);
}

// The multipliers are in sixteenths of a side's advantage: 16 keeps all of it, 1 a sixteenth and 0
// nothing.
struct RecogniserCase {
    const char* name;
    const char* fen;
    int32_t cls, mul_white, mul_black;
};

// These positions go through the full path, from material class to normalised list to recogniser,
// so the cases with black pawns also check that the result returns to the right colour: the black
// pawn on e5 gives 2 and 16 where a white one gives 16 and 2. Neighbouring cases show what
// decides. A bishop on h1 covers b7 on the way of a b4 pawn and gives 1 and 1; a king on e4 cuts
// that diagonal and the result is 8 and 0.
TEST(DrawRecognisers, SetTheMultipliers) {
    const RecogniserCase cases[] = {
        {"pawn e4, kings e6 and e8", "4k3/8/4K3/8/4P3/8/8/8 w - - 0 1", KPK, 16, 2},
        {"pawn e4, kings e5 and e7", "8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", KPK, 0, 0},
        {"defender two squares in front", "4k3/8/4P3/8/8/8/8/K7 b - - 0 1", KPK, 0, 0},
        {"a7 against a8", "k7/P7/8/8/8/8/8/4K3 w - - 0 1", KPK, 0, 0},
        {"b7 against b8, defender to move", "1k6/1P6/8/8/8/8/8/4K3 b - - 0 1", KPK, 0, 0},
        {"b7 against b8, attacker to move", "1k6/1P6/8/8/8/8/8/4K3 w - - 0 1", KPK, 16, 2},
        {"b7 against b8, king a6", "1k6/1P6/K7/8/8/8/8/8 w - - 0 1", KPK, 0, 0},
        {"black pawn in opposition, pawn side to move", "8/8/8/4p3/4k3/8/4K3/8 b - - 0 1", KKP, 0, 0},
        {"black pawn in opposition, other side to move", "8/8/8/4p3/4k3/8/4K3/8 w - - 0 1", KKP, 2, 16},
        {"wrong bishop, h-pawn", "6k1/8/7P/8/8/8/8/3BK3 w - - 0 1", KBPK, 0, 0},
        {"pawn against queen, far king", "7q/PK6/8/8/8/8/8/7k w - - 0 1", KPKQ, 1, 1},
        {"pawn against queen, near king", "7q/PK6/8/2k5/8/8/8/8 w - - 0 1", KPKQ, 16, 16},
        {"black h2 pawn, king g3", "8/8/8/8/8/6k1/7p/Q3K3 b - - 0 1", KQKP, 16, 16},
        {"bishop attacks the path", "4k3/8/8/8/1P6/8/8/4K2b w - - 0 1", KPKB, 1, 1},
        {"bishop's diagonal blocked", "4k3/8/8/8/1P2K3/8/8/7b w - - 0 1", KPKB, 8, 0},
        {"bishop attacks a black pawn's path", "4k3/7B/8/1p6/8/8/8/4K3 w - - 0 1", KBKP, 1, 1},
        {"bishop off a black pawn's path", "3Bk3/8/8/1p6/8/8/8/4K3 w - - 0 1", KBKP, 0, 8},
        {"knight attacks the path", "4k3/8/n7/8/1P6/8/8/4K3 w - - 0 1", KPKN, 1, 1},
        {"knight off the path", "4k3/8/7n/8/1P6/8/8/4K3 w - - 0 1", KPKN, 8, 0},
        {"knight and a7 pawn, king in the corner", "k7/P7/8/8/8/8/8/1N2K3 w - - 0 1", KNPK, 1, 1},
        {"knight and h2 pawn, king in the corner", "4k3/8/8/8/8/8/7p/4n2K w - - 0 1", KKNP, 1, 1},
        {"knight and a7 pawn, king away", "4k3/P7/8/8/8/8/8/1N2K3 w - - 0 1", KNPK, 16, 2},
        {"rook ending, defender on the queening square", "4k3/8/8/8/4P3/8/5K2/r6R w - - 0 1", KRPKR, 1, 1},
        {"rook ending, defender in front", "8/8/4k3/8/4P3/8/5K2/r6R w - - 0 1", KRPKR, 1, 1},
        {"rook ending, defender cut off", "1k6/8/8/8/4P3/8/5K2/r6R w - - 0 1", KRPKR, 16, 2},
        {"rook ending, black pawn, defender on the queening square", "7R/8/8/3p4/8/8/r4k2/3K4 w - - 0 1",
         KRKRP, 1, 1},
        {"opposite bishops on a black pawn's path", "4k3/7b/8/3p4/8/4B3/8/K7 w - - 0 1", KBKBP, 1, 1},
        {"opposite bishops on the path", "2b2k2/8/8/8/4P3/8/8/2B1K3 w - - 0 1", KBPKB, 1, 1},
        {"opposite bishops off the path", "3k4/7b/8/8/4P3/8/8/2B1K3 w - - 0 1", KBPKB, 4, 0},
        {"bishops of one colour", "3k1b2/8/8/8/4P3/8/8/2B1K3 w - - 0 1", KBPKB, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t side = setup(c.fen);
        // Both multipliers start at the full 16, so an expected 16 means that no reduction
        // remains. The other arguments are needed for the call but not checked here.
        int32_t mul[2] = {16, 16}, mg[2] = {0, 0}, eg[2] = {0, 0}, phase = 0;
        EXPECT_EQ(material_comp_info(mul, mg, eg, &phase, side), c.cls);
        EXPECT_EQ(mul[White], c.mul_white);
        EXPECT_EQ(mul[Black], c.mul_black);
    }
}

} // namespace
} // namespace quendel
