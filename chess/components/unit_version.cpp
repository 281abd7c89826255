/*
 * Files unit records under their modules: the registry finds or appends the module for a handle,
 * and the module skips a record object it already holds.
 */
#include "unit_version.h"

#include <algorithm>

namespace components {

void TUnitVersioningModule::Add(const TUnitVersionInfo* Info) {
    const bool present = std::ranges::any_of(versions_, [Info](const auto& v) { return v->Info() == Info; });
    if (!present)
        versions_.push_back(std::make_unique<TUnitVersion>(Info));
}

void TUnitVersioning::Add(HINSTANCE Instance, const TUnitVersionInfo* Info) {
    const auto module =
        std::ranges::find_if(modules_, [Instance](const auto& m) { return m->Instance() == Instance; });
    if (module != modules_.end()) {
        (*module)->Add(Info);
        return;
    }
    modules_.push_back(std::make_unique<TUnitVersioningModule>(Instance));
    modules_.back()->Add(Info);
}

void TUnitVersioning::UnregisterModule(HINSTANCE Instance) {
    const auto last = std::ranges::find_if(modules_.rbegin(), modules_.rend(),
                                           [Instance](const auto& m) { return m->Instance() == Instance; });
    // A reverse iterator's base lies one element after the one it refers to, so the base of the
    // next one is the forward iterator to the module found.
    if (last != modules_.rend())
        modules_.erase(std::next(last).base());
}

} // namespace components
