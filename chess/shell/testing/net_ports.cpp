/*
 * Holds TCP ports with real sockets, so that network tests can meet a port already in use and one
 * that refuses connections. Both constructors make a socket and bind it through the same helpers,
 * and the socket member keeps the port until the object goes. Errors are reported with
 * ADD_FAILURE, because gtest's ASSERT macros return and cannot be used in a constructor.
 */
#include "net_ports.h"

#include "shell/net_protocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace shell::testing {

namespace {

os::UniqueFd TcpSocket() {
    os::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.IsOpen())
        ADD_FAILURE() << "no socket: " << std::strerror(errno);
    return fd;
}

sockaddr_in Address(uint32_t Host, uint16_t Port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(Host);
    address.sin_port = htons(Port);
    return address;
}

bool Bind(const os::UniqueFd& Socket, const sockaddr_in& Address) {
    return ::bind(Socket.Get(), reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
}

} // namespace

TGamePortInUse::TGamePortInUse() {
    os::UniqueFd fd = TcpSocket();
    const int on = 1;
    // As a game's server binds: a port left in TIME_WAIT by an earlier test can be bound again.
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (!Bind(fd, Address(INADDR_ANY, NetPort))) {
        if (errno != EADDRINUSE)
            ADD_FAILURE() << "cannot bind port " << NetPort << ": " << std::strerror(errno);
        return; // another program listens there: just as good
    }
    if (::listen(fd.Get(), SOMAXCONN) != 0) {
        ADD_FAILURE() << "cannot listen on port " << NetPort << ": " << std::strerror(errno);
        return;
    }
    // Kept only once it listens: on the early returns the local fd closes itself and Own() stays
    // false.
    socket_ = std::move(fd);
}

TClosedPort::TClosedPort() : socket_(TcpSocket()) {
    // Port 0 lets the system pick a free port; getsockname then overwrites address with the port
    // picked.
    sockaddr_in address = Address(INADDR_LOOPBACK, 0);
    socklen_t length = sizeof address;
    if (!Bind(socket_, address) ||
        ::getsockname(socket_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "cannot bind a port of 127.0.0.1: " << std::strerror(errno);
        return;
    }
    port_ = ntohs(address.sin_port);
}

} // namespace shell::testing
