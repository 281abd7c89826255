// The system-utilities unit's list of mapped-file views, guarded by an interface lock.
#pragma once

#include "intf_critical_section.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace components {

// One view of a mapped file: the mapped bytes and the descriptor of the mapping.
struct TMappedView {
    void* Address = nullptr;
    size_t Length = 0;
    int MappingHandle = -1;
};

class TMappedFileList {
public:
    TMappedFileList();
    ~TMappedFileList() { UnmapAll(); }

    // Takes over a view: the list unmaps it and closes its handle.
    void Add(const TMappedView& View);
    int Count() const;
    // Unmaps each view and closes its mapping handle, from the head of the list, holding
    // the lock by holding its interface.
    void UnmapAll();

private:
    std::unique_ptr<TOxuIntfCriticalSection> lock_;
    std::vector<TMappedView> views_;
};

// The list of this process, made on first use; nothing in the program adds to it.
TMappedFileList& MappedFiles();
// The unit's shut-down: releases every view.
void ShutDownSysUtils();

} // namespace components
