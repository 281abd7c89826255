// The units of the component library, in start-up order, with their version records and
// the start-up and shut-down work of those that have some. The program starts the library
// once before its first window and ends it after its last.
#pragma once

#include "unit_version.h"

#include <string>
#include <vector>

namespace components {

struct TLibraryUnit {
    std::string Name;
    TUnitVersionInfo Info;
    void (*StartUp)() = nullptr;
    void (*ShutDown)() = nullptr;
};

// Every unit in start-up order; the registry unit comes first.
const std::vector<TLibraryUnit>& LibraryUnits();

// The first call runs each unit's start-up in order: it adds the unit's record under
// HInstance() and does the unit's own work. Later calls only count.
void InitializeComponentLibrary();

// The call that balances the first InitializeComponentLibrary runs each unit's shut-down
// in reverse order: it removes the module's records and does the unit's own work; the
// registry unit, last, lets go of the registry. Unbalanced calls do nothing.
void FinalizeComponentLibrary();

} // namespace components
