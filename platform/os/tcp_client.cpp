/*
 * Connects to a named host by trying its addresses in turn, then passes line reads and writes to
 * the connection. Connect stores the finished TcpConnection under lock_; the other calls take a
 * shared copy through Current and use it without the lock. Disconnect can thus run beside a
 * waiting ReadLine, and the object lives until its last user lets go.
 */
#include "tcp_client.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>

#include "fd_wait.h"
#include "os_error.h"

namespace os {
namespace {

// Connects one address; returns the socket, or an error code (ECANCELED once Cancel is set).
UniqueFd ConnectTo(const addrinfo& address, int timeoutMs, const CancelEvent* cancel, int& error) {
    if (cancel && cancel->IsSet()) {
        error = ECANCELED;
        return UniqueFd();
    }
    UniqueFd fd(::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol));
    if (!fd.IsOpen()) {
        error = errno;
        return fd;
    }
    PrepareSocket(fd.Get());
    if (::connect(fd.Get(), address.ai_addr, address.ai_addrlen) == 0)
        return fd;
    if (errno != EINPROGRESS) {
        error = errno;
        return UniqueFd();
    }
    // A time-out of 0 or less means no limit. The limit holds for each address: three silent ones
    // at 5000 ms take up to 15 seconds.
    int events = WaitForFdOrCancel(fd.Get(), POLLOUT, cancel ? cancel->Fd() : -1,
                                   Deadline(timeoutMs > 0 ? timeoutMs : -1));
    if (events <= 0) {
        error = events == 0 ? ETIMEDOUT : cancel && cancel->IsSet() ? ECANCELED : errno;
        return UniqueFd();
    }
    // Writable only means that the attempt is over; SO_ERROR tells how it ended, with 0 for
    // success.
    socklen_t length = sizeof error;
    ::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
    return error == 0 ? std::move(fd) : UniqueFd();
}

} // namespace

void TcpClient::Connect(const std::string& host, uint16_t port, int timeoutMs, const CancelEvent* cancel) {
    // The old connection goes first, so a failed Connect leaves the client disconnected.
    Disconnect();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int failed = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); failed != 0)
        throw OsError("Cannot find host " + host + ": " + ::gai_strerror(failed));
    int error = 0;
    UniqueFd fd;
    std::string peer;
    // A failed address leads to the next one, and the last error is reported; a cancel ends the
    // search at once.
    for (addrinfo* address = found; address && !fd.IsOpen() && error != ECANCELED;
         address = address->ai_next) {
        fd = ConnectTo(*address, timeoutMs, cancel, error);
        peer = AddressText(address->ai_addr);
    }
    ::freeaddrinfo(found);
    if (!fd.IsOpen())
        throw OsError("Cannot connect to " + host + ":" + service, error);
    auto connection = std::make_shared<TcpConnection>(std::move(fd), peer);
    std::lock_guard guard(lock_);
    connection_ = std::move(connection);
}

void TcpClient::Disconnect() {
    std::shared_ptr<TcpConnection> old;
    {
        std::lock_guard guard(lock_);
        old = std::move(connection_);
    }
    // Closed outside the lock, so other callers need not wait for it.
    if (old)
        old->Close();
}

std::shared_ptr<TcpConnection> TcpClient::Current() const {
    std::lock_guard guard(lock_);
    return connection_;
}

bool TcpClient::Connected() const {
    std::shared_ptr<TcpConnection> connection = Current();
    return connection && connection->IsOpen();
}

LineRead TcpClient::ReadLine(int timeoutMs) {
    std::shared_ptr<TcpConnection> connection = Current();
    return connection ? connection->ReadLine(timeoutMs) : LineRead{};
}

bool TcpClient::WriteLine(std::string_view text, int timeoutMs) {
    std::shared_ptr<TcpConnection> connection = Current();
    return connection && connection->WriteLine(text, timeoutMs);
}

} // namespace os
