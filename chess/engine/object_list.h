// The engine's lists: growable arrays of owned objects in which an empty slot is free. A
// list never shrinks while the engine lives and an object keeps its index for life.
#pragma once

#include "render_object.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

template <class T> class TObjectList {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // The object at Index; nullptr for a free slot or an index outside the list.
    T* operator[](int32_t Index) const { return IsUsed(Index) ? items_[size_t(Index)].get() : nullptr; }
    bool IsUsed(int32_t Index) const { return Index >= 0 && Index < Count() && items_[size_t(Index)]; }

    // Appends Object (which may be empty) and returns its index.
    int32_t Append(std::unique_ptr<T> Object) {
        items_.push_back(std::move(Object));
        return Count() - 1;
    }
    // Puts Object into an existing slot (one the engine took or checked), freeing what was there.
    void Put(int32_t Index, std::unique_ptr<T> Object) {
        assert(Index >= 0 && Index < Count());
        items_.at(size_t(Index)) = std::move(Object);
    }
    // Frees the objects in index order, then empties the list.
    void Clear() {
        for (auto& item : items_)
            item.reset();
        items_.clear();
    }
    // The first free slot, -1 when every slot is used or the list is empty.
    int32_t FindFreeSlot() const {
        for (int32_t i = 0; i < Count(); ++i)
            if (!items_[size_t(i)])
                return i;
        return -1;
    }
    // The slot a new object takes: the first free one, or one appended.
    int32_t TakeSlot() {
        const int32_t free = FindFreeSlot();
        return free >= 0 ? free : Append(nullptr);
    }
    // Constructs an object with Make(index) for the slot it will take (the first free one,
    // else one appended) and stores it there. -1, and no slot taken, when Make answers nothing.
    template <class F> int32_t PlaceNew(F Make) {
        const int32_t free = FindFreeSlot();
        const int32_t index = free >= 0 ? free : Count();
        std::unique_ptr<T> object = Make(index);
        if (!object)
            return -1;
        if (free >= 0)
            Put(index, std::move(object));
        else
            Append(std::move(object));
        return index;
    }
    // Calls Action(object) for every used slot in index order; Action may answer false to stop.
    template <class F> bool ForEachUsed(F Action) const {
        for (const auto& item : items_)
            if (item && !Action(*item))
                return false;
        return true;
    }

private:
    std::vector<std::unique_ptr<T>> items_;
};

// A list of render objects seen without its element type (the lists that have handles).
class TRenderList {
public:
    virtual ~TRenderList() = default;
    virtual int32_t Count() const = 0;
    // nullptr for a free slot or an index outside the list.
    virtual TRenderobject* Object(int32_t Index) const = 0;
};

template <class T> class TRenderObjectList : public TObjectList<T>, public TRenderList {
public:
    int32_t Count() const override { return TObjectList<T>::Count(); }
    TRenderobject* Object(int32_t Index) const override { return (*this)[Index]; }
};

} // namespace engine
