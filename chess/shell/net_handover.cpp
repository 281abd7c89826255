/*
 * Keeps the hand-over record and lets a reader sleep until it is emptied: the reader notes the
 * reset count under NetLock, releases it, then waits for the count to change.
 */
#include "net_handover.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace shell {

vcl::TCriticalSection* NetLock = nullptr;
TReceived Received;
TNetHandover NetHandover;

namespace {

std::mutex ResetMutex;
std::condition_variable ResetSignal;
uint64_t Resets = 0; // guarded by ResetMutex

} // namespace

void ResetNetState() {
    NetHandover.State = HandoverNothing;
    NetHandover.FromSquare = 0;
    NetHandover.ToSquare = 0;
    NetHandover.Promotion = 0;
    NetHandover.Text.clear();
    NetHandover.Colour = -1;
    NetHandover.PeerClockSeconds = -1;
    NetHandover.Game = 0;
    {
        std::lock_guard guard(ResetMutex);
        // Changed under the waiters' mutex, so no reset falls between a waiter's test and its
        // sleep.
        ++Resets;
    }
    ResetSignal.notify_all();
}

bool HandoverFree() {
    // 0 is the record before the first reset: nothing to apply either.
    return NetHandover.State == HandoverNothing || NetHandover.State == 0;
}

uint64_t HandoverResets() {
    std::lock_guard guard(ResetMutex);
    return Resets;
}

void WaitForHandoverReset(uint64_t Seen, int TimeoutMs) {
    std::unique_lock lock(ResetMutex);
    // If Seen is 4 and a reset has come since, Resets is 5 and this returns at once.
    ResetSignal.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [Seen] { return Resets != Seen; });
}

} // namespace shell
