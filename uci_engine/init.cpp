/*
 * Owns the evaluation cache and the pawn table, and allocates, clears and frees them together with
 * the transposition table.
 */
#include "init.h"

#include <algorithm>
#include <new>

#include "eval_cache.h"
#include "pst.h"
#include "tables.h"
#include "trans.h"

namespace quendel {

TCache<TEvalCacheEntry> ct;
TCache<TPawnEntry> pt;

namespace {

template <typename Entry> bool allocate_cache(TCache<Entry>& cache, uint32_t entries) {
    // The memory comes uncleared; clear_cache has to fill it before entries are read.
    cache.table = make_large_table<Entry>(entries);
    if (!cache.table)
        return false;
    cache.count = entries;
    // Works as an index mask only if `entries` is a power of two.
    cache.mask = entries - 1;
    return true;
}

template <typename Entry> void clear_cache(TCache<Entry>& cache) {
    if (cache.table)
        std::fill_n(cache.table.get(), cache.count, Entry{});
}

} // namespace

bool initarr() {
    build_tables();
    init_pst();
    // Stops at the first allocation that fails, leaving the later tables unallocated.
    return allocate_trans(tt, DefaultTransEntries) && allocate_cache(ct, EvalCacheEntries) &&
           allocate_cache(pt, PawnTableEntries);
}

void uci_newgame() {
    if (tt.table)
        clear_trans(tt);
    clear_cache(ct);
    clear_cache(pt);
}

void free_tables() {
    tt = TTransTable{};
    ct = TCache<TEvalCacheEntry>{};
    pt = TCache<TPawnEntry>{};
}

} // namespace quendel
