// The unit-version registry: which library units each module of the process carries, with
// the source revision of each. Units add their record at start-up and their module's
// records go at shut-down; nothing reads them in the program itself.
#pragma once

#include "module_info.h"

#include <memory>
#include <string>
#include <vector>

namespace components {

// The constant record of one unit; it belongs to its unit and lives for the whole run.
struct TUnitVersionInfo {
    std::string Location; // the unit's source file in source control
    std::string Revision;
    std::string Date;
    std::string Folder; // the unit's folder within its library, with backslashes
    std::string Extra;  // empty in every unit
    const void* Data = nullptr;
};

// One registered record (not owned).
class TUnitVersion {
public:
    explicit TUnitVersion(const TUnitVersionInfo* Info) : info_(Info) {}
    const TUnitVersionInfo* Info() const { return info_; }

private:
    const TUnitVersionInfo* info_;
};

// One module of the process with its records in the order they were added.
class TUnitVersioningModule {
public:
    explicit TUnitVersioningModule(HINSTANCE Instance) : instance_(Instance) {}

    HINSTANCE Instance() const { return instance_; }
    int Count() const { return static_cast<int>(versions_.size()); }
    const TUnitVersion& Items(int Index) const { return *versions_.at(static_cast<size_t>(Index)); }

    // Adds Info unless this very record (not one with equal texts) is already here.
    void Add(const TUnitVersionInfo* Info);

private:
    HINSTANCE instance_;
    std::vector<std::unique_ptr<TUnitVersion>> versions_;
};

// The registry. Other modules of the process may hold the same object, so its two
// operations are virtual: a module calls them through the object's own table.
class TUnitVersioning {
public:
    virtual ~TUnitVersioning() = default;

    // Adds Info under the first module of Instance, appending a module when there is none.
    virtual void Add(HINSTANCE Instance, const TUnitVersionInfo* Info);
    // Deletes the last module of Instance with all its records; nothing when there is none.
    virtual void UnregisterModule(HINSTANCE Instance);

    int ModuleCount() const { return static_cast<int>(modules_.size()); }
    const TUnitVersioningModule& Modules(int Index) const { return *modules_.at(static_cast<size_t>(Index)); }

private:
    std::vector<std::unique_ptr<TUnitVersioningModule>> modules_;
};

} // namespace components
