#include "heap_pages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os {

namespace {

// The start and end of the heap mapping from /proc/self/maps; false when there is none.
bool HeapRange(uintptr_t& Start, uintptr_t& End) {
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps))
        if (std::strstr(line, "[heap]"))
            found = std::sscanf(line, "%lx-%lx", &Start, &End) == 2;
    std::fclose(maps);
    return found;
}

} // namespace

bool UseLargeHeapPages(size_t Reserve) {
    constexpr int MaxMmapThreshold = 32 << 20; // the allocator's ceiling on 64-bit systems
    if (mallopt(M_MMAP_THRESHOLD, MaxMmapThreshold) == 0 ||
        mallopt(M_TRIM_THRESHOLD, int(2 * Reserve)) == 0 || mallopt(M_TOP_PAD, int(Reserve)) == 0)
        return false;
    // The next growth of the heap takes the whole pad: one mapping to mark.
    void* probe = std::malloc(MaxMmapThreshold / 2);
    if (!probe)
        return false;
    std::free(probe);
    uintptr_t start = 0, end = 0;
    if (!HeapRange(start, end))
        return false;
    constexpr uintptr_t LargePage = uintptr_t(2) << 20;
    start = (start + LargePage - 1) & ~(LargePage - 1);
    end &= ~(LargePage - 1);
    return end > start && madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
}

} // namespace os
