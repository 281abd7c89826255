/*
 * Remembers search results by position hash, so that a later visit can reuse the best move and the
 * value bounds. The low bits of the hash pick a starting index, and the four entries from there on
 * are searched for a matching lock. A store merges into the match or else replaces the entry with
 * the least weight, made up of age and depth; a probe copies the match out and renews its age. The
 * table must be allocated before either is called.
 */
#include "trans.h"

#include <algorithm>
#include <bit>
#include <new>

#include "position.h"

namespace quendel {

TTransTable tt;

namespace {
// The widest possible bounds at depth 0 with no move, so the entry says nothing about a position.
constexpr TTransEntry empty_entry{0, 0, 0, 0, 0, 0, 32767, -32767};
}

// The entry count must be a power of two, because entries - 1 serves as the index mask. Three
// spare entries let a group that starts at the last index still have four members. The old table
// is replaced only after the new memory is obtained, so a failure leaves it usable.
bool allocate_trans(TTransTable& table, size_t entries) {
    const size_t count = entries + 3;
    LargeTable<TTransEntry> fresh = make_large_table<TTransEntry>(count);
    if (!fresh)
        return false;
    table.table = std::move(fresh);
    table.count = static_cast<uint32_t>(count);
    table.mask = static_cast<uint32_t>(entries - 1);
    clear_trans(table);
    return true;
}

void clear_trans(TTransTable& table) {
    for (uint32_t i = 0; i < table.count; ++i)
        table.table[i] = empty_entry;
    table.age = 0;
    table.used = table.probes = table.hits = table.stores = table.storehits = table.sameage = 0;
}

namespace {

// The data word holds the move in bits 0 to 20, the age in bits 21 to 30 and the flag in bit 31.
constexpr uint32_t MoveMask = (1u << 21) - 1;
constexpr uint32_t FlagBit = 1u << 31;

uint32_t age_of(const TTransEntry& e) {
    return (e.data >> 21) & 1023;
}
uint32_t current_age(const TTransTable& table) {
    return static_cast<uint32_t>(table.age) & 1023;
}

// The age must already be below 1024, or it would spill into the flag bit.
void stamp_age(TTransEntry& e, uint32_t age) {
    e.data = (e.data & ~(1023u << 21)) | age << 21;
}

void set_flag(TTransEntry& e, int32_t flag) {
    e.data = flag ? (e.data | FlagBit) : (e.data & ~FlagBit);
}

void set_move(TTransEntry& e, uint32_t move) {
    e.data = (e.data & ~MoveMask) | (move & MoveMask);
}

uint8_t depth_byte(int32_t depth) {
    return static_cast<uint8_t>(std::clamp(depth, 0, 255));
}

int16_t bound(int32_t value) {
    return static_cast<int16_t>(std::clamp(value, -32767, 32767));
}

// Groups overlap: neighbouring keys start one entry apart and share three entries.
TTransEntry* bucket_of(TTransTable& table, uint32_t key) {
    return table.table.get() + (key & table.mask);
}

} // namespace

void trans_probe(TTransTable& table, const THistory* record, TTransProbe* out) {
    ++table.probes;
    const uint32_t key = static_cast<uint32_t>(record->hash);
    TTransEntry* bucket = bucket_of(table, key);
    for (int32_t i = 0; i < 4; ++i) {
        TTransEntry& e = bucket[i];
        if (e.lock != key)
            continue;
        ++table.hits;
        // A hit renews the age, so an entry still in use outweighs leftovers from earlier
        // searches.
        if (age_of(e) != current_age(table))
            stamp_age(e, current_age(table));
        out->move = e.data & MoveMask;
        out->lowerdepth = e.lowerdepth;
        out->upperdepth = e.upperdepth;
        out->lower = e.lower;
        out->upper = e.upper;
        out->flag = (e.data & FlagBit) ? 1 : 0;
        return;
    }
}

void trans_store(TTransTable& table, const THistory* record, uint32_t move, int32_t depth, int32_t lower,
                 int32_t upper, int32_t flag) {
    ++table.stores;
    const uint32_t key = static_cast<uint32_t>(record->hash);
    const uint8_t d = depth_byte(depth);
    TTransEntry* bucket = bucket_of(table, key);
    TTransEntry* victim = bucket;
    uint32_t lightest = 32767;
    for (int32_t i = 0; i < 4; ++i) {
        TTransEntry& e = bucket[i];
        if (e.lock == key) {
            ++table.storehits;
            stamp_age(e, current_age(table));
            set_flag(e, flag);
            e.depth = std::max(e.depth, d);
            // A move of 0 never erases a known one, and a new move must come from a strictly
            // greater depth.
            if (move != 0 && e.movedepth < d) {
                set_move(e, move);
                e.movedepth = d;
            }
            // An upper value of 32767 means no upper bound is known. Each bound has its own depth,
            // so a lower bound from depth 8 survives a store at depth 5 that still updates an
            // upper bound from depth 4.
            if (upper <= 32766 && e.upperdepth <= d) {
                e.upper = bound(upper);
                e.upperdepth = d;
            }
            if (lower > -32767 && e.lowerdepth <= d) {
                e.lower = bound(lower);
                e.lowerdepth = d;
            }
            return;
        }
        // One step of age counts as much as 64 plies: age 2 at depth 40 weighs 168 and is replaced
        // before age 3 at depth 10, which weighs 202.
        const uint32_t weight = age_of(e) * 64 + e.depth;
        if (weight < lightest) {
            lightest = weight;
            victim = &e;
        }
    }
    if (age_of(*victim) == current_age(table))
        ++table.sameage;
    if (victim->depth == 0)
        ++table.used;
    victim->lock = key;
    victim->data = (move & MoveMask) | current_age(table) << 21 | (flag ? FlagBit : 0);
    victim->depth = d;
    // Parts that are not supplied get depth 0, so a later store for this position can fill them
    // in.
    victim->movedepth = move != 0 ? d : 0;
    victim->lowerdepth = lower > -32767 ? d : 0;
    victim->upperdepth = upper <= 32766 ? d : 0;
    victim->upper = bound(upper);
    victim->lower = bound(lower);
}

uint64_t trans_size_bytes(int32_t megabytes) {
    const uint64_t mb = megabytes < 4 ? 16 : static_cast<uint64_t>(std::min(megabytes, 1024));
    return std::bit_floor(mb << 20);
}

bool init_trans(int32_t megabytes) {
    return allocate_trans(tt, trans_size_bytes(megabytes) / sizeof(TTransEntry));
}

// Result in thousandths. The product is formed in 64 bits because used * 1000 overflows 32 bits
// above about 4.29 million entries.
int32_t hashfull(const TTransTable& table) {
    return table.count ? static_cast<int32_t>(uint64_t{table.used} * 1000 / table.count) : 0;
}

} // namespace quendel
