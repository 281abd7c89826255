// The evaluation's two caches: scores by position key and pawn-structure results by pawn
// key. Each is a direct-mapped table indexed by the low 32 bits of its key.
#pragma once

#include <cstdint>

#include "defs.h"
#include "large_table.h"
#include "position.h"

namespace quendel {

struct TEvalCacheEntry {
    uint32_t key;  // low 32 bits of the position's hash; 0 when cleared
    int32_t score; // eval's value from the side to move's view
};
static_assert(sizeof(TEvalCacheEntry) == 8);

struct TPawnEntry {
    uint32_t passed_low; // passed pawns of both colours, low word first
    uint32_t passed_high;
    uint32_t key; // low 32 bits of the pawn hash
    int16_t mg;   // White's pawn_mg minus Black's
    int16_t eg;   // White's pawn_eg minus Black's
};
static_assert(sizeof(TPawnEntry) == 16);

template <typename Entry> struct TCache {
    LargeTable<Entry> table;
    uint32_t count = 0;
    uint32_t mask = 0;
};

extern TCache<TEvalCacheEntry> ct;
extern TCache<TPawnEntry> pt;

constexpr uint32_t EvalCacheEntries = 0x40000;
constexpr uint32_t PawnTableEntries = 0x20000;

// Returns 1 and sets *score when the entry of the record's position holds its key, else 0.
// A cleared entry has key 0, so a position whose key is 0 finds the score 0 there.
int32_t cache_probe(const TCache<TEvalCacheEntry>& cache, const THistory* record, int32_t* score);
// Asks the processor to fetch the entries of the record's position and pawns ahead of
// their probes.
inline void cache_prefetch(const TCache<TEvalCacheEntry>& cache, const TCache<TPawnEntry>& pawns,
                           const THistory* record) {
    __builtin_prefetch(&cache.table[static_cast<uint32_t>(record->hash) & cache.mask]);
    __builtin_prefetch(&pawns.table[static_cast<uint32_t>(record->pawnhash) & pawns.mask]);
}
// Writes the record's key and `score` into its entry, over whatever was there.
void cache_store(TCache<TEvalCacheEntry>& cache, const THistory* record, int32_t score);

// The pawn-table entry of the record's pawn key when it holds that key; otherwise nullptr.
const TPawnEntry* pawn_probe(const TCache<TPawnEntry>& cache, const THistory* record);
// Writes the pawn-structure results of the record's pawns into their entry. The scores are
// White minus Black and fit in 16 bits.
void pawn_store(TCache<TPawnEntry>& cache, const THistory* record, Bitboard passed, int32_t mg, int32_t eg);

} // namespace quendel
