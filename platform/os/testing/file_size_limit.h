// Makes every write past a size fail while it lives (RLIMIT_FSIZE, with SIGXFSZ ignored),
// so tests can make a save fail halfway even when they run as root.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace os::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    struct sigaction savedSignal_ {};
};

} // namespace os::testing
