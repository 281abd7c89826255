// A file that says a process is in the middle of something (a device's set-up, say): it lies
// at its path, locked (flock), while its owner lives. The lock goes with the process, so a
// mark found unlocked was left by a process that died in it, and one found locked belongs to
// a process at work now: another copy of the program, or this one.
#pragma once

#include "unique_fd.h"

#include <string>
#include <string_view>

namespace os {

class ProcessMark {
public:
    // Lays the mark at Path, holding What and this process's id for people reading it; it is
    // locked before it appears there. Throws OsError when it cannot be made.
    ProcessMark(std::string Path, std::string_view What);
    // Removes the mark unless the path names another file by now (another process's mark).
    ~ProcessMark();
    ProcessMark(const ProcessMark&) = delete;
    ProcessMark& operator=(const ProcessMark&) = delete;

private:
    std::string path_;
    UniqueFd fd_;
};

enum class MarkFound {
    None, // no mark lies there, or it went while it was looked at
    Live, // its process is at work now
    Left, // its process died; the mark is removed
};

// What lies at Path. A mark left behind is removed while it is locked, so of several
// processes that look at once only one finds it Left. Throws OsError when the mark cannot
// be opened or locked for another reason than its absence or another's lock.
MarkFound TakeLeftMark(const std::string& Path);
// The same for the mark opened as Opened earlier: it may have gone, or another mark may
// have replaced it, since.
MarkFound TakeLeftMark(const std::string& Path, UniqueFd Opened);

} // namespace os
