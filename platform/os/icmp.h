// ICMP echo ("ping") of a host, for the list of open network games. Uses the system's
// unprivileged ping socket where it allows it, a raw socket when running with the right
// to, and otherwise answers "no reply" with the reason. Never throws.
#pragma once

#include <cstdint>
#include <string>

#include "fd_wait.h"
#include "icmp_packet.h"

namespace os {

struct PingOptions {
    int timeoutMs = 4000;
    int packetSize = 56; // bytes of data after the ICMP header: "Pinging" and blanks
    int ttl = 64;
    const CancelEvent* cancel = nullptr; // once set, the ping ends at once without a reply
};

struct PingResult {
    int replies = 0;                      // echo replies received: 1, or 0 for none
    uint32_t status = IcmpGeneralFailure; // an IcmpStatus
    uint32_t roundTripMs = 0;             // with a reply
    std::string hostIp;                   // the dotted address pinged; empty when the name did not resolve
    std::string reason;                   // without a reply: why, in words
};

PingResult Ping(const std::string& host, const PingOptions& options = {});

} // namespace os
