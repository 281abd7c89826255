/*
 * Runs a blocking lookup on a detached thread and lets the asker wait for it with a time limit.
 * Both sides hold the same State through a shared_ptr, so it outlives whichever ends first. Its
 * lock guards the flags and the address, and `changed` wakes a waiter on an answer or a cancel.
 */
#include "name_lookup.h"

#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "addresses.h"

namespace os {

namespace {
// 5000 gives "5 s", 1500 gives "1500 ms".
std::string DurationText(int Milliseconds) {
    return Milliseconds % 1000 == 0 ? std::to_string(Milliseconds / 1000) + " s"
                                    : std::to_string(Milliseconds) + " ms";
}
} // namespace

// Shared by the asker and the lookup's thread, so either may go first.
struct NameLookup::State {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    bool cancelled = false;
    std::optional<in_addr> address;
};

NameLookup::NameLookup(const std::string& Host, Resolver Resolve)
    : host_(Host), state_(std::make_shared<State>()) {
    in_addr dotted{};
    if (Host.empty() || ::inet_pton(AF_INET, Host.c_str(), &dotted) == 1) {
        state_->done = true;
        if (!Host.empty())
            state_->address = dotted;
        return;
    }
    // Captures copies and not `this`, since the NameLookup may be destroyed while the thread still
    // runs.
    std::thread([state = state_, Host, Resolve = Resolve ? std::move(Resolve) : Resolver(ResolveIPv4)] {
        // Resolved before the lock is taken; otherwise Wait and Cancel would be stuck for as long
        // as the lookup lasts.
        const std::optional<in_addr> address = Resolve(Host);
        std::lock_guard guard(state->lock);
        state->address = address;
        state->done = true;
        state->changed.notify_all();
    }).detach();
}

NameLookup::~NameLookup() {
    Cancel();
}

LookupResult NameLookup::Wait(int TimeoutMs) {
    std::unique_lock guard(state_->lock);
    // The condition also covers an answer that came before the wait began, and wake-ups without
    // cause.
    state_->changed.wait_for(guard, std::chrono::milliseconds(TimeoutMs),
                             [this] { return state_->done || state_->cancelled; });
    // Tested first, so a cancel wins even over an answer already there.
    if (state_->cancelled)
        return {std::nullopt, "cancelled"};
    if (!state_->done)
        return {std::nullopt,
                "no answer from the name server for " + host_ + " within " + DurationText(TimeoutMs)};
    if (!state_->address)
        return {std::nullopt, host_.empty() ? "no host name" : "the name " + host_ + " is not known"};
    return {state_->address, ""};
}

void NameLookup::Cancel() {
    std::lock_guard guard(state_->lock);
    state_->cancelled = true;
    state_->changed.notify_all();
}

} // namespace os
