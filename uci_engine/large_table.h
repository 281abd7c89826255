// Storage for the big hash tables. They are probed at random positions several times per
// node, so they start on a 2 MiB boundary and the kernel is asked to back them with huge
// pages: one address translation then covers 2 MiB instead of 4 KiB.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace quendel {

struct LargeTableFree {
    void operator()(void* p) const { std::free(p); }
};

template <typename Entry> using LargeTable = std::unique_ptr<Entry[], LargeTableFree>;

// Raw memory of at least `bytes` on a 2 MiB boundary; nullptr when it cannot be had (or
// for 0 bytes).
void* allocate_large(size_t bytes);

// Room for `count` entries, left for the caller to clear; empty when it cannot be had.
template <typename Entry> LargeTable<Entry> make_large_table(size_t count) {
    static_assert(std::is_trivially_default_constructible_v<Entry> &&
                  std::is_trivially_destructible_v<Entry>);
    return LargeTable<Entry>(static_cast<Entry*>(allocate_large(count * sizeof(Entry))));
}

} // namespace quendel
