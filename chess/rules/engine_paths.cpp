/*
 * Finds the engines folder, builds log file paths and splits or quotes path strings. Folders are
 * returned with a closing slash, so a file name can be appended directly.
 */
#include "engine_paths.h"

#include "files.h"
#include "paths.h"

namespace rules {

namespace {
constexpr const char* EnginesFolderName = "Engines";

std::string WithSlash(std::string Folder) {
    if (Folder.empty() || Folder.back() != '/')
        Folder += '/';
    return Folder;
}
} // namespace

std::optional<std::string> EnginesFolder() {
    const std::optional<std::string> found = os::FindPath(EnginesFolderName);
    if (!found || !os::DirectoryExists(*found))
        return std::nullopt;
    return WithSlash(*found);
}

bool IsEnginesFolder(const std::string& Folder) {
    const std::optional<std::string> engines = EnginesFolder();
    // Both sides end in a slash, so the folder matches with or without one; otherwise the text
    // must be identical.
    return engines && WithSlash(Folder) == *engines;
}

std::string EngineLogFilePath(int32_t Index) {
    const std::string folder = os::ResolvePath(EnginesFolderName, os::DataFolder());
    os::CreateFolder(folder);
    return WithSlash(folder) + std::to_string(Index) + ".log";
}

std::string FolderOf(const std::string& Path) {
    const size_t slash = Path.find_last_of('/');
    // The slash stays with the folder: "a/b" gives "a/" here and "b" from FileNameOf, which
    // together make the path again.
    return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& Path) {
    const size_t slash = Path.find_last_of('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string QuoteForCommandLine(const std::string& Path) {
    if (Path.find_first_of(" \t\"") == std::string::npos)
        return Path;
    std::string quoted = "\"";
    for (char c : Path) {
        // A quote inside the path gets a backslash, so it does not end the quoted argument.
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace rules
