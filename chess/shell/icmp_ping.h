// TICMP: the echo ("ping") of one host, on the OS layer's ping. The host is resolved once
// per address; the ping never throws: without a reply it answers 0 and LastError says why.
#pragma once

#include "os/icmp.h"

#include <cstdint>
#include <string>

namespace shell {

class TICMP {
public:
    // A new address is resolved again at the next ping.
    void SetAddress(const std::string& Text);
    // Resolves Address (a dotted address or a name); unresolvable leaves Resolved false.
    void Resolve();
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
};

} // namespace shell
