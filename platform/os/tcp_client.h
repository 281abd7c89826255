// The joining side of a network game: connects to a host and reads and writes lines.
// A reader thread may wait in ReadLine while the main thread writes or disconnects.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "fd_wait.h"
#include "tcp_connection.h"

namespace os {

class TcpClient {
public:
    ~TcpClient() { Disconnect(); }

    // Connects to `host` (a name or a dotted address) on `port`, giving up after
    // `timeoutMs` per address tried (0 or negative: the system's own limit), or at once
    // when `cancel` is set (before or while it waits). Ends an earlier connection first.
    // Throws OsError with the reason when no address answers.
    void Connect(const std::string& host, uint16_t port, int timeoutMs, const CancelEvent* cancel = nullptr);

    // Closes the connection; a ReadLine waiting in another thread returns Closed.
    void Disconnect();

    bool Connected() const;
    LineRead ReadLine(int timeoutMs);
    bool WriteLine(std::string_view text, int timeoutMs = DefaultWriteTimeoutMs);

private:
    std::shared_ptr<TcpConnection> Current() const;

    mutable std::mutex lock_;
    // Shared with the calls in progress, so that Disconnect never closes a socket that
    // another thread is still waiting on.
    std::shared_ptr<TcpConnection> connection_;
};

} // namespace os
