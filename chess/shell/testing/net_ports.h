// Ports for the network tests, which never depend on the game's own port being free.
#pragma once

#include "os/unique_fd.h"

#include <cstdint>

namespace shell::testing {

// The game's port (NetPort) listened on for as long as this object lives, as a game hosted
// on the same machine listens there; connections wait unanswered. Where another program
// listens there already, it is left to that one. A test failure for any other reason the
// port cannot be bound.
class TGamePortInUse {
public:
    TGamePortInUse();
    // Whether this object listens (false: another program did first).
    bool Own() const { return socket_.IsOpen(); }

private:
    os::UniqueFd socket_;
};

// A port of 127.0.0.1 that refuses every connection for as long as this object lives: bound,
// never listening, so that no other program can take it meanwhile.
class TClosedPort {
public:
    TClosedPort();
    uint16_t Port() const { return port_; }

private:
    os::UniqueFd socket_;
    uint16_t port_ = 0;
};

} // namespace shell::testing
