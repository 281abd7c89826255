/*
 * Checks how ICMP packets are built, summed and read, and then pings real addresses. The helpers
 * turn the output of EchoRequest into replies and error reports, with or without an IP header, and
 * ReadEchoAnswer must tell from these bytes whether they answer the request with id 9 and sequence
 * 5. The Ping tests use the machine's own network, so the loopback test accepts success or a
 * reasoned failure.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "os/addresses.h"
#include "os/icmp.h"

namespace os {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A minimal IPv4 header (20 bytes) in front of `payload`.
std::vector<uint8_t> WithIpHeader(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> packet(20 + payload.size(), 0);
    // Version 4 and a header length of 5 words of 4 bytes, which makes the 20 bytes in front of
    // the payload.
    packet[0] = 0x45;
    std::copy(payload.begin(), payload.end(), packet.begin() + 20);
    return packet;
}

std::vector<uint8_t> EchoReply(uint16_t id, uint16_t sequence) {
    std::vector<uint8_t> packet = Bytes(EchoRequest(id, sequence, "Pinging"));
    // The checksum stays the one computed for type 8, so these replies are accepted only as long
    // as ReadEchoAnswer does not verify it.
    packet[0] = 0; // echo reply
    return packet;
}

// An error report of `type`/`code` quoting our request with (id, sequence).
std::vector<uint8_t> ErrorAbout(uint8_t type, uint8_t code, uint16_t id, uint16_t sequence) {
    // The 8 bytes of the ICMP error header; the quoted IP header and request follow, and from them
    // the reader learns whose request failed.
    std::vector<uint8_t> packet{type, code, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> quoted = WithIpHeader(Bytes(EchoRequest(id, sequence, "")));
    packet.insert(packet.end(), quoted.begin(), quoted.end());
    return packet;
}

// A sum that includes its own checksum field comes to all ones, whose complement is 0. The 11-byte
// request covers a last byte without a partner. In the last example the words add up to 0x2ddf0,
// the carry folds in to give 0xddf2, and the complement is 0x220d.
TEST(IcmpPacketTest, ChecksumOfAnEchoRequestVerifiesToZero) {
    std::string request = EchoRequest(0x1234, 7, "Pinging ");
    EXPECT_EQ(request.size(), 16u);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(InternetChecksum(Bytes(request)), 0);
    std::string odd = EchoRequest(1, 2, "abc");
    EXPECT_EQ(InternetChecksum(Bytes(odd)), 0);
    // The known example of the checksum's definition.
    EXPECT_EQ(InternetChecksum(std::vector<uint8_t>{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7}), 0x220d);
}

TEST(IcmpPacketTest, ReadsOnlyAnswersToOurRequest) {
    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
        bool withIpHeader;
        bool checkId;
        std::optional<uint32_t> expected;
    };
    // With checkId off, a reply with id 0 passes although 9 was asked for; the sequence must still
    // match. With it on, id 10 is refused. 0x4F claims a header of 15 * 4 = 60 bytes in a packet
    // of 3, which must give no answer rather than a read past the end.
    const Case cases[] = {
        {"ReplyOnPingSocket", EchoReply(0, 5), false, false, IcmpSuccess},
        {"ReplyOtherSequence", EchoReply(0, 6), false, false, std::nullopt},
        {"RawReply", WithIpHeader(EchoReply(9, 5)), true, true, IcmpSuccess},
        {"RawReplyOfAnotherProgram", WithIpHeader(EchoReply(10, 5)), true, true, std::nullopt},
        {"OwnRequestSeenOnLoopback", WithIpHeader(Bytes(EchoRequest(9, 5, ""))), true, true, std::nullopt},
        {"HostUnreachable", WithIpHeader(ErrorAbout(3, 1, 9, 5)), true, true, IcmpDestinationHostUnreachable},
        {"NetUnreachable", WithIpHeader(ErrorAbout(3, 0, 9, 5)), true, true, IcmpDestinationNetUnreachable},
        {"TtlExpired", WithIpHeader(ErrorAbout(11, 0, 9, 5)), true, true, IcmpTtlExpiredTransit},
        {"ErrorAboutSomeoneElse", WithIpHeader(ErrorAbout(3, 1, 9, 4)), true, true, std::nullopt},
        {"Truncated", {0, 0, 0}, false, false, std::nullopt},
        {"IpHeaderLongerThanPacket", {0x4F, 0, 0}, true, true, std::nullopt},
        {"Empty", {}, true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadEchoAnswer(c.packet, c.withIpHeader, c.checkId, 9, 5), c.expected);
    }
}

TEST(PingTest, LoopbackAnswersOrSaysWhyNot) {
    PingResult result = Ping("127.0.0.1", {.timeoutMs = 2000, .packetSize = 56, .ttl = 64});
    EXPECT_EQ(result.hostIp, "127.0.0.1");
    // Whether a program may send ICMP depends on the machine, so both outcomes pass, but status,
    // reason and reply count must agree.
    if (result.replies == 1) {
        EXPECT_EQ(result.status, IcmpSuccess);
        EXPECT_TRUE(result.reason.empty());
    } else {
        EXPECT_EQ(result.replies, 0);
        EXPECT_NE(result.status, IcmpSuccess);
        EXPECT_FALSE(result.reason.empty());
    }
}

// A cancelled ping ends at once without a reply, whatever its time-out.
TEST(PingTest, ACancelledPingEndsAtOnce) {
    CancelEvent cancel;
    // Set before the ping starts; if it were ignored, the test could wait up to ten minutes.
    cancel.Set();
    const PingResult result = Ping("127.0.0.1", {.timeoutMs = 600000, .cancel = &cancel});
    EXPECT_EQ(result.replies, 0);
    EXPECT_EQ(result.reason, "Cancelled");
}

TEST(PingTest, UnresolvableHostIsBadDestination) {
    for (const char* host : {"no-such-host.invalid", "", "999.1.1.1"}) {
        SCOPED_TRACE(host);
        PingResult result = Ping(host, {.timeoutMs = 500, .packetSize = 56, .ttl = 64});
        EXPECT_EQ(result.replies, 0);
        EXPECT_EQ(result.status, IcmpBadDestination);
        EXPECT_TRUE(result.hostIp.empty());
    }
}

TEST(AddressesTest, LocalAddressesIncludeLoopbackLast) {
    std::vector<std::string> addresses = LocalIPv4Addresses();
    ASSERT_FALSE(addresses.empty());
    auto loopback = std::find(addresses.begin(), addresses.end(), "127.0.0.1");
    ASSERT_NE(loopback, addresses.end());
    // Nothing but 127.x addresses may follow the first 127.0.0.1.
    for (auto it = loopback; it != addresses.end(); ++it)
        EXPECT_TRUE(it->starts_with("127.")) << *it;
    EXPECT_EQ(DottedText(*ResolveIPv4("127.0.0.1")), "127.0.0.1");
}

} // namespace
} // namespace os
