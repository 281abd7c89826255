#include "large_table.h"

#include <sys/mman.h>

namespace quendel {

namespace {
constexpr size_t HugePage = size_t{2} << 20;
}

void* allocate_large(size_t bytes) {
    if (bytes == 0)
        return nullptr;
    const size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* p = std::aligned_alloc(HugePage, rounded);
    // Advice only: without huge pages the table works the same, a little slower.
    if (p)
        madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

} // namespace quendel
