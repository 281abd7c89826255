// How a module reaches the process's unit-version registry. The first module to ask
// creates the registry and publishes it in the process-shared page; later modules use it
// without owning it. Start-up and shut-down only: all calls come from the main thread.
#pragma once

#include "unit_version.h"

namespace components {

// The identifier of the registry's shared page.
inline constexpr const char* UnitVersioningIdentifier = "UnitVersioning";

// One module's hold on the registry (the registry unit keeps one per module).
class TUnitVersionRegistryLink {
public:
    TUnitVersionRegistryLink() = default;
    ~TUnitVersionRegistryLink() { Finalize(); }
    TUnitVersionRegistryLink(const TUnitVersionRegistryLink&) = delete;
    TUnitVersionRegistryLink& operator=(const TUnitVersionRegistryLink&) = delete;

    // The registry, found or created on first use. Once this module holds the shared page
    // the answer is read from the page every time: nullptr after the owner has ended.
    TUnitVersioning* GetRegistry();

    // Drops this module's hold on the page; the owner also frees the registry and, when
    // other modules still hold the page, clears the page's reference to it. Any error is
    // swallowed and leaves the link as it was.
    void Finalize();

    bool IsOwner() const { return owner_; }

private:
    TUnitVersioning* registry_ = nullptr;
    void** payload_ = nullptr; // the shared page's payload, while this module holds the page
    bool owner_ = false;
};

// This module's registry (see TUnitVersionRegistryLink::GetRegistry).
TUnitVersioning* GetUnitVersionRegistry();
// Ends this module's hold on the registry; the registry unit's own shut-down calls it.
void FinalizeUnitVersionRegistry();

// Adds Info under Instance when there is a registry.
void AddUnitVersionRecord(HINSTANCE Instance, const TUnitVersionInfo* Info);
// Removes Instance's module with all its records when there is a registry.
void RemoveUnitVersionRecord(HINSTANCE Instance);

} // namespace components
