// The precomputed tables against their definitions: bit scans, sliding attacks against a
// plain ray walk, leaper and pawn tables, masks, line tables, keys and square values.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <set>

#include "engine_fixture.h"
#include "quendel/bits.h"
#include "quendel/position.h"
#include "quendel/pst.h"
#include "quendel/tables.h"

namespace quendel {
namespace {

using testing::sq;

// A square named twice changes nothing and an empty list gives 0. The bit number is the square
// number, with a1 as 0 and h8 as 63.
Bitboard squareSet(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* name : names)
        b |= Bitboard{1} << sq(name);
    return b;
}

// An empty board also answers 63, the same as a board holding h8 alone, so a caller has to test
// for zero before using the result.
TEST(BitFunctions, FastLsbFindsTheLowestSquare) {
    for (int32_t s = 0; s < 64; ++s)
        EXPECT_EQ(fastlsb(Bitboard{1} << s), s) << s;
    std::mt19937_64 random(7);
    for (int i = 0; i < 1000; ++i) {
        // The AND of two random words leaves about 16 of 64 bits set. Zero is skipped because
        // countr_zero answers 64 there and fastlsb 63.
        const Bitboard b = random() & random();
        if (b) {
            EXPECT_EQ(fastlsb(b), std::countr_zero(b));
        }
    }
    EXPECT_EQ(fastlsb(0), 63);
    EXPECT_EQ((std::array<int32_t, 4>{foldedTable[0], foldedTable[1], foldedTable[2], foldedTable[3]}),
              (std::array<int32_t, 4>{63, 30, 3, 32}));
    EXPECT_EQ((std::array<int32_t, 4>{foldedTable[60], foldedTable[61], foldedTable[62], foldedTable[63]}),
              (std::array<int32_t, 4>{17, 37, 36, 26}));
}

TEST(BitFunctions, CountsAndPowers) {
    EXPECT_EQ(bitcnt(0), 0);
    EXPECT_EQ(bitcnt(~Bitboard{0}), 64);
    EXPECT_EQ(bitcnt(0x8000000000000001ull), 2);
    EXPECT_EQ(pow2(3), 8u);
    // Counts 3 and 35 agree modulo 32, and both must give 8.
    EXPECT_EQ(pow2(35), 8u);
}

// Attacks of a slider found by walking each ray square by square.
Bitboard walk_rays(int32_t from, Bitboard occupied, std::initializer_list<std::pair<int, int>> rays) {
    Bitboard attacks = 0;
    for (auto [df, dr] : rays) {
        // Each ray begins one step away, so the start square stays out of the result. File and
        // rank are bounded separately, so a ray leaving the h-file ends there and does not
        // reappear on the a-file.
        for (int32_t f = file_of(from) + df, r = rank_of(from) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += df, r += dr) {
            // Added before the occupancy test, so the first blocker, of either colour, belongs to
            // the attacks and the squares behind it do not.
            attacks |= Bitboard{1} << square_at(f, r);
            if (occupied >> square_at(f, r) & 1)
                break;
        }
    }
    return attacks;
}

TEST(SlidingAttacks, MatchARayWalkForRandomOccupancies) {
    std::mt19937_64 random(11);
    for (int trial = 0; trial < 300; ++trial) {
        // The three kinds of trial have about 32, 16 and 8 occupied squares, which gives both
        // short and long rays.
        Bitboard occupied = random();
        if (trial % 3 == 1)
            occupied &= random();
        if (trial % 3 == 2)
            occupied &= random() & random();
        // A set bit means an empty square. The boards start full, and toggle_empty is called once
        // for each occupied square.
        Bitboard emp[4] = {~Bitboard{0}, ~Bitboard{0}, ~Bitboard{0}, ~Bitboard{0}};
        for (int32_t s = 0; s < 64; ++s)
            if (occupied >> s & 1)
                toggle_empty(emp, s);
        for (int32_t s = 0; s < 64; ++s) {
            ASSERT_EQ(rook_attacks(emp, s), walk_rays(s, occupied, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}))
                << "rook on " << s << " trial " << trial;
            ASSERT_EQ(bishop_attacks(emp, s), walk_rays(s, occupied, {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}))
                << "bishop on " << s << " trial " << trial;
        }
    }
}

