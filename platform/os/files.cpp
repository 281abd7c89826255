/*
 * Files and folders by their real paths, on plain POSIX calls. Listings read a folder, filter by
 * mask and kind, and sort; the recursive one builds on them. Replacing a file goes through a
 * locked temporary beside it that is renamed over the target, and the clean-up of leftovers relies
 * on the same name pattern and the same lock to tell an abandoned temporary from one being
 * written. Writers and cleaner must therefore agree on both. Queries and reads report failure by
 * their result, while creating folders and writing throw OsError.
 */
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <set>
#include <utility>

#include "ascii.h"
#include "os_error.h"
#include "paths.h"
#include "unique_fd.h"

namespace os {
namespace {

bool StatFollowing(const std::string& path, struct stat& info) {
    return ::stat(path.c_str(), &info) == 0;
}

std::chrono::system_clock::time_point ToTimePoint(const timespec& time) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

// Writes all of `data`, going on after short writes and interruptions.
bool WriteAll(int fd, std::string_view data) {
    // A write may take fewer bytes than offered: after 10 of 30, the loop offers the other 20.
    // Empty data succeeds without a call.
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The folder part of a path, for flushing the directory after a rename: "saves/a.sav" gives
// "saves", "/a.sav" gives "/", and a bare "a.sav" gives ".".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Walks one folder and calls itself for its sub-folders, adding to the shared result. The relative
// path is empty at the root and grows by one name per level, so results never contain the root.
void CollectRecursive(const std::string& root, const std::string& relative, std::string_view mask,
                      std::set<std::pair<dev_t, ino_t>>& visited, std::vector<std::string>& result) {
    std::string folder = relative.empty() ? root : JoinPath(root, relative);
    struct stat info {};
    // Device and inode identify a folder whatever path led to it. A link back to a parent is found
    // in the set already and ends the descent, which would otherwise go round in a loop.
    if (!StatFollowing(folder, info) || !visited.insert({info.st_dev, info.st_ino}).second)
        return;
    // Sub-folders are listed with "*", since the mask applies to file names only: with "*.sav" a
    // folder "old" is still entered.
    for (const FolderEntry& entry : ListFolder(folder, "*", ListFolders))
        CollectRecursive(root, JoinPath(relative, entry.name), mask, visited, result);
    for (const FolderEntry& entry : ListFolder(folder, mask, ListFiles))
        result.push_back(JoinPath(relative, entry.name));
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    return StatFollowing(path, info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return StatFollowing(path, info) && S_ISDIR(info.st_mode);
}

// The check keeps unlink from removing other kinds of entry, such as sockets. For a link to a
// plain file, the link goes and its target stays.
bool DeleteFile(const std::string& path) {
    return FileExists(path) && ::unlink(path.c_str()) == 0;
}

void CreateFolder(const std::string& path) {
    std::string normal = NormalizeSeparators(path);
    // The search starts at 1 to pass over a leading slash. "a/b/c" makes "a", "a/b" and, when no
    // slash is left, the whole path, because substr with npos takes everything.
    for (size_t slash = normal.find('/', 1);; slash = normal.find('/', slash + 1)) {
        std::string prefix = normal.substr(0, slash);
        // An existing name is no error here, as most parents are usually there already.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            throw OsError("Cannot create folder " + prefix, errno);
        if (slash == std::string::npos)
            break;
    }
    // EEXIST is also reported for a plain file of that name, so the result must be checked to be a
    // folder.
    if (!DirectoryExists(normal))
        throw OsError("Cannot create folder " + normal, ENOTDIR);
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask == "*.*")
        return true;
    // Greedy match with one back-tracking point: the last "*" seen.
    size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    // Mask "*.sav" against "a.b.sav": the star first takes "a", the dots agree, then "s" fails on
    // "b". The match returns to just after the star, which takes one character more each time
    // until ".sav" fits the end.
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            // The star takes nothing at first; its place and the name position are kept for a
            // later return.
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest, so "save*" fits "save".
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::vector<FolderEntry> ListFolder(const std::string& folder, std::string_view mask, uint32_t flags) {
    std::vector<FolderEntry> result;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return result;
    while (const dirent* raw = ::readdir(dir)) {
        std::string name = raw->d_name;
        // Names are tested before stat, which spares a system call for each entry the mask
        // rejects.
        if (name == "." || name == ".." || !MatchesMask(name, mask))
            continue;
        FolderEntry entry;
        entry.name = name;
        entry.isHidden = name.starts_with('.');
        struct stat info {};
        std::string path = JoinPath(folder, name);
        if (!StatFollowing(path, info))
            continue; // a dangling link or an entry removed meanwhile
        entry.isFolder = S_ISDIR(info.st_mode);
        if (!entry.isFolder && !S_ISREG(info.st_mode))
            continue; // devices, sockets and pipes are not files to the game
        if (entry.isHidden && !(flags & ListHidden))
            continue;
        if (!(flags & (entry.isFolder ? ListFolders : ListFiles)))
            continue;
        entry.isExecutable = !entry.isFolder && ::access(path.c_str(), X_OK) == 0;
        entry.size = static_cast<uint64_t>(info.st_size);
        entry.writeTime = ToTimePoint(info.st_mtim);
        result.push_back(std::move(entry));
    }
    ::closedir(dir);
    // readdir promises no order, so the sort is what gives the list its name order.
    std::sort(result.begin(), result.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return LessNoCase(a.name, b.name); });
    return result;
}

std::vector<std::string> ListFilesRecursive(const std::string& folder, std::string_view mask) {
    std::vector<std::string> result;
    std::set<std::pair<dev_t, ino_t>> visited;
    CollectRecursive(folder, "", mask, visited, result);
    return result;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    return ReadFileHead(path, std::numeric_limits<size_t>::max());
}

// The limit caps each request as well as the loop, so no byte beyond it is read. A shorter file
// ends at the read that returns 0, and an error midway drops what was read so far.
std::optional<std::string> ReadFileHead(const std::string& path, size_t limit) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen())
        return std::nullopt;
    std::string contents;
    char buffer[65536];
    while (contents.size() < limit) {
        ssize_t got = ::read(fd.Get(), buffer, std::min(sizeof buffer, limit - contents.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return contents;
        contents.append(buffer, static_cast<size_t>(got));
    }
    return contents;
}

namespace {
// A temporary file is named "<file>.tmp-" and six letters or digits that mkostemp makes unique.
constexpr std::string_view TemporaryStem = ".tmp-";
// Equals the number of X's that mkostemp fills in; creating and recognising the name both use it.
constexpr size_t UniqueLength = 6;

// The temporary of a file matching targetMask, by the name WriteFileAtomically gives it.
bool IsTemporaryName(std::string_view name, std::string_view targetMask) {
    // Demands at least one character before the stem, so ".tmp-abc123" alone is refused, and keeps
    // the subtractions below from wrapping round.
    if (name.size() <= TemporaryStem.size() + UniqueLength)
        return false;
    const std::string_view unique = name.substr(name.size() - UniqueLength);
    // "a.sav.tmp-Xy12Z9" splits into target "a.sav", the stem and unique part "Xy12Z9"; the target
    // is then held against the mask.
    const std::string_view target = name.substr(0, name.size() - UniqueLength - TemporaryStem.size());
    return name.substr(target.size(), TemporaryStem.size()) == TemporaryStem &&
           std::all_of(unique.begin(), unique.end(),
                       [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                       }) &&
           MatchesMask(target, targetMask);
}

// A new temporary beside path, created and locked; not open (errno set, no file left) when it
// cannot be. A cleaner may have taken the fresh file for a leftover between its creation and
// the lock: then it is unlinked, and a new one made.
UniqueFd CreateLockedTemporary(const std::string& path, std::string& temporary) {
    for (;;) {
        // The template is built anew on each pass, since mkostemp overwrites its X's with the name
        // it chose.
        temporary = path + std::string(TemporaryStem) + std::string(UniqueLength, 'X');
        UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
        struct stat info {};
        if (!fd.IsOpen())
            return fd;
        // Waits while a cleaner holds the lock. The link count is read only afterwards, when the
        // cleaner has finished with the file.
        if (::flock(fd.Get(), LOCK_EX) != 0 || ::fstat(fd.Get(), &info) != 0) {
            const int error = errno; // removing and closing must not hide why
            ::unlink(temporary.c_str());
            fd.Reset();
            errno = error;
            return fd;
        }
        // A count of 0 means the file lost its name while this call waited; the descriptor closes
        // and the loop makes another.
        if (info.st_nlink > 0)
            return fd;
    }
}
} // namespace

void WriteFileAtomically(const std::string& path, std::string_view contents, WriteDurability durability) {
    // The returned descriptor is dropped at once, which closes it and ends the lock.
    WriteFileAtomicallyLocked(path, contents, durability);
}

UniqueFd WriteFileAtomicallyLocked(const std::string& path, std::string_view contents,
                                   WriteDurability durability) {
    const bool durable = durability == WriteDurability::Durable;
    std::string temporary;
    UniqueFd fd = CreateLockedTemporary(path, temporary);
    if (!fd.IsOpen()) {
        const int error = errno;
        throw OsError("Cannot write " + path, error);
    }
    struct stat old {};
    // mkostemp creates files for the owner alone, so the permission bits of the file being
    // replaced are carried over; a new file gets 0644.
    mode_t mode = StatFollowing(path, old) ? (old.st_mode & 07777) : 0644;
    ::fchmod(fd.Get(), mode);
    // The contents are flushed before the rename, or a crash could leave the new name on data that
    // never reached the disk.
    if (!WriteAll(fd.Get(), contents) || (durable && ::fsync(fd.Get()) != 0)) {
        int error = errno;
        ::unlink(temporary.c_str());
        throw OsError("Cannot write " + path, error);
    }
    // Renamed while still locked: a cleaner never sees it unlocked under its own name.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        throw OsError("Cannot replace " + path, error);
    }
    // Make the rename itself durable.
    if (durable)
        if (UniqueFd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            folder.IsOpen())
            ::fsync(folder.Get());
    // The lock belongs to the open file and not to its name, so it survives the rename and passes
    // to the caller.
    return fd;
}

int RemoveLeftoverTemporaries(const std::string& folder, std::string_view targetMask) {
    int removed = 0;
    // Hidden names are included because the temporary of a hidden file begins with a dot too.
    for (const FolderEntry& entry : ListFolder(folder, "*", ListFiles | ListHidden)) {
        if (entry.isFolder || !IsTemporaryName(entry.name, targetMask))
            continue;
        const std::string path = JoinPath(folder, entry.name);
        // O_NOFOLLOW refuses a link put under this name, and O_NONBLOCK keeps the open from
        // hanging on a pipe.
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // A lock held means a write under way; it is unlinked while this lock is held, so the
        // writer that waits for it sees its file gone and makes another.
        if (fd.IsOpen() && ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

void AppendToFile(const std::string& path, std::string_view text) {
    // O_APPEND moves each write to the current end, so text added meanwhile by another writer is
    // not overwritten.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.IsOpen() || !WriteAll(fd.Get(), text))
        throw OsError("Cannot append to " + path, errno);
}

} // namespace os
