/*
 * Holds lookups on a condition variable until the test supplies an answer. The server and its
 * resolvers share one state: a lookup records that it asked, then waits for the answering flag,
 * which never goes back to false, so lookups after the first answer return at once.
 */
#include "silent_name_server.h"

#include <arpa/inet.h>

#include <condition_variable>
#include <mutex>

namespace os::testing {

struct SilentNameServer::State {
    std::mutex lock;
    std::condition_variable answered;
    bool asked = false;
    bool answering = false;
    std::optional<in_addr> answer;
};

SilentNameServer::SilentNameServer() : state_(std::make_shared<State>()) {}

SilentNameServer::~SilentNameServer() {
    std::lock_guard guard(state_->lock);
    // An answer already given stays; otherwise it is still empty here, which wakes the waiting
    // lookups with an unknown name.
    if (!state_->answering) {
        state_->answering = true;
        state_->answered.notify_all();
    }
}

Resolver SilentNameServer::Resolve() const {
    return [state = state_](const std::string&) {
        std::unique_lock guard(state->lock);
        state->asked = true;
        // The condition also covers an answer given before this lookup began, and wake-ups without
        // cause.
        state->answered.wait(guard, [&] { return state->answering; });
        return state->answer;
    };
}

void SilentNameServer::Answer(std::optional<in_addr> Address) {
    std::lock_guard guard(state_->lock);
    state_->answer = Address;
    state_->answering = true;
    state_->answered.notify_all();
}

bool SilentNameServer::Asked() const {
    std::lock_guard guard(state_->lock);
    return state_->asked;
}

in_addr Loopback() {
    in_addr address{};
    address.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace os::testing
