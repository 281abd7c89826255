// The evaluation's two caches: scores by position key and pawn-structure results by pawn
// key. Each is a direct-mapped table indexed by the low 32 bits of its key.
#pragma once

#include <cstdint>
#include <memory>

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
    std::unique_ptr<Entry[]> table;
    uint32_t count = 0;
    uint32_t mask = 0;
};

extern TCache<TEvalCacheEntry> ct;
extern TCache<TPawnEntry> pt;

constexpr uint32_t EvalCacheEntries = 0x40000;
constexpr uint32_t PawnTableEntries = 0x20000;

} // namespace quendel
