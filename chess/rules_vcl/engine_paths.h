// Where the engine host finds engine programs and keeps their log files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rules {

// The folder "Engines" beside the program (found in any case), with a trailing "/";
// nothing when there is none.
std::optional<std::string> EnginesFolder();
// True when Folder (with its trailing "/") is the program's engines folder itself.
bool IsEnginesFolder(const std::string& Folder);
// "<Index>.log" in the engines folder of the writable data folder (created when missing).
std::string EngineLogFilePath(int32_t Index);

// True for a shared library: a name ending in ".so" or holding ".so.", or an ELF file of
// the shared-object type without a program interpreter (an executable built as
// position-independent code has one).
bool IsSharedLibrary(const std::string& Path);

// The folder part of Path with its trailing "/" (empty for a bare name).
std::string FolderOf(const std::string& Path);
// The file name of Path without its folder.
std::string FileNameOf(const std::string& Path);
// Path as one word of a command line (quoted when it holds blanks or quotes).
std::string QuoteForCommandLine(const std::string& Path);

} // namespace rules
