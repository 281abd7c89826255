/*
 * Builds echo requests and classifies received packets purely from bytes, with no socket and no
 * state. EchoRequest writes the identifier and sequence number that ReadEchoAnswer later looks
 * for, either in the reply itself or in the request quoted inside an error report. Multi-byte
 * fields are put together byte by byte, high byte first, so the machine's own byte order does not
 * matter.
 */
#include "icmp_packet.h"

namespace os {
namespace {

constexpr uint8_t EchoReply = 0;
constexpr uint8_t DestinationUnreachable = 3;
constexpr uint8_t SourceQuench = 4;
constexpr uint8_t EchoRequestType = 8;
constexpr uint8_t TimeExceeded = 11;
constexpr uint8_t ParameterProblem = 12;
constexpr size_t IcmpHeaderSize = 8;

// The caller makes sure that at + 1 lies inside `bytes`.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Skips the IP header; empty when the packet is too short for what it claims.
std::span<const uint8_t> AfterIpHeader(std::span<const uint8_t> packet) {
    if (packet.empty())
        return {};
    // The low four bits count 4-byte words: 0x45 gives 5 * 4 = 20 bytes, the smallest valid
    // header, and 0x4F gives 60.
    size_t length = (packet[0] & 0x0F) * 4u;
    if (length < 20 || packet.size() < length)
        return {};
    return packet.subspan(length);
}

// The size test comes first because the reads behind it reach up to byte 7.
bool IsOurEcho(std::span<const uint8_t> icmp, uint8_t type, bool checkId, uint16_t id, uint16_t sequence) {
    return icmp.size() >= IcmpHeaderSize && icmp[0] == type && (!checkId || Word(icmp, 4) == id) &&
           Word(icmp, 6) == sequence;
}

} // namespace

uint16_t InternetChecksum(std::span<const uint8_t> bytes) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += Word(bytes, i);
    // An odd last byte counts as the high half of a word: 01 02 03 sums to 0x0102 + 0x0300 =
    // 0x0402.
    if (bytes.size() % 2)
        sum += static_cast<uint32_t>(bytes.back() << 8);
    // Adds the carries back in, repeating because that can carry again. FF FF 00 02 sums to
    // 0x10001, folds to 0x0002 and returns 0xFFFD.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

std::string EchoRequest(uint16_t id, uint16_t sequence, std::string_view payload) {
    std::string packet(IcmpHeaderSize, '\0');
    packet[0] = static_cast<char>(EchoRequestType);
    packet[4] = static_cast<char>(id >> 8);
    packet[5] = static_cast<char>(id & 0xFF);
    packet[6] = static_cast<char>(sequence >> 8);
    packet[7] = static_cast<char>(sequence & 0xFF);
    packet += payload;
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(packet.data()), packet.size());
    // Computed while bytes 2 and 3 are still zero, as the checksum covers its own field; filling
    // them in earlier would give a wrong value.
    uint16_t checksum = InternetChecksum(bytes);
    packet[2] = static_cast<char>(checksum >> 8);
    packet[3] = static_cast<char>(checksum & 0xFF);
    return packet;
}

uint32_t StatusOfIcmpError(uint8_t type, uint8_t code) {
    switch (type) {
    case DestinationUnreachable:
        switch (code) {
        case 0:
        case 6:
        case 9:
        case 11:
            return IcmpDestinationNetUnreachable;
        case 2:
            return IcmpDestinationProtocolUnreachable;
        case 3:
            return IcmpDestinationPortUnreachable;
        case 4:
            return IcmpPacketTooBig;
        // The other codes count as host unreachable, for example 1 and 13.
        default:
            return IcmpDestinationHostUnreachable;
        }
    case SourceQuench:
        return IcmpSourceQuench;
    case TimeExceeded:
        return code == 0 ? IcmpTtlExpiredTransit : IcmpTtlExpiredReassembly;
    case ParameterProblem:
        return IcmpParameterProblem;
    default:
        return IcmpGeneralFailure;
    }
}

std::optional<uint32_t> ReadEchoAnswer(std::span<const uint8_t> packet, bool withIpHeader, bool checkId,
                                       uint16_t id, uint16_t sequence) {
    std::span<const uint8_t> icmp = withIpHeader ? AfterIpHeader(packet) : packet;
    if (icmp.size() < IcmpHeaderSize)
        return std::nullopt;
    if (IsOurEcho(icmp, EchoReply, checkId, id, sequence))
        return IcmpSuccess;
    uint8_t type = icmp[0];
    if (type != DestinationUnreachable && type != SourceQuench && type != TimeExceeded &&
        type != ParameterProblem)
        return std::nullopt;
    // An error report quotes the IP header and the first 8 bytes of the packet it is about.
    std::span<const uint8_t> quoted = AfterIpHeader(icmp.subspan(IcmpHeaderSize));
    // The quoted 8 bytes are just the ICMP header of the request, enough to compare type,
    // identifier and sequence. A report of type 3, code 1 that quotes our request thus yields
    // 11003.
    if (!IsOurEcho(quoted, EchoRequestType, checkId, id, sequence))
        return std::nullopt;
    return StatusOfIcmpError(type, icmp[1]);
}

} // namespace os
