/*
 * Turns a non-blocking TCP socket into line reads and writes with time limits. A read first looks
 * for a complete line among the bytes already buffered, and only when there is none does it
 * receive more or wait, so one receive can feed many later reads. Reading and writing hold
 * separate mutexes and share just the socket and two atomic flags, so a long wait in one direction
 * does not hold up the other. Clearing open_ ends both directions, while clearing writable_ ends
 * writing alone and leaves the peer's earlier lines readable.
 */
#include "tcp_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "broken_pipe.h"
#include "fd_wait.h"

namespace os {

// The read and write loops rely on the non-blocking mode: recv and send must come back with
// EAGAIN, so that the waiting happens in WaitForFd, under a deadline.
void PrepareSocket(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A peer whose machine vanished sends no close: probes find it, and unanswered data
    // ends the connection too, so that a game slot never stays held by nobody.
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &KeepAliveIdleSeconds, sizeof KeepAliveIdleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &KeepAliveIntervalSeconds, sizeof KeepAliveIntervalSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &KeepAliveProbes, sizeof KeepAliveProbes);
    // (60 + 15 * 4) * 1000 = 120000; the option counts in milliseconds, the keep-alive ones in
    // seconds.
    const unsigned int unacknowledgedMs = DeadPeerSeconds * 1000;
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedMs, sizeof unacknowledgedMs);
}

std::string AddressText(const sockaddr* address) {
    // Stays as it is for a family other than IPv4 and IPv6, which gives "?:0".
    char text[INET6_ADDRSTRLEN] = "?";
    uint16_t port = 0;
    if (address->sa_family == AF_INET) {
        auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address->sa_family == AF_INET6) {
        auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return std::string(text) + ":" + std::to_string(port);
}

TcpConnection::TcpConnection(UniqueFd socket, std::string peer)
    : socket_(std::move(socket)), peer_(std::move(peer)) {
    IgnoreBrokenPipeSignal();
}

// Needs readLock_ held, as it edits pending_. From "ab\r\ncd" it takes "ab" and leaves "cd"; a
// following call returns false and keeps "cd" for the bytes still to come.
bool TcpConnection::TakeLine(std::string& line) {
    const size_t end = pending_.find('\n');
    // A line longer than the limit comes in pieces, also when its end arrived in the same read
    // that crossed the limit.
    if (end == std::string::npos || end > MaxLineLength) {
        // True only when no line end was found: one found here lies past the limit, so the buffer
        // is longer than that.
        if (pending_.size() < MaxLineLength)
            return false;
        line = pending_.substr(0, MaxLineLength);
        pending_.erase(0, MaxLineLength);
        return true;
    }
    line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

LineRead TcpConnection::ReadLine(int timeoutMs) {
    std::lock_guard guard(readLock_);
    Deadline deadline(timeoutMs);
    LineRead result;
    char buffer[4096];
    for (;;) {
        // Comes before the test of open_, so that lines received before the connection ended are
        // still handed out.
        if (TakeLine(result.line)) {
            result.status = LineStatus::Line;
            return result;
        }
        if (!open_) {
            if (pending_.empty())
                return {LineStatus::Closed, {}};
            result = {LineStatus::Line, std::move(pending_)};
            // A moved-from string may hold anything; emptied, it makes the next call report
            // Closed.
            pending_.clear();
            return result;
        }
        ssize_t got = ::recv(socket_.Get(), buffer, sizeof buffer, 0);
        if (got > 0) {
            pending_.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int events = WaitForFd(socket_.Get(), POLLIN, deadline);
            if (events == 0)
                return {LineStatus::TimedOut, {}};
            // Readiness may also mean a hang-up, which the next recv tells apart. A negative
            // result falls through and ends the connection.
            if (events > 0)
                continue;
        }
        open_ = false; // the peer closed, the connection broke, or Close() shut it down
    }
}

bool TcpConnection::WriteLine(std::string_view text, int timeoutMs) {
    // Held for the whole line, so that lines from several threads never mix.
    std::lock_guard guard(writeLock_);
    std::string data = std::string(text) + "\r\n";
    Deadline deadline(timeoutMs);
    size_t sent = 0;
    while (open_ && writable_ && sent < data.size()) {
        ssize_t written = ::send(socket_.Get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitForFd(socket_.Get(), POLLOUT, deadline) > 0)
                continue;
            // With nothing sent the stream still stands between two lines, so a later write may
            // try again.
            if (sent > 0)
                StopWriting(); // timed out inside the line
            return false;
        }
        StopWriting(); // the peer is gone; what it sent before can still be read
        return false;
    }
    // Falls short when writing had already ended, or when Close ran in another thread between two
    // sends.
    return sent == data.size();
}

void TcpConnection::StopWriting() {
    writable_ = false;
    ::shutdown(socket_.Get(), SHUT_WR);
}

// Takes neither mutex: a waiting ReadLine holds readLock_, so a Close that needed it could not
// wake that thread.
void TcpConnection::Close() {
    open_ = false;
    ::shutdown(socket_.Get(), SHUT_RDWR);
}

} // namespace os
