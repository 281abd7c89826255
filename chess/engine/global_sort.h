// In-place quick sorts with a callback or companion arrays.
#pragma once

#include "global_types.h"

#include <functional>

namespace engine {

// ---- sorting (in place between Lo and Hi inclusive)

// OnSwap(I, J) follows every exchange of Keys[I] and Keys[J], also of an entry with itself.
// Throws std::out_of_range when Lo or Hi lies outside Keys.
void QuickSortSingles(TSingleArray& Keys, int32_t Lo, int32_t Hi,
                      const std::function<void(int32_t, int32_t)>& OnSwap, bool Ascending);
// Exchanges the records of Infos alongside. With CheckLengths nothing happens when Keys is
// empty or its length differs from that of Infos; bad bounds are ignored.
void QuickSortObjectInfos(TSingleArray& Keys, TObjectInfoArray& Infos, int32_t Lo, int32_t Hi, bool Ascending,
                          bool CheckLengths);
// Ordinal, case-sensitive order; Index is exchanged alongside (with InitIndex first set to
// 0, 1, 2 ... for every string). Nothing happens when Strings is empty. Throws
// std::out_of_range when Lo or Hi lies outside Strings or Index.
void QuickSortShortStrings(TShortStringArray& Strings, TIntArray& Index, int32_t Lo, int32_t Hi,
                           bool Ascending, bool InitIndex);

} // namespace engine
