// A name server for tests that answers only when told to, so a lookup can be held for as
// long as a test needs. Its lookups' threads may outlive the test: the resolver it hands out
// keeps the state they wait on, and the server answers every waiting lookup when it goes.
#pragma once

#include <memory>
#include <optional>

#include "os/name_lookup.h"

namespace os::testing {

class SilentNameServer {
public:
    SilentNameServer();
    // Answers "unknown name" to every lookup still waiting.
    ~SilentNameServer();
    SilentNameServer(const SilentNameServer&) = delete;
    SilentNameServer& operator=(const SilentNameServer&) = delete;

    // The resolver to hand over; each lookup waits in it until Answer.
    Resolver Resolve() const;
    // Every lookup, waiting or to come, answers Address (nothing: an unknown name).
    void Answer(std::optional<in_addr> Address);
    // A lookup has asked.
    bool Asked() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// 127.0.0.1.
in_addr Loopback();

} // namespace os::testing
