/*
 * Looks up and stores evaluation scores and pawn results in tables with one slot per index. The
 * low 32 bits of a hash both choose the slot, through the mask, and identify the entry, so two
 * hashes that agree in those bits count as the same position.
 */
#include "eval_cache.h"

namespace quendel {

namespace {

uint32_t low_key(uint64_t key) {
    return static_cast<uint32_t>(key);
}

} // namespace

int32_t cache_probe(const TCache<TEvalCacheEntry>& cache, const THistory* record, int32_t* score) {
    const uint32_t key = low_key(record->hash);
    const TEvalCacheEntry& entry = cache.table[key & cache.mask];
    if (entry.key != key)
        return 0;
    *score = entry.score;
    return 1;
}

void cache_store(TCache<TEvalCacheEntry>& cache, const THistory* record, int32_t score) {
    const uint32_t key = low_key(record->hash);
    cache.table[key & cache.mask] = {key, score};
}

const TPawnEntry* pawn_probe(const TCache<TPawnEntry>& cache, const THistory* record) {
    const uint32_t key = low_key(record->pawnhash);
    const TPawnEntry& entry = cache.table[key & cache.mask];
    // The pointer leads into the table itself, so a later pawn_store to the same slot changes what
    // it shows.
    return entry.key == key ? &entry : nullptr;
}

void pawn_store(TCache<TPawnEntry>& cache, const THistory* record, Bitboard passed, int32_t mg, int32_t eg) {
    const uint32_t key = low_key(record->pawnhash);
    cache.table[key & cache.mask] = {static_cast<uint32_t>(passed), static_cast<uint32_t>(passed >> 32), key,
                                     static_cast<int16_t>(mg), static_cast<int16_t>(eg)};
}

} // namespace quendel
