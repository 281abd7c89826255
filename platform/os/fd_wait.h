// Waiting on one descriptor with a time-out, the building block of every timed read and
// write of the layer (pipes, sockets, ICMP).
#pragma once

#include <poll.h>

#include <chrono>

#include "unique_fd.h"

namespace os {

// A point in time by which a timed call must return; a negative time-out never expires.
class Deadline {
public:
    explicit Deadline(int timeoutMs);
    // Milliseconds left for poll(): -1 for no limit, 0 when expired.
    int RemainingMs() const;
    bool Expired() const { return RemainingMs() == 0; }

private:
    bool unlimited_;
    std::chrono::steady_clock::time_point end_;
};

// Waits until `fd` reports one of `events` (POLLIN, POLLOUT) or an error or hang-up, or
// the deadline passes. Returns the reported events, 0 on time-out, -1 on a poll failure.
int WaitForFd(int fd, short events, const Deadline& deadline);

// The same, but also ends when `cancelFd` (an event descriptor; -1 for none) becomes
// readable: then the result is -1, as for a failure.
int WaitForFdOrCancel(int fd, short events, int cancelFd, const Deadline& deadline);

// An event that ends the waits given its Fd (WaitForFdOrCancel) for as long as it lives,
// once any thread has set it.
class CancelEvent {
public:
    CancelEvent();
    void Set();
    bool IsSet() const;
    int Fd() const { return fd_.Get(); }

private:
    UniqueFd fd_;
};

} // namespace os
