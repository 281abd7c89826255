// TList: an ordered list of untyped pointers that it does not own.
#pragma once

#include <functional>
#include <vector>

namespace vcl {

class TList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError "List index out of bounds (n)" for a bad index.
    void* Items(int Index) const;
    void SetItem(int Index, void* Item);
    void* operator[](int Index) const { return Items(Index); }

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    // Removes the first occurrence; answers its former index or -1.
    int Remove(void* Item);
    int IndexOf(void* Item) const;
    void Clear() { items_.clear(); }
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }
    // Stable sort with a comparison answering <0, 0, >0.
    void Sort(const std::function<int(void*, void*)>& Compare);

private:
    void Check(int Index, int Limit) const;
    std::vector<void*> items_;
};

} // namespace vcl
