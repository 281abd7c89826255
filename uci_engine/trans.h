// The transposition table: per position the best move found, a lower and an upper bound
// with the depths they were found at, and the search's mate-threat flag. Buckets of four
// entries; the low 32 bits of the position key serve as both index and lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "large_table.h"

namespace quendel {

struct TTransEntry {
    uint32_t lock;      // low 32 bits of the position's hash; 0 in an empty entry
    uint32_t data;      // bits 0-20 move, 21-30 age, 31 mate-threat flag
    uint8_t depth;      // largest depth stored, for replacement
    uint8_t movedepth;  // depth the move was stored at
    uint8_t upperdepth; // depth of the upper bound
    uint8_t lowerdepth; // depth of the lower bound
    int16_t upper;      // 32767 when none
    int16_t lower;      // -32767 when none
};
static_assert(sizeof(TTransEntry) == 16);

struct TTransTable {
    LargeTable<TTransEntry> table;
    uint32_t count = 0; // entries + 3, so the last bucket stays inside the table
    uint32_t mask = 0;  // entries - 1
    int32_t age = 0;    // search counter; its low 10 bits are stamped into entries
    uint32_t used = 0;  // stores that filled an entry of depth 0 (hashfull)
    uint32_t probes = 0, hits = 0, stores = 0, storehits = 0, sameage = 0;
};

extern TTransTable tt;

constexpr uint32_t DefaultTransEntries = 0x40000;

// Replaces `table` by one of `entries` (a power of two) plus three, made empty. Returns
// false and leaves `table` as it was when the memory cannot be had.
bool allocate_trans(TTransTable& table, size_t entries);

// Empties every entry and sets age, used and the statistics to 0.
void clear_trans(TTransTable& table);

struct THistory;

// What a probe reports; the caller sets the values that stand for "nothing known" (move
// 0, bounds -32767 and 32767, depths 0, flag 0) and a miss leaves them.
struct TTransProbe {
    uint32_t move = 0;
    int32_t lowerdepth = 0;
    int32_t upperdepth = 0;
    int32_t lower = -32767;
    int32_t upper = 32767;
    int32_t flag = 0;
};

// Looks up the position of `record` and, on a hit, fills `out` and stamps the current age.
void trans_probe(TTransTable& table, const THistory* record, TTransProbe* out);

// Asks the processor to fetch the bucket of the record's position ahead of its probe.
inline void trans_prefetch(const TTransTable& table, uint64_t hash) {
    const TTransEntry* bucket = table.table.get() + (static_cast<uint32_t>(hash) & table.mask);
    __builtin_prefetch(bucket);
    __builtin_prefetch(bucket + 3);
}

// Stores a result for the position of `record`: into its entry when the bucket has one,
// else over the bucket's lightest entry (age x 64 + depth). Bounds of 32767 and -32767
// mean none; depths are kept in a byte.
void trans_store(TTransTable& table, const THistory* record, uint32_t move, int32_t depth, int32_t lower,
                 int32_t upper, int32_t flag);

// Table size in bytes for the Hash option: below 4 MiB counts as 16 MiB, above 1024 MiB as
// 1024; otherwise the largest power of two not above the request.
uint64_t trans_size_bytes(int32_t megabytes);

// Replaces tt by a table of the size trans_size_bytes gives. When the memory cannot be
// had, the old table stays and false is returned.
bool init_trans(int32_t megabytes);

// How full the table is, in permill: used x 1000 / count.
int32_t hashfull(const TTransTable& table);

} // namespace quendel
