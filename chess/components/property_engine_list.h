// The application-storage unit's list of property engines: it owns its entries and frees
// them from the last to the first.
#pragma once

#include <memory>
#include <vector>

namespace components {

// Base of the objects that read and write stored properties of one kind.
class TOxAppStoragePropertyEngine {
public:
    virtual ~TOxAppStoragePropertyEngine() = default;
};

class TOxAppStoragePropertyEngineList {
public:
    ~TOxAppStoragePropertyEngineList() { Clear(); }

    void Add(std::unique_ptr<TOxAppStoragePropertyEngine> Engine);
    int Count() const { return static_cast<int>(engines_.size()); }
    // Frees the entries from the last to the first.
    void Clear();

private:
    std::vector<std::unique_ptr<TOxAppStoragePropertyEngine>> engines_;
};

// The list of this process, made on first use; nothing in the program adds to it.
// Main thread.
TOxAppStoragePropertyEngineList& PropertyEngines();
// The unit's shut-down: frees the entries.
void ShutDownAppStorage();

} // namespace components
