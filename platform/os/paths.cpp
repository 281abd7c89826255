/*
 * Decides which folders the program reads from and writes to, and maps paths written with either
 * separator and any letter case onto real entries of the file system. A path to look up first goes
 * through JoinPath and NormalizeSeparators, so the walk in Resolve meets only "/" and no empty or
 * "." components. Resolve starts at the root and lets FindEntry pick the real spelling of one
 * component at a time; FindPath and ResolvePath differ only in what they make of an incomplete
 * walk. The override of the program folder is shared state behind one mutex.
 */
#include "paths.h"
#include "user_data_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "ascii.h"
#include "log.h"

namespace os {
namespace {

// Built on first use, so a call during another file's static initialisation still finds a
// constructed mutex.
std::mutex& FolderLock() {
    static std::mutex lock;
    return lock;
}

std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

std::string ExecutableFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path().string();
    return exe.parent_path().string();
}

bool IsWritableFolder(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK) == 0;
}

std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    std::string normal = NormalizeSeparators(path);
    size_t start = normal.starts_with('/') ? 1 : 0;
    while (start < normal.size()) {
        size_t end = normal.find('/', start);
        if (end == std::string::npos)
            end = normal.size();
        parts.emplace_back(normal.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// lstat does not follow a final link, so a dangling symbolic link counts as present.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` that matches `name` without regard to case, or nothing.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name) {
    // ".." stays in the path as it is, and the kernel resolves it when the path is used.
    if (name == ".." || Exists(JoinPath(folder, name)))
        return name;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    // readdir promises no order, so the smallest name in byte order wins: for "data", "DATA" is
    // taken before "Data" whatever the folder lists first.
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view entryName = entry->d_name;
        if (EqualNoCase(entryName, name) && (!best || entryName < *best))
            best = std::string(entryName);
    }
    ::closedir(dir);
    return best;
}

struct Resolution {
    std::string path;
    bool complete;
};

// Walks from the root, so a base given in the game's spelling is found as well; exact
// names cost one lstat each, only a miss lists a folder.
Resolution Resolve(std::string_view path, std::string_view base) {
    // JoinPath lets an absolute `path` win, in which case the base plays no part.
    std::string full = JoinPath(base.empty() ? ProgramFolder() : std::string(base), path);
    if (!full.starts_with('/'))
        full = JoinPath(std::filesystem::current_path().string(), full);
    std::string current = "/";
    std::vector<std::string> parts = Components(full);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::optional<std::string> found = FindEntry(current, parts[i]);
        // A folder that cannot be listed counts as a miss too. Nothing below a miss is looked up;
        // the remaining names are appended in their given spelling.
        if (!found) {
            for (size_t j = i; j < parts.size(); ++j)
                current = JoinPath(current, parts[j]);
            return {current, false};
        }
        current = JoinPath(current, *found);
    }
    return {current, true};
}

} // namespace

std::string ProgramFolder() {
    std::lock_guard guard(FolderLock());
    if (!ProgramFolderOverride().empty())
        return ProgramFolderOverride();
    // Worked out once, so a later change of the current folder cannot alter the answer.
    static const std::string executableFolder = ExecutableFolder();
    return executableFolder;
}

void SetProgramFolder(std::string folder) {
    std::string normal = NormalizeSeparators(folder);
    std::lock_guard guard(FolderLock());
    ProgramFolderOverride() = normal;
}

// A relative XDG_DATA_HOME is passed over in favour of HOME. The empty result tells DataFolder
// that there is no fallback to try.
std::string UserDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/Brastel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/Brastel";
    return {};
}

std::string DataFolder() {
    std::string program = ProgramFolder();
    if (IsWritableFolder(program))
        return program;
    std::string fallback = UserDataFolder();
    std::error_code error;
    if (!fallback.empty()) {
        std::filesystem::create_directories(fallback, error);
        if (!error && IsWritableFolder(fallback))
            return fallback;
    }
    Log("The program folder " + program + " is not writable and no data folder could be made; files stay " +
        "unwritten there");
    return program;
}

std::string NormalizeSeparators(std::string_view path) {
    std::string result;
    bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
    if (absolute)
        result.push_back('/');
    size_t start = 0;
    // The "<=" allows a last pass at the very end, which yields an empty part and is dropped.
    // "\Data\.\Sky//a.tga" becomes "/Data/Sky/a.tga"; ".." is kept.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!result.empty() && result.back() != '/')
                result += '/';
            result += part;
        }
        start = end + 1;
    }
    return result;
}

std::string JoinPath(std::string_view head, std::string_view tail) {
    std::string normalTail = NormalizeSeparators(tail);
    if (normalTail.starts_with('/'))
        return normalTail;
    // An empty head adds no "/", so a relative tail stays relative.
    std::string result = NormalizeSeparators(head);
    if (normalTail.empty())
        return result;
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result + normalTail;
}

std::optional<std::string> FindPath(std::string_view path, std::string_view base) {
    Resolution found = Resolve(path, base);
    if (!found.complete)
        return std::nullopt;
    return found.path;
}

std::string ResolvePath(std::string_view path, std::string_view base) {
    return Resolve(path, base).path;
}

} // namespace os
