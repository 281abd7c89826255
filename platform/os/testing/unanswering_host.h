// A host on 127.0.0.1 that never completes a connect: it listens with its one place in the
// backlog taken and never accepts, so the system drops every later connect's request.
#pragma once

#include <cstdint>

#include "os/unique_fd.h"

namespace os::testing {

class UnansweringHost {
public:
    UnansweringHost();
    uint16_t Port() const { return port_; }

private:
    UniqueFd listener_;
    UniqueFd filler_; // the connection that holds the backlog's place
    uint16_t port_ = 0;
};

} // namespace os::testing
