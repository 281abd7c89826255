// TICMP: the echo ("ping") of one host, on the OS layer's ping. The host is resolved once
// per address, within Timeout; lookup and echo can be cancelled from another thread (a name
// server that never answers holds nobody up); the ping never throws: without a reply it answers 0 and
// LastError says why.
#pragma once

#include "os/icmp.h"
#include "os/name_lookup.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace shell {

class TICMP {
public:
    // A new address is resolved again at the next ping.
    void SetAddress(const std::string& Text);
    // Resolves Address (a dotted address or a name) within Timeout; unresolvable, too slow
    // or cancelled leaves Resolved false.
    void Resolve();
    // Any thread: a name lookup or echo in progress, and every later one, gives up at once.
    void Cancel();
    // The number of echo replies (1, or 0 for none).
    int32_t Ping();
    // LastError in words.
    std::string StatusText() const { return IcmpStatusText(LastError); }
    static std::string IcmpStatusText(int32_t Code);

    std::string Address;
    std::string HostName;
    std::string HostIP; // dotted, once resolved
    static constexpr uint32_t NoAddress = 0xFFFFFFFF;
    uint32_t IPAddress = NoAddress; // network order
    int32_t PacketSize = 56;
    int32_t Timeout = 4000; // milliseconds
    int32_t TTL = 64;
    int32_t LastError = 0;
    bool Resolved = false;
    os::PingResult LastReply;
    os::Resolver Resolver; // looks names up (empty: the system's lookup)

private:
    std::mutex lookupLock_;
    os::NameLookup* lookup_ = nullptr; // the lookup Resolve waits for
    bool cancelled_ = false;
    os::CancelEvent cancel_; // ends the echo's wait
};

} // namespace shell
