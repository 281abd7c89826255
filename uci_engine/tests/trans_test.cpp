// The transposition table's store and probe rules on a small table.
#include <gtest/gtest.h>

#include "quendel/position.h"
#include "quendel/trans.h"

namespace quendel {
namespace {

// Each test gets a fresh table of 16 entries, small enough to fill one bucket on purpose: the
// fifth key sent to it has to displace one of four.
class TransTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(allocate_trans(table, 16)); }

    // A record whose key falls into bucket 4 of the table, told apart by its high bits.
    static THistory position(uint32_t tag) {
        THistory record{};
        // Tag 1 gives 20 and tag 2 gives 36; both have 0100 as their low four bits.
        record.hash = uint64_t{tag} << 4 | 4;
        return record;
    }
    // Not a pure read: a probe raises the counters and stamps a found entry with the table's age,
    // which matters in the replacement tests. A miss leaves the defaults of out.
    TTransProbe probe(const THistory& record) {
        TTransProbe out;
        trans_probe(table, &record, &out);
        return out;
    }

    TTransTable table;
};

TEST_F(TransTable, StoredValuesComeBack) {
    const THistory a = position(1);
    trans_store(table, &a, 0x6184, 5, -20, 40, 1);
    const TTransProbe out = probe(a);
    EXPECT_EQ(out.move, 0x6184u);
    EXPECT_EQ(out.lower, -20);
    EXPECT_EQ(out.upper, 40);
    EXPECT_EQ(out.lowerdepth, 5);
    EXPECT_EQ(out.upperdepth, 5);
    EXPECT_EQ(out.flag, 1);
    EXPECT_EQ(table.hits, 1u);
    EXPECT_EQ(table.used, 1u);
}

TEST_F(TransTable, AMissLeavesTheCallersValues) {
    const THistory a = position(1);
    const TTransProbe out = probe(a);
    EXPECT_EQ(out.move, 0u);
    EXPECT_EQ(out.lower, -32767);
    EXPECT_EQ(out.upper, 32767);
    EXPECT_EQ(table.probes, 1u);
    EXPECT_EQ(table.hits, 0u);
}

TEST_F(TransTable, ShallowerStoreKeepsTheMoveButMayImproveABound) {
    const THistory a = position(1);
    trans_store(table, &a, 100, 6, -32767, 50, 0);
    // So far just an upper bound at depth 6 is known, so this store may supply the lower bound 10
    // with its own depth 4, while move 100 and the upper bound 50 stay.
    trans_store(table, &a, 200, 4, 10, 32767, 0);
    TTransProbe out = probe(a);
    EXPECT_EQ(out.move, 100u);
    EXPECT_EQ(out.lower, 10);
    EXPECT_EQ(out.lowerdepth, 4);
    EXPECT_EQ(out.upper, 50);
    trans_store(table, &a, 300, 6, -32767, 30, 0); // same depth: the bound improves, the move does not
    out = probe(a);
    EXPECT_EQ(out.move, 100u);
    EXPECT_EQ(out.upper, 30);
    // The first store found no entry for the key; the two later ones did.
    EXPECT_EQ(table.storehits, 2u);
}

TEST_F(TransTable, StoreWithoutBoundsNeverCutsOff) {
    const THistory a = position(1);
    trans_store(table, &a, 100, 0, -32767, 32767, 0);
    const TTransProbe out = probe(a);
    EXPECT_EQ(out.move, 100u);
    EXPECT_EQ(out.lowerdepth, 0);
    EXPECT_EQ(out.upperdepth, 0);
    EXPECT_EQ(out.lower, -32767);
    EXPECT_EQ(out.upper, 32767);
}

TEST_F(TransTable, LightestEntryOfTheBucketMakesRoom) {
    table.age = 1; // so that only the last store displaces an entry of the current age
    const int32_t depths[] = {5, 2, 7, 3};
    for (uint32_t i = 0; i < 4; ++i) {
        const THistory r = position(i + 1);
        trans_store(table, &r, 1, depths[i], 0, 0, 0);
    }
    const THistory fifth = position(5);
    trans_store(table, &fifth, 1, 9, 0, 0, 0);
    EXPECT_EQ(probe(position(2)).move, 0u); // depth 2 was the lightest
    EXPECT_EQ(probe(position(5)).move, 1u);
    EXPECT_EQ(probe(position(1)).move, 1u);
    EXPECT_EQ(table.sameage, 1u);
}

// The depths run 3, 2, 1, 0, so by depth alone position 4 would go. At age 600 position 1 goes
// instead, which pins the effect of a large age on the weights.
TEST_F(TransTable, OldAgesWeighTooMuchSoTheFirstEntryGoes) {
    table.age = 600;
    for (uint32_t i = 0; i < 4; ++i) {
        const THistory r = position(i + 1);
        trans_store(table, &r, 1, 3 - static_cast<int32_t>(i), 0, 0, 0);
    }
    const THistory fifth = position(5);
    trans_store(table, &fifth, 1, 1, 0, 0, 0);
    EXPECT_EQ(probe(position(1)).move, 0u);
    EXPECT_EQ(probe(position(4)).move, 1u);
}

TEST_F(TransTable, ProbeStampsTheCurrentAge) {
    const THistory a = position(1), b = position(2);
    trans_store(table, &a, 1, 1, 0, 0, 0);
    trans_store(table, &b, 1, 1, 0, 0, 0);
    table.age = 1;
    probe(a);
    // Depths are all equal, so age decides. Tags 3 and 4 take the two free entries and tag 5 has
    // to displace one.
    for (uint32_t tag = 3; tag <= 5; ++tag) {
        const THistory r = position(tag);
        trans_store(table, &r, 1, 1, 0, 0, 0);
    }
    EXPECT_EQ(probe(a).move, 1u); // refreshed, so b (still of age 0) made room
    EXPECT_EQ(probe(b).move, 0u);
}

// The sizes below 4 give 16 MiB, 100 rounds down to 64, and 5000 is capped at 1024. The shift by
// 20 turns MiB into bytes.
TEST(TransSize, HashOptionMapsToPowersOfTwo) {
    const std::pair<int32_t, uint64_t> cases[] = {{0, 16},  {1, 16},   {3, 16},      {4, 4},      {5, 4},
                                                  {64, 64}, {100, 64}, {1024, 1024}, {5000, 1024}};
    for (const auto& [megabytes, expected] : cases)
        EXPECT_EQ(trans_size_bytes(megabytes), expected << 20) << megabytes;
}

TEST(TransSize, HashfullInPermill) {
    TTransTable table;
    ASSERT_TRUE(allocate_trans(table, 1024));
    table.used = 1027;
    EXPECT_EQ(hashfull(table), 1000);
    // 4000000000 * 1000 does not fit in 32 bits, so the product needs 64; the quotient lies just
    // under 1000 and is cut to 999.
    table.used = 4000000000u;
    table.count = 4000000003u; // the product must not overflow for any table size
    EXPECT_EQ(hashfull(table), 999);
}

TEST(LargeTable, StartsOnAHugePageBoundary) {
    // A size of zero gives null instead of a block. The boundary checked below is 2 MiB.
    EXPECT_EQ(allocate_large(0), nullptr);
    const LargeTable<TTransEntry> table = make_large_table<TTransEntry>((size_t{1} << 17) + 3);
    ASSERT_TRUE(table);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(table.get()) % (size_t{2} << 20), 0u);
}

} // namespace
} // namespace quendel
