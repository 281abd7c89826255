// File services: existence, deletion, folder creation, listings by mask, whole-file
// reading and safe writing. Paths here are real paths (see paths.h to resolve the game's).
#pragma once

#include "unique_fd.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// What a listing returns; may be combined.
enum ListFlags : uint32_t {
    ListFiles = 1,   // plain files
    ListFolders = 2, // folders ("." and ".." never)
    ListHidden = 4,  // also names beginning with "."
};

struct FolderEntry {
    std::string name; // without folder
    bool isFolder = false;
    bool isHidden = false;
    bool isExecutable = false; // a plain file that the user may run
    uint64_t size = 0;
    std::chrono::system_clock::time_point writeTime;
};

bool FileExists(const std::string& path);      // a plain file (links followed)
bool DirectoryExists(const std::string& path); // a folder (links followed)

// Deletes a plain file; false when it was not there or could not be removed.
bool DeleteFile(const std::string& path);

// Creates the folder and every missing parent. Throws OsError when it cannot.
void CreateFolder(const std::string& path);

// True when `name` matches `mask` without regard to ASCII case: "*" any run, "?" any one
// character; "*.*" and "*" match every name, also names without a dot.
bool MatchesMask(std::string_view name, std::string_view mask);

// The entries of `folder` whose names match `mask`, in name order without regard to case.
// A missing or unreadable folder gives an empty list.
std::vector<FolderEntry> ListFolder(const std::string& folder, std::string_view mask = "*",
                                    uint32_t flags = ListFiles);

// The plain files matching `mask` in `folder` and below, as paths relative to `folder`
// ("sub/engine"). A folder's sub-folders come first (depth first, in name order), then its
// own files. Hidden entries are skipped; a folder reached twice through links is read once.
std::vector<std::string> ListFilesRecursive(const std::string& folder, std::string_view mask = "*");

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// The file's first bytes, at most limit of them; nothing when it cannot be read.
std::optional<std::string> ReadFileHead(const std::string& path, size_t limit);

// How far a replaced file is safe: Durable against a crash of the system (the file and its
// rename are flushed to the disk, which can take a tenth of a second); ForReaders only
// against readers seeing it half written (logs, reports that are remade anyway).
enum class WriteDurability { Durable, ForReaders };

// Replaces the file's contents so that a crash leaves either the old or the new file:
// writes a temporary file beside it ("<file>.tmp-" and six letters or digits), locked
// (flock) while it is written, flushes it (when Durable) and renames it over the old one.
// Throws OsError when it cannot.
void WriteFileAtomically(const std::string& path, std::string_view contents,
                         WriteDurability durability = WriteDurability::Durable);
// The same, and the file stays locked (flock, exclusive) through the returned descriptor
// until it is closed: nobody finds it unlocked under its name while the writer holds it.
UniqueFd WriteFileAtomicallyLocked(const std::string& path, std::string_view contents,
                                   WriteDurability durability = WriteDurability::Durable);

// Deletes the temporary files that WriteFileAtomically left in folder for files matching
// targetMask ("*.sav") when the process was killed mid-write: plain files named exactly so,
// whose lock no process holds (a write under way, in this process or another, keeps its
// file). Any other name stays. Returns how many went.
int RemoveLeftoverTemporaries(const std::string& folder, std::string_view targetMask);

// Appends to the file, creating it when missing. Throws OsError when it cannot.
void AppendToFile(const std::string& path, std::string_view text);

} // namespace os
