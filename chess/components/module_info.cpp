/*
 * Ties module handles to file names by using a module's load address as its handle. HInstance gets
 * that address from the loader, and ModuleFileName searches the loaded segments for the module
 * containing it.
 */
#include "module_info.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>

namespace components {

namespace {

std::string ProgramFile() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the length; failure gives an
    // empty name.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

struct ModuleSearch {
    uintptr_t address;
    bool found = false;
    std::string name;
};

int MatchModule(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<ModuleSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        // The end is exclusive, so an address just past a segment does not match. Returning 1
        // stops the walk at the first hit.
        if (search->address >= start && search->address < start + segment.p_memsz) {
            search->found = true;
            search->name = info->dlpi_name ? info->dlpi_name : "";
            return 1;
        }
    }
    return 0;
}

} // namespace

HINSTANCE HInstance() {
    Dl_info info{};
    // Looking up this function's own address finds the module that contains this code.
    if (dladdr(reinterpret_cast<const void*>(&HInstance), &info) == 0)
        return 0;
    return reinterpret_cast<HINSTANCE>(info.dli_fbase);
}

std::string ModuleFileName(HINSTANCE Module) {
    if (Module == 0)
        return ProgramFile();
    ModuleSearch search{Module, false, {}};
    dl_iterate_phdr(MatchModule, &search);
    if (!search.found)
        return {};
    // The loader lists the program itself without a name.
    return search.name.empty() ? ProgramFile() : search.name;
}

// Always answers false and leaves the structure untouched, so callers must not read it.
bool ReadFixedFileVersion(const std::string&, TVSFixedFileInfo&) {
    return false;
}

} // namespace components
