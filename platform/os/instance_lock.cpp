/*
 * Tries once, in the constructor, to take an exclusive flock without waiting, and keeps the
 * descriptor open because closing it would give the lock up.
 */
#include "instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace os {

namespace {

std::string LockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] != 0)
        return runtime;
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? "/tmp" : temp.string();
}

} // namespace

InstanceLock::InstanceLock(const std::string& Name) : path_(LockFolder() + "/" + Name) {
    fd_ = UniqueFd(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd_.IsOpen())
        return;
    // Only EWOULDBLOCK shows another holder; after a different failure both flags stay false.
    if (::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0)
        held_ = true;
    else
        previous_ = errno == EWOULDBLOCK;
}

} // namespace os