TEST(SlidingAttacks, EdgeCasesOfTheRotatedIndex) {
    // The diagonal through h1 and the antidiagonal through a1 consist of that one square. Their
    // rows are zero at all 64 indices, so the attacks are empty whatever index is computed.
    EXPECT_EQ(shiftmask045[sq("h1")], 64);
    EXPECT_EQ(shiftmask135[sq("a1")], 64);
    for (int32_t i = 0; i < 64; ++i) {
        EXPECT_EQ(slidemoves045[sq("h1")][i], 0u);
        EXPECT_EQ(slidemoves135[sq("a1")][i], 0u);
    }
    // Index bit j stands for file j + 1 on the rank: b4 is bit 0, f4 bit 4.
    EXPECT_EQ(slidemoves000[sq("d4")][1 | 1 << 4], squareSet({"b4", "c4", "e4", "f4"}));
    // A set index bit is a blocker, so index 0 lets the slider on a4 run through to h4. Six bits
    // are enough for eight files: a blocker on file a or h ends no ray earlier than the edge does.
    EXPECT_EQ(slidemoves000[sq("a4")][0], squareSet({"b4", "c4", "d4", "e4", "f4", "g4", "h4"}));
    EXPECT_EQ(getbitmask(4, 0), 0u);
    EXPECT_EQ(getshiftmask(-1, 0), 0);
}

struct LeaperCase {
    const char* name;
    Bitboard table;
    Bitboard expected;
};

