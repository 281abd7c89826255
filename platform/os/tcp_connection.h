// One TCP connection with the line I/O of the network game: lines end in LF (a CR before
// it is removed) when read and are sent with CR LF. One thread may read while others
// write or close.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "unique_fd.h"

namespace os {

enum class LineStatus {
    Line,     // `line` holds the next line
    TimedOut, // no complete line within the time-out; what came so far stays buffered
    Closed,   // the connection is closed (by either side); nothing more will come
};

struct LineRead {
    LineStatus status = LineStatus::Closed;
    std::string line;
};

// A line longer than this is handed over in pieces of this size, so that a peer that
// never sends a line end cannot make the buffer grow without bound.
constexpr size_t MaxLineLength = 65536;

// How long a write waits for a peer that does not read, unless told otherwise.
constexpr int DefaultWriteTimeoutMs = 10000;

class TcpConnection {
public:
    // Takes a connected socket; `peer` is the remote address as text, for messages.
    TcpConnection(UniqueFd socket, std::string peer);
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Reads the next line, waiting up to `timeoutMs` (-1: no limit). Text after the last
    // line end is delivered as a last line when the peer closes.
    LineRead ReadLine(int timeoutMs);

    // Sends `text` + CR LF. False when the connection is closed or the peer did not take
    // the bytes in time. A failed write, or a line that went out only in part (the peer
    // could not tell where the next line begins), ends all further writing; lines the
    // peer sent before can still be read.
    bool WriteLine(std::string_view text, int timeoutMs = DefaultWriteTimeoutMs);

    // Shuts the connection down in both directions; a ReadLine waiting in another thread
    // returns Closed. The socket itself is released with this object.
    void Close();

    bool IsOpen() const { return open_; }
    const std::string& Peer() const { return peer_; }

private:
    bool TakeLine(std::string& line);
    void StopWriting();

    UniqueFd socket_;
    std::string peer_;
    std::atomic<bool> open_{true};
    std::atomic<bool> writable_{true};
    std::mutex readLock_;
    std::string pending_; // received bytes not yet handed out as a line
    std::mutex writeLock_;
};

// A silent connection is probed after KeepAliveIdleSeconds, then every
// KeepAliveIntervalSeconds; after KeepAliveProbes unanswered probes, or data unacknowledged
// for DeadPeerSeconds, it counts as closed: at most DeadPeerSeconds for a vanished peer.
constexpr int KeepAliveIdleSeconds = 60;
constexpr int KeepAliveIntervalSeconds = 15;
constexpr int KeepAliveProbes = 4;
constexpr int DeadPeerSeconds = KeepAliveIdleSeconds + KeepAliveIntervalSeconds * KeepAliveProbes;

// Makes a TCP socket non-blocking, without delay for small writes, closed on exec, with the
// keep-alive above.
void PrepareSocket(int fd);

// "a.b.c.d:port" of a socket address.
std::string AddressText(const sockaddr* address);

} // namespace os
