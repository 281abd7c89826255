/*
 * Keeps untyped pointers in a vector, in the caller's order. Methods that take an index pass it
 * through one bounds check before touching the vector, so a bad index raises and leaves the list
 * unchanged. Removing an entry drops the pointer and does not free what it points to.
 */
#include "vcl/list.h"

#include "vcl/sysutils.h"

#include <algorithm>

namespace vcl {

void TList::Check(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit)
        throw EListError(Format("List index out of bounds (%d)", Index));
}

void* TList::Items(int Index) const {
    Check(Index, Count());
    return items_[static_cast<size_t>(Index)];
}

void TList::SetItem(int Index, void* Item) {
    Check(Index, Count());
    items_[static_cast<size_t>(Index)] = Item;
}

int TList::Add(void* Item) {
    items_.push_back(Item);
    return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
    // The limit is exclusive, so Count() + 1 admits Index == Count(), which appends.
    Check(Index, Count() + 1);
    items_.insert(items_.begin() + Index, Item);
}

void TList::Delete(int Index) {
    Check(Index, Count());
    items_.erase(items_.begin() + Index);
}

int TList::Remove(void* Item) {
    const int index = IndexOf(Item);
    if (index >= 0)
        Delete(index);
    return index;
}

int TList::IndexOf(void* Item) const {
    const auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TList::Exchange(int Index1, int Index2) {
    Check(Index1, Count());
    Check(Index2, Count());
    std::swap(items_[static_cast<size_t>(Index1)], items_[static_cast<size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex)
        return;
    // Both indexes are checked before the erase. NewIndex is the final position: moving 0 to 2 in
    // A B C gives B C A.
    Check(NewIndex, Count());
    void* item = Items(CurIndex);
    items_.erase(items_.begin() + CurIndex);
    items_.insert(items_.begin() + NewIndex, item);
}

void TList::Sort(const std::function<int(void*, void*)>& Compare) {
    std::stable_sort(items_.begin(), items_.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

} // namespace vcl
