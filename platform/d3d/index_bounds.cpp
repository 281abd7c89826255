#include "index_bounds.h"

#include <algorithm>
#include <cstring>

namespace d3d {

namespace {

template <class T> TIndexBounds Scan(const uint8_t* Bytes, UINT Count) {
    T value;
    std::memcpy(&value, Bytes, sizeof value);
    TIndexBounds bounds{value, value};
    for (UINT i = 1; i < Count; ++i) {
        std::memcpy(&value, Bytes + sizeof value * size_t(i), sizeof value);
        bounds.Min = std::min<uint32_t>(bounds.Min, value);
        bounds.Max = std::max<uint32_t>(bounds.Max, value);
    }
    return bounds;
}

} // namespace

TIndexBounds ScanIndexBounds(const void* Indices, UINT IndexSize, UINT Count) {
    const auto* bytes = static_cast<const uint8_t*>(Indices);
    return IndexSize == 4 ? Scan<uint32_t>(bytes, Count) : Scan<uint16_t>(bytes, Count);
}

TIndexBounds TIndexBoundsCache::Bounds(const uint8_t* Bytes, uint64_t Version, UINT First, UINT Count,
                                       UINT IndexSize) {
    if (Version != version_ || spans_.size() >= kMaxSpans) {
        spans_.clear();
        version_ = Version;
    }
    for (const TSpan& span : spans_)
        if (span.First == First && span.Count == Count && span.IndexSize == IndexSize)
            return span.Bounds;
    const TIndexBounds bounds = ScanIndexBounds(Bytes + size_t(First) * IndexSize, IndexSize, Count);
    spans_.push_back({First, Count, IndexSize, bounds});
    return bounds;
}

} // namespace d3d
