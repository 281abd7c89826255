// The smallest and the largest index of a run of 16- or 32-bit indices, and the bounds of an
// index buffer's spans kept while its contents stay the same: a draw checks its indices
// against the vertices from two numbers instead of reading every index each frame.
#pragma once

#include "d3d_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d {

struct TIndexBounds {
    uint32_t Min = 0, Max = 0;
};

// Count (at least 1) indices of IndexSize bytes (2 or 4) from Indices on.
TIndexBounds ScanIndexBounds(const void* Indices, UINT IndexSize, UINT Count);

class TIndexBoundsCache {
public:
    // The bounds of Count indices from index First on in Bytes, whose contents are Version:
    // scanned once per span and version.
    TIndexBounds Bounds(const uint8_t* Bytes, uint64_t Version, UINT First, UINT Count, UINT IndexSize);

private:
    struct TSpan {
        UINT First, Count, IndexSize;
        TIndexBounds Bounds;
    };
    // A mesh draws a few subsets; a buffer drawn in ever new spans starts over past this.
    static constexpr size_t kMaxSpans = 32;
    uint64_t version_ = 0;
    std::vector<TSpan> spans_;
};

} // namespace d3d
