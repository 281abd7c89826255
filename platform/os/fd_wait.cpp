/*
 * Timed waits built on poll(). A Deadline fixes its end point once, and each retry after a signal
 * asks it for the time still left, so interruptions do not stretch a wait. A CancelEvent is polled
 * beside the descriptor and stays readable once set, because nothing here reads it back to zero.
 */
#include "fd_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace os {

Deadline::Deadline(int timeoutMs)
    : unlimited_(timeoutMs < 0),
      end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs)) {}

int Deadline::RemainingMs() const {
    if (unlimited_)
        return -1;
    // Rounded up, so 0.4 ms left becomes 1: poll() does not return early.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

int WaitForFd(int fd, short events, const Deadline& deadline) {
    return WaitForFdOrCancel(fd, events, -1, deadline);
}

int WaitForFdOrCancel(int fd, short events, int cancelFd, const Deadline& deadline) {
    for (;;) {
        pollfd entries[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}}; // poll skips a negative fd
        int ready = ::poll(entries, 2, deadline.RemainingMs());
        // The cancel event is checked first and wins when both are ready.
        if (ready > 0)
            return entries[1].revents ? -1 : entries[0].revents;
        if (ready == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

CancelEvent::CancelEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void CancelEvent::Set() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd_.Get(), &one, sizeof one);
}

bool CancelEvent::IsSet() const {
    pollfd entry{fd_.Get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

} // namespace os
