/*
 * Keeps one process-wide list that owns its entries, built on first use and emptied at shut-down.
 */
#include "property_engine_list.h"

namespace components {

void TOxAppStoragePropertyEngineList::Add(std::unique_ptr<TOxAppStoragePropertyEngine> Engine) {
    engines_.push_back(std::move(Engine));
}

void TOxAppStoragePropertyEngineList::Clear() {
    // Popped singly because vector::clear does not specify its destruction order.
    while (!engines_.empty())
        engines_.pop_back();
}

TOxAppStoragePropertyEngineList& PropertyEngines() {
    static TOxAppStoragePropertyEngineList list;
    return list;
}

void ShutDownAppStorage() {
    PropertyEngines().Clear();
}

} // namespace components
