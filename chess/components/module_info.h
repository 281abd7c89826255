// Modules (the program and the shared libraries loaded into it) and what can be read of
// their files.
#pragma once

#include <cstdint>
#include <string>

namespace components {

// A module's instance handle: the address at which the module is loaded. 0 stands for the
// program itself where a routine accepts it.
using HINSTANCE = uintptr_t;

// The instance handle of the module that holds the component library.
HINSTANCE HInstance();

// The file path of the module that contains address Module (its instance handle or any
// address inside it); 0 gives the program's file. Empty for an address of no module.
// The whole path is answered: a path cut to a fixed length would name another file.
std::string ModuleFileName(HINSTANCE Module);

// The fixed part of a file's version resource: 13 Cardinals, 52 bytes.
struct TVSFixedFileInfo {
    uint32_t dwSignature;
    uint32_t dwStrucVersion;
    uint32_t dwFileVersionMS; // major in the high word, minor in the low word
    uint32_t dwFileVersionLS;
    uint32_t dwProductVersionMS;
    uint32_t dwProductVersionLS;
    uint32_t dwFileFlagsMask;
    uint32_t dwFileFlags;
    uint32_t dwFileOS;
    uint32_t dwFileType;
    uint32_t dwFileSubtype;
    uint32_t dwFileDateMS;
    uint32_t dwFileDateLS;
};
static_assert(sizeof(TVSFixedFileInfo) == 52);

// Copies the fixed version record of FileName into Info and answers true, or answers false
// when the file has no version resource. Programs and libraries here are ELF files, which
// carry none, so every file answers false and the callers take their "no version" branch.
bool ReadFixedFileVersion(const std::string& FileName, TVSFixedFileInfo& Info);

} // namespace components
