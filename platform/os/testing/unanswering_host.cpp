/*
 * Fills the accept queue of a loopback listener with a connection of its own, all in the
 * constructor, so that a later connect to the port stays pending.
 */
#include "unanswering_host.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

namespace os::testing {

UnansweringHost::UnansweringHost()
    : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      filler_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    // The port stays 0, so bind picks a free one and getsockname reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_.Get(), 0);
    ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::connect(filler_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    // A non-blocking connect returns before it is done; the socket turns writable once it is.
    // Waiting up to 5 seconds keeps a test's connect from getting the place first.
    pollfd connected{filler_.Get(), POLLOUT, 0};
    ::poll(&connected, 1, 5000); // the filler takes its place at once on loopback
}

} // namespace os::testing
