/*
 * Keeps run-time type descriptions until their references run out. Remove drops one reference and,
 * when a description goes, follows it to the one it depends on; Clear repeats this from the end of
 * the list.
 */
#include "type_info_list.h"

#include <algorithm>

namespace components {

void TDynamicTypeInfoList::Add(std::unique_ptr<TDynamicTypeInfo> Info) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(Info));
}

void TDynamicTypeInfoList::Remove(TDynamicTypeInfo* Info) {
    std::unique_ptr<TDynamicTypeInfo> gone;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::ranges::find_if(items_, [Info](const auto& item) { return item.get() == Info; });
        // Membership is tested first, so a pointer that is not in the list is never dereferenced.
        if (it == items_.end() || --Info->RefCount > 0)
            return;
        gone = std::move(*it);
        items_.erase(it);
    }
    // Runs after the lock is released, because Remove locks the non-recursive mutex again; gone
    // keeps the description alive meanwhile.
    if (gone->Kind == TDynamicTypeKind::tkSet && gone->ElementType)
        Remove(gone->ElementType);
    if (gone->Kind == TDynamicTypeKind::tkEnumeration && gone->BaseType && gone->BaseType != gone.get())
        Remove(gone->BaseType);
}

void TDynamicTypeInfoList::Clear() {
    for (;;) {
        TDynamicTypeInfo* last;
        {
            std::lock_guard lock(mutex_);
            if (items_.empty())
                return;
            last = items_.back().get();
        }
        // An entry with a count of 3 takes three rounds.
        Remove(last);
    }
}

int TDynamicTypeInfoList::Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
}

TDynamicTypeInfoList& DynamicTypeInfos() {
    static TDynamicTypeInfoList list;
    return list;
}

void ShutDownTypeInfo() {
    DynamicTypeInfos().Clear();
}

} // namespace components
