// The transposition table: per position the best move found, a lower and an upper bound
// with the depths they were found at, and the search's mate-threat flag. Buckets of four
// entries; the low 32 bits of the position key serve as both index and lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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
    std::unique_ptr<TTransEntry[]> table;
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

} // namespace quendel
