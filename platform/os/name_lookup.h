// A host name looked up on a thread of its own, so that a name server that never answers
// holds nobody up: the asker waits at most a time-out and can cancel from any thread. The
// system's lookup cannot be stopped; a lookup given up on ends by itself and its answer is
// dropped.
#pragma once

#include <netinet/in.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace os {

// Looks a name up, blocking (ResolveIPv4, or a test's stand-in).
using Resolver = std::function<std::optional<in_addr>(const std::string& host)>;

struct LookupResult {
    std::optional<in_addr> address;
    std::string error; // why there is none: unknown name, no answer in time, cancelled
};

class NameLookup {
public:
    // Starts looking Host up on a thread of its own; a dotted address or an empty name
    // answers at once, without one.
    explicit NameLookup(const std::string& Host, Resolver Resolve = {});
    // Gives up a lookup still running; its thread ends by itself.
    ~NameLookup();
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    // Waits up to TimeoutMs for the answer (the calling thread only).
    LookupResult Wait(int TimeoutMs);
    // Any thread: a Wait in progress, and every later one, returns "cancelled" at once.
    void Cancel();

private:
    struct State;
    std::string host_;
    std::shared_ptr<State> state_;
};

} // namespace os
