#include "unit_version_registry.h"

#include "process_shared_block.h"

namespace components {

namespace {

TUnitVersionRegistryLink& ThisModule() {
    static TUnitVersionRegistryLink link;
    return link;
}

} // namespace

TUnitVersioning* TUnitVersionRegistryLink::GetRegistry() {
    // A module that holds the page never searches again: a second search would count this
    // module twice, and after the owner ended it would make a second registry.
    if (payload_) {
        registry_ = static_cast<TUnitVersioning*>(*payload_);
        return registry_;
    }
    if (registry_)
        return registry_;
    int32_t count = 0;
    payload_ = FindOrCreateProcessSharedBlock(UnitVersioningIdentifier, count);
    if (payload_) {
        registry_ = static_cast<TUnitVersioning*>(*payload_);
        if (registry_ && count != 1)
            return registry_;
        registry_ = new TUnitVersioning;
        *payload_ = registry_;
    } else {
        registry_ = new TUnitVersioning; // no page to share: a registry of our own
    }
    owner_ = true;
    return registry_;
}

void TUnitVersionRegistryLink::Finalize() {
    if (!registry_ && !payload_)
        return;
    try {
        const int32_t remaining = ReleaseProcessSharedBlock(payload_);
        if (owner_) {
            if (remaining > 0)
                *payload_ = nullptr;
            delete registry_;
        }
        registry_ = nullptr;
        payload_ = nullptr;
        owner_ = false;
    } catch (...) {
        // Shut-down goes on; the link stays as it was.
    }
}

TUnitVersioning* GetUnitVersionRegistry() {
    return ThisModule().GetRegistry();
}

void FinalizeUnitVersionRegistry() {
    ThisModule().Finalize();
}

void AddUnitVersionRecord(HINSTANCE Instance, const TUnitVersionInfo* Info) {
    if (TUnitVersioning* registry = GetUnitVersionRegistry())
        registry->Add(Instance, Info);
}

void RemoveUnitVersionRecord(HINSTANCE Instance) {
    if (TUnitVersioning* registry = GetUnitVersionRegistry())
        registry->UnregisterModule(Instance);
}

} // namespace components
