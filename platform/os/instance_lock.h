// Whether another copy of the program runs: a lock file that the first copy holds while
// it lives. The lock goes with the process, so a copy that crashed holds nothing.
#pragma once

#include "unique_fd.h"

#include <string>

namespace os {

class InstanceLock {
public:
    // Opens (creating it when needed) the lock file Name in $XDG_RUNTIME_DIR, else in the
    // system's temporary folder, and takes it unless another process holds it. A file
    // that cannot be opened leaves PreviousInstance false and holds nothing.
    explicit InstanceLock(const std::string& Name);
    // Releases the lock (closing the file releases it).
    ~InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Another process held the lock when this one was made.
    bool PreviousInstance() const { return previous_; }
    // This object holds the lock.
    bool Held() const { return held_; }
    // The lock file's full path.
    const std::string& Path() const { return path_; }

private:
    UniqueFd fd_;
    std::string path_;
    bool previous_ = false;
    bool held_ = false;
};

} // namespace os
