#include "process_mark.h"

#include "files.h"
#include "os_error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace os {

namespace {

// A mark replaced this often while it was looked at belongs to processes at work.
constexpr int MarkLooks = 3;

// Whether Path names the file open as Fd.
bool NamesFile(const std::string& Path, int Fd) {
    struct stat held {};
    struct stat named {};
    return ::fstat(Fd, &held) == 0 && ::lstat(Path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The mark at Path opened for its lock; not open when none lies there.
UniqueFd OpenMark(const std::string& Path) {
    UniqueFd fd(::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen() && errno != ENOENT)
        throw OsError("Cannot open the mark " + Path, errno);
    return fd;
}

} // namespace

ProcessMark::ProcessMark(std::string Path, std::string_view What)
    : path_(std::move(Path)), fd_(WriteFileAtomicallyLocked(path_, std::string(What) + " (process " +
                                                                       std::to_string(::getpid()) + ")\n")) {}

ProcessMark::~ProcessMark() {
    // Between the look and the removal another process may lay its mark here; it would go
    // unnoticed should that process die, which only loses one fall-back, never makes a false one.
    if (NamesFile(path_, fd_.Get()))
        ::unlink(path_.c_str());
}

MarkFound TakeLeftMark(const std::string& Path) {
    return TakeLeftMark(Path, OpenMark(Path));
}

MarkFound TakeLeftMark(const std::string& Path, UniqueFd Opened) {
    for (int look = 0; look < MarkLooks; ++look) {
        if (!Opened.IsOpen())
            return MarkFound::None;
        if (::flock(Opened.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return MarkFound::Live;
            throw OsError("Cannot lock the mark " + Path, errno);
        }
        // Locked: its owner is gone. Unless its owner removed it when it finished, or another
        // process laid its own mark over it meanwhile, it is the mark a dead process left.
        if (NamesFile(Path, Opened.Get())) {
            ::unlink(Path.c_str());
            return MarkFound::Left;
        }
        Opened = OpenMark(Path);
    }
    return MarkFound::Live;
}

} // namespace os
