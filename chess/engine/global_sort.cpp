// The three quicksorts that carry parallel data along.
#include "global_sort.h"

#include <stdexcept>
#include <utility>

namespace engine {

namespace {

// The pivot is the key at the middle, taken before the pass; Exchange(L, R) swaps the keys
// and their parallel data.
template <class Key, class Exchange>
void QuickSortKeys(std::vector<Key>& keys, int32_t lo, int32_t hi, bool ascending, const Exchange& exchange) {
    // Only operator< is needed of Key, as descending order swaps the operands. The comparison is
    // strict, so both scans stop at keys equal to the pivot and need no bounds check.
    auto before = [ascending](const Key& a, const Key& b) { return ascending ? a < b : b < a; };
    int32_t l = lo, r = hi;
    // The pivot must be a copy, because exchange may move the key at the middle during the pass.
    const Key pivot = keys[(lo + hi) / 2];
    do {
        while (before(keys[l], pivot))
            ++l;
        while (before(pivot, keys[r]))
            --r;
        // l may equal r here, so exchange has to cope with swapping an element with itself.
        // Stepping both indices afterwards guarantees progress.
        if (l <= r) {
            exchange(l, r);
            ++l;
            --r;
        }
    } while (l <= r);
    // Now r < l: no key in lo..r belongs after the pivot and none in l..hi before it. A key left
    // between them is already in place. Equal keys may change their relative order.
    if (lo < r)
        QuickSortKeys(keys, lo, r, ascending, exchange);
    if (l < hi)
        QuickSortKeys(keys, l, hi, ascending, exchange);
}

// An empty range passes whatever its bounds. The sign is tested first because a negative hi cast
// to size_t would be huge.
void CheckRange(int32_t lo, int32_t hi, size_t size) {
    if (lo <= hi && (lo < 0 || size_t(hi) >= size))
        throw std::out_of_range("sort range " + std::to_string(lo) + ".." + std::to_string(hi) +
                                " outside an array of " + std::to_string(size));
}

} // namespace

// OnSwap runs after the keys have been swapped and must apply the same exchange to the caller's
// own data, including calls with two equal indices. An empty function is allowed.
void QuickSortSingles(TSingleArray& Keys, int32_t Lo, int32_t Hi,
                      const std::function<void(int32_t, int32_t)>& OnSwap, bool Ascending) {
    CheckRange(Lo, Hi, Keys.size());
    if (Lo > Hi)
        return;
    QuickSortKeys(Keys, Lo, Hi, Ascending, [&](int32_t l, int32_t r) {
        std::swap(Keys[l], Keys[r]);
        if (OnSwap)
            OnSwap(l, r);
    });
}

void QuickSortObjectInfos(TSingleArray& Keys, TObjectInfoArray& Infos, int32_t Lo, int32_t Hi, bool Ascending,
                          bool CheckLengths) {
    if (CheckLengths && (Keys.empty() || Keys.size() != Infos.size()))
        return;
    // Without CheckLengths the arrays may differ in length, so Hi must fit both.
    if (Lo > Hi || Lo < 0 || size_t(Hi) >= Keys.size() || size_t(Hi) >= Infos.size())
        return; // errors are swallowed
    QuickSortKeys(Keys, Lo, Hi, Ascending, [&](int32_t l, int32_t r) {
        std::swap(Keys[l], Keys[r]);
        std::swap(Infos[l], Infos[r]);
    });
}

// Index travels with the strings: sorting c, a, b in ascending order with InitIndex leaves 1, 2,
// 0, the former positions. Without InitIndex the caller's own entries are carried along.
void QuickSortShortStrings(TShortStringArray& Strings, TIntArray& Index, int32_t Lo, int32_t Hi,
                           bool Ascending, bool InitIndex) {
    if (Strings.empty())
        return;
    if (InitIndex) {
        Index.resize(Strings.size());
        for (size_t i = 0; i < Index.size(); ++i)
            Index[i] = int32_t(i);
    }
    CheckRange(Lo, Hi, std::min(Strings.size(), Index.size()));
    if (Lo > Hi)
        return;
    QuickSortKeys(Strings, Lo, Hi, Ascending, [&](int32_t l, int32_t r) {
        std::swap(Strings[l], Strings[r]);
        std::swap(Index[l], Index[r]);
    });
}

} // namespace engine