// Several rows sit on edges where plain square arithmetic would wrap: h4 is 31, and a capture by
// +9 would give 40, which is a6, so g5 alone is expected. The double-step table also has a target
// for e5, so it does not tell whether the pawn still stands on its start rank.
TEST(LeaperAndPawnTables, HoldTheTargetsWithoutWrapping) {
    const LeaperCase cases[] = {
        {"knight a1", knightmoves[sq("a1")], squareSet({"b3", "c2"})},
        {"knight h5", knightmoves[sq("h5")], squareSet({"g7", "f6", "f4", "g3"})},
        {"king h8", kingmoves[sq("h8")], squareSet({"g8", "g7", "h7"})},
        {"white pawn step e2", pawnmoves[sq("e2")][White], squareSet({"e3"})},
        {"black pawn step a1", pawnmoves[sq("a1")][Black], 0},
        {"white double step e5", pawnmoves2[sq("e5")][White], squareSet({"e7"})},
        {"black double step e7", pawnmoves2[sq("e7")][Black], squareSet({"e5"})},
        {"white captures a2", pawncaps[sq("a2")][White], squareSet({"b3"})},
        {"white captures h4", pawncaps[sq("h4")][White], squareSet({"g5"})},
        {"black captures h7", pawncaps[sq("h7")][Black], squareSet({"g6"})},
        {"black captures d5", pawncaps[sq("d5")][Black], squareSet({"c4", "e4"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.table, c.expected) << c.name;
}

TEST(Masks, MatchTheirDefinitions) {
    // Read as an AND mask on four rights bits: 12 on e1 clears bits 1 and 2, 7 on a8 clears 8, and
    // 11 on h8 clears 4. With 15, d4 keeps all four.
    EXPECT_EQ(castlemask[sq("e1")], 12);
    EXPECT_EQ(castlemask[sq("a8")], 7);
    EXPECT_EQ(castlemask[sq("h8")], 11);
    EXPECT_EQ(castlemask[sq("d4")], 15);
    EXPECT_EQ(rankmask[sq("c3")], 0xFFull << 16);
    EXPECT_EQ(filemask[sq("b7")], 0x0202020202020202ull);
    // The mask spans the pawn's file and its neighbours on the ranks ahead. From a6 that leaves
    // two files, as nothing wraps round to h.
    EXPECT_EQ(passedpawnmask[White][sq("a6")], squareSet({"a7", "b7", "a8", "b8"}));
    EXPECT_EQ(passedpawnmask[Black][sq("e3")], squareSet({"d2", "e2", "f2", "d1", "e1", "f1"}));
    EXPECT_EQ(promotemask[White], 0xFFull << 48);
    EXPECT_EQ(promotemask[Black], 0xFFull << 8);
}

// A direction is the square difference of one step along a shared line, and 0 if there is no such
// line or both squares are equal. runto gives 63 - 9 = 54, or g7, for a1 to h8; its -1 covers both
// adjacent squares and squares without a shared line.
TEST(LineTables, GiveStepsRaysAndTheSquareBefore) {
    EXPECT_EQ(direction[sq("a1")][sq("h8")], 9);
    EXPECT_EQ(direction[sq("h8")][sq("a1")], -9);
    EXPECT_EQ(direction[sq("a8")][sq("h1")], -7);
    EXPECT_EQ(direction[sq("e4")][sq("e8")], 8);
    EXPECT_EQ(direction[sq("e4")][sq("a4")], -1);
    EXPECT_EQ(direction[sq("a1")][sq("b3")], 0);
    EXPECT_EQ(direction[sq("e4")][sq("e4")], 0);
    EXPECT_EQ(direction[sq("h1")][sq("a2")], 0); // -7 would wrap around the edge
    EXPECT_EQ(runto[sq("a1")][sq("h8")], sq("g7"));
    EXPECT_EQ(runto[sq("a1")][sq("b2")], -1);
    EXPECT_EQ(runto[sq("a1")][sq("b3")], -1);
    EXPECT_EQ(dirA[getdir_index(8)][sq("e4")], squareSet({"e5", "e6", "e7", "e8"}));
    EXPECT_EQ(dirA[getdir_index(-9)][sq("c3")], squareSet({"b2", "a1"}));
    EXPECT_EQ(dirA[getdir_index(1)][sq("h3")], 0u);
    for (int32_t step : {-9, -1, 7, 8, 9, 1, -7, -8})
        EXPECT_EQ(kingd[getdir_index(step)], step);
    EXPECT_EQ(getdir_index(2), 0);
    EXPECT_EQ(getdir_index(0), 0);
}

TEST(ZobristKeys, HaveZeroHighWordsAndAreDistinct) {
    // zobcolor is in the set from the start, hence count begins at 1. The set drops duplicates, so
    // its size matches count only when no two keys are equal.
    std::set<uint64_t> keys{zobcolor};
    size_t count = 1;
    auto add = [&](uint64_t key) {
        EXPECT_EQ(key >> 32, 0u);
        keys.insert(key);
        ++count;
    };
    for (uint64_t key : zobcastle)
        add(key);
    for (uint64_t key : zobepsq)
        add(key);
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t kind = 0; kind < 7; ++kind)
            for (int32_t s = 0; s < 64; ++s)
                add(zobrist[side][kind][s]);
    EXPECT_EQ(keys.size(), count);
    EXPECT_NE(zobcastle[0], 0u);
    EXPECT_EQ(zobrist[White][7][0], 0u);
}

struct PstRow {
    const char* name;
    int32_t kind;
    int32_t rank;
    bool endgame;
    std::array<int32_t, 8> values;
};

TEST(PieceSquareTables, WhiteRowsAndTheirMirror) {
    const PstRow rows[] = {
        {"pawn mg rank 4", Pawn, Rank4, false, {-15, -5, 0, 30, 30, 0, -5, -15}},
        {"pawn mg rank 2", Pawn, Rank2, false, {-15, -5, 0, -15, -15, 0, -5, -15}},
        {"knight mg rank 1", Knight, Rank1, false, {-50, -40, -30, -25, -25, -30, -40, -50}},
        {"knight mg rank 6", Knight, Rank6, false, {-5, 5, 15, 20, 20, 15, 5, -5}},
        {"bishop mg rank 1", Bishop, Rank1, false, {-18, -18, -16, -14, -14, -16, -18, -18}},
        {"king mg rank 1", King, Rank1, false, {40, 50, 30, 10, 10, 30, 50, 40}},
        {"king eg rank 4", King, Rank4, true, {-24, 0, 12, 24, 24, 12, 0, -24}},
    };
    for (const auto& row : rows) {
        for (int32_t f = 0; f < 8; ++f) {
            const TPstValue v = pst[White][row.kind][square_at(f, row.rank)];
            EXPECT_EQ(row.endgame ? v.eg : v.mg, row.values[f]) << row.name << " file " << f;
        }
    }
    // Black reads White's values with the rank flipped to 7 - rank, so a black knight on d5 scores
    // as a white one on d4.
    EXPECT_EQ(pst[Black][Knight][sq("d5")].mg, 15);
    EXPECT_EQ(pst[Black][Knight][sq("d5")].eg, 10);
    for (int32_t kind = Pawn; kind <= King; ++kind)
        for (int32_t s = 0; s < 64; ++s)
            EXPECT_EQ(pst[Black][kind][square_at(file_of(s), 7 - rank_of(s))].mg, pst[White][kind][s].mg);
    EXPECT_EQ(pst[White][NoPiece][sq("e4")].mg, 0);
}

// An empty square gives NoPiece for either side, but getcolor answers Black for it, so a colour
// means something only once the square is known to be occupied.
TEST(PieceLookup, EmptySquaresAndColours) {
    testing::setup("4k3/8/8/8/3p4/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(getpiece(bitmask000[sq("e4")], White), NoPiece);
    EXPECT_EQ(getpiece(bitmask000[sq("e4")], Black), NoPiece);
    EXPECT_EQ(getpiece(bitmask000[sq("a1")], White), Rook);
    EXPECT_EQ(getpiece(bitmask000[sq("d4")], Black), Pawn);
    EXPECT_EQ(getpiece(bitmask000[sq("e8")], Black), King);
    EXPECT_EQ(getcolor(bitmask000[sq("e4")]), Black);
    EXPECT_EQ(getcolor(bitmask000[sq("a1")]), White);
    EXPECT_EQ(getcolor(bitmask000[sq("d4")]), Black);
}

} // namespace
} // namespace quendel
