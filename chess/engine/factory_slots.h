// The slot rule the engine's factories share.
#pragma once

#include "object_list.h"

#include <memory>

namespace engine {

// Constructs an object for the slot it will take (the first free one, else one appended)
// and stores it there. -1, and no slot taken, when Make answers nothing.
template <class T, class F> int32_t PlaceNew(TObjectList<T>& List, F Make) {
    const int32_t free = List.FindFreeSlot();
    const int32_t index = free >= 0 ? free : List.Count();
    std::unique_ptr<T> object = Make(index);
    if (!object)
        return -1;
    if (free >= 0)
        List.Put(index, std::move(object));
    else
        List.Append(std::move(object));
    return index;
}

} // namespace engine
