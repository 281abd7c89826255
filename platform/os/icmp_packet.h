// Building and reading ICMP echo packets; the socket work is in icmp.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace os {

// Status codes of an echo, numbered as the game's ping window knows them.
enum IcmpStatus : uint32_t {
    IcmpSuccess = 0,
    IcmpDestinationNetUnreachable = 11002,
    IcmpDestinationHostUnreachable = 11003,
    IcmpDestinationProtocolUnreachable = 11004,
    IcmpDestinationPortUnreachable = 11005,
    IcmpPacketTooBig = 11009,
    IcmpRequestTimedOut = 11010,
    IcmpTtlExpiredTransit = 11013,
    IcmpTtlExpiredReassembly = 11014,
    IcmpParameterProblem = 11015,
    IcmpSourceQuench = 11016,
    IcmpBadDestination = 11018,
    IcmpGeneralFailure = 11050,
};

// The internet checksum (ones' complement of the ones' complement sum of 16-bit words).
uint16_t InternetChecksum(std::span<const uint8_t> bytes);

// An echo request with the given identifier and sequence number, carrying `payload`.
std::string EchoRequest(uint16_t id, uint16_t sequence, std::string_view payload);

// Reads one received packet: IcmpSuccess for the echo reply to (id, sequence), the
// matching status for an error report about that request, nothing for anything else
// (other programs' pings, our own request seen on loopback, broken packets).
// `withIpHeader`: raw sockets deliver the IP header first. `checkId`: false for the
// system's ping sockets, which choose the identifier themselves and filter by it.
std::optional<uint32_t> ReadEchoAnswer(std::span<const uint8_t> packet, bool withIpHeader, bool checkId,
                                       uint16_t id, uint16_t sequence);

// The status for an ICMP error of `type` and `code`.
uint32_t StatusOfIcmpError(uint8_t type, uint8_t code);

} // namespace os
