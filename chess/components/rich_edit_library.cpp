/*
 * Finds out at start-up which rich-edit library is present and keeps the answer in one
 * process-wide record. The loader's two functions do the system access, so LoadRichEditLibrary
 * itself works with any loader passed to it.
 */
#include "rich_edit_library.h"

#include "vcl/clipboard_formats.h"
#include "vcl/sysutils.h"

namespace components {

namespace {

TRichEditLibrary library;

// The high 16 bits hold the major version and the low 16 the minor: 0x0005001E is 5.30 and gives
// 30 / 10 = 3.
int32_t VersionFromFile(const TVSFixedFileInfo& info) {
    const uint32_t major = info.dwFileVersionMS >> 16;
    const auto minor = static_cast<int32_t>(info.dwFileVersionMS & 0xFFFF);
    if (major == 5)
        return minor / 10;
    if (major == 12)
        return 6;
    return 2;
}

} // namespace

TRichEditLoader SystemRichEditLoader() {
    return {[](const std::string& name) { return vcl::SameText(name, "RICHED20.DLL") ? HInstance() : 0; },
            [](HINSTANCE handle, TVSFixedFileInfo& info) {
                return ReadFixedFileVersion(ModuleFileName(handle), info);
            }};
}

TRichEditLibrary LoadRichEditLibrary(const TRichEditLoader& Loader) {
    TRichEditLibrary result;
    result.Version = 1;
    result.Handle = Loader.Load("RICHED20.DLL");
    if (result.Handle == 0) {
        // If this fails too, Handle stays 0 while Version is still 1, so Version alone does not
        // prove that a library was loaded.
        result.Handle = Loader.Load("RICHED32.DLL");
        return result;
    }
    result.Version = 2;
    TVSFixedFileInfo info{};
    if (Loader.FileVersion(result.Handle, info))
        result.Version = VersionFromFile(info);
    // A 5.x file with a minor below 10 divides to 0.
    if (result.Version == 0)
        result.Version = 2;
    result.CF_EMBEDDEDOBJECT = vcl::RegisterClipboardFormat("Embedded Object");
    result.CF_LINKSOURCE = vcl::RegisterClipboardFormat("Link Source");
    result.CF_RTF = vcl::RegisterClipboardFormat("Rich Text Format");
    result.CF_RTFNOOBJS = vcl::RegisterClipboardFormat("Rich Text Format Without Objects");
    return result;
}

const TRichEditLibrary& RichEditLibrary() {
    return library;
}

void StartUpRichEdit() {
    library = LoadRichEditLibrary(SystemRichEditLoader());
}

void ShutDownRichEdit() {
    // The built-in library is part of the program and needs no unloading.
    library.Handle = 0;
}

} // namespace components
