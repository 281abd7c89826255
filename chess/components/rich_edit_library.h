// The rich-edit unit's library state: which rich-edit library version the process has,
// and the clipboard formats of rich text.
#pragma once

#include "module_info.h"

#include <cstdint>
#include <functional>
#include <string>

namespace components {

struct TRichEditLibrary {
    HINSTANCE Handle = 0;
    int32_t Version = 0;
    uint32_t CF_EMBEDDEDOBJECT = 0; // "Embedded Object"
    uint32_t CF_LINKSOURCE = 0;     // "Link Source"
    uint32_t CF_RTF = 0;            // "Rich Text Format"
    uint32_t CF_RTFNOOBJS = 0;      // "Rich Text Format Without Objects"
};

// How the start-up reaches the system: loading a library by name (0 when it fails) and
// reading the fixed version record of a loaded library's file.
struct TRichEditLoader {
    std::function<HINSTANCE(const std::string& Name)> Load;
    std::function<bool(HINSTANCE Library, TVSFixedFileInfo& Info)> FileVersion;
};

// The loader of this system. The rich-edit control is the form framework's own, linked
// into the program, so the newer library name "RICHED20.DLL" is always there (the module
// holding the framework); no other name loads. Its file has no version resource, which
// leaves the version at 2.
TRichEditLoader SystemRichEditLoader();

// Loads the library the way the start-up does: the newer library, giving version 2 or the
// version its file names (major 5: minor div 10; major 12: 6; 0 becomes 2), else the older
// "RICHED32.DLL" with version 1 and nothing more. With the newer library it registers
// the four clipboard formats.
TRichEditLibrary LoadRichEditLibrary(const TRichEditLoader& Loader);

// The state of this process (all zero before StartUpRichEdit).
const TRichEditLibrary& RichEditLibrary();
// The rich-edit unit's start-up and shut-down (which lets go of the library).
void StartUpRichEdit();
void ShutDownRichEdit();

} // namespace components
