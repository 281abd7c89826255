/*
 * Collects mapped views and releases them together, with every list access made under the
 * interface lock.
 */
#include "mapped_file_list.h"

#include <sys/mman.h>
#include <unistd.h>

namespace components {

TMappedFileList::TMappedFileList() : lock_(std::make_unique<TOxuIntfCriticalSection>()) {}

void TMappedFileList::Add(const TMappedView& View) {
    TInterfaceReference hold(*lock_);
    views_.push_back(View);
}

int TMappedFileList::Count() const {
    TInterfaceReference hold(*lock_);
    return static_cast<int>(views_.size());
}

void TMappedFileList::UnmapAll() {
    TInterfaceReference hold(*lock_);
    // Address and descriptor are tested separately, since a view may hold just one of them.
    for (const TMappedView& view : views_) {
        if (view.Address)
            munmap(view.Address, view.Length);
        if (view.MappingHandle >= 0)
            close(view.MappingHandle);
    }
    // Emptying the list lets the destructor run UnmapAll again without releasing anything twice.
    views_.clear();
}

TMappedFileList& MappedFiles() {
    static TMappedFileList list;
    return list;
}

void ShutDownSysUtils() {
    MappedFiles().UnmapAll();
}

} // namespace components
