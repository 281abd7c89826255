#include "trans.h"

#include <new>

namespace quendel {

TTransTable tt;

namespace {
constexpr TTransEntry empty_entry{0, 0, 0, 0, 0, 0, 32767, -32767};
}

bool allocate_trans(TTransTable& table, size_t entries) {
    const size_t count = entries + 3;
    std::unique_ptr<TTransEntry[]> fresh(new (std::nothrow) TTransEntry[count]);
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

} // namespace quendel
