// The type-information unit's list of type descriptions made at run time, each with a
// reference count. A description may refer to others: a set type to its element type, an
// enumeration to the enumeration it is based on.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace components {

enum class TDynamicTypeKind { tkOther, tkEnumeration, tkSet };

struct TDynamicTypeInfo {
    std::string Name;
    TDynamicTypeKind Kind = TDynamicTypeKind::tkOther;
    TDynamicTypeInfo* ElementType = nullptr; // tkSet
    TDynamicTypeInfo* BaseType = nullptr;    // tkEnumeration; itself when it has no other base
    int32_t RefCount = 1;
};

// A thread-safe list that owns its descriptions.
class TDynamicTypeInfoList {
public:
    ~TDynamicTypeInfoList() { Clear(); }

    // Takes Info over with the reference count it carries.
    void Add(std::unique_ptr<TDynamicTypeInfo> Info);
    // Lowers the count of Info; at 0 or below it leaves the list and is deleted after its
    // set's element type or its enumeration's other base type has been removed the same
    // way. A description not in the list is left alone.
    void Remove(TDynamicTypeInfo* Info);
    // Removes entries from the last to the first until the list is empty (the unit's
    // shut-down).
    void Clear();

    int Count() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<TDynamicTypeInfo>> items_;
};

// The list of this process, made on first use; nothing in the program adds to it.
TDynamicTypeInfoList& DynamicTypeInfos();
// The unit's shut-down: empties the list.
void ShutDownTypeInfo();

} // namespace components
