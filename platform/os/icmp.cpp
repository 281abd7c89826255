/*
 * Sends one ICMP echo request to an IPv4 host and waits for its answer, without retrying. Ping
 * resolves the name and turns exceptions into a result; PingResolved opens the socket, sends, then
 * loops over waiting and reading until a matching reply, an error, the time-out or a cancel ends
 * it. The kind of socket decides how errors arrive: a ping socket finds them in its error queue, a
 * raw one receives them as ordinary packets that ReadEchoAnswer sorts out.
 */
#include "icmp.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <span>

#include "addresses.h"
#include "fd_wait.h"
#include "os_error.h"
#include "unique_fd.h"

namespace os {
namespace {

struct EchoSocket {
    UniqueFd fd;
    bool raw = false; // raw sockets see the IP header and every ICMP packet of the host
    std::string refusal;
};

EchoSocket OpenEchoSocket() {
    EchoSocket echo;
    echo.fd.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (echo.fd.IsOpen())
        return echo;
    // Saved here because the second socket call overwrites errno, and the refusal text gives both
    // reasons.
    int unprivileged = errno;
    echo.fd.Reset(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (echo.fd.IsOpen()) {
        echo.raw = true;
        return echo;
    }
    echo.refusal =
        "The system allows no ICMP echo for this user (ping socket: " + SystemErrorText(unprivileged) +
        "; raw socket: " + SystemErrorText(errno) + ")";
    return echo;
}

// Atomic, so pings running on several threads get different numbers; after 65535 the count wraps
// to 0.
uint16_t NextSequence() {
    static std::atomic<uint16_t> sequence{static_cast<uint16_t>(::getpid())};
    return ++sequence;
}

// Also serves errors raised on this machine that come out of the error queue, since ee_errno holds
// the same values.
uint32_t StatusOfSendError(int error) {
    switch (error) {
    case ENETUNREACH:
        return IcmpDestinationNetUnreachable;
    case EHOSTUNREACH:
        return IcmpDestinationHostUnreachable;
    case EMSGSIZE:
        return IcmpPacketTooBig;
    default:
        return IcmpGeneralFailure;
    }
}

// Size 10 gives "Pinging" and three blanks, size 3 gives "Pin", zero or less gives an empty
// string. Cutting the mark to the data's size keeps the result exactly `size` bytes long.
std::string Payload(int size) {
    std::string data(static_cast<size_t>(size > 0 ? size : 0), ' ');
    std::string_view mark = "Pinging";
    data.replace(0, std::min(mark.size(), data.size()), mark.substr(0, data.size()));
    return data;
}

// An error report that the system queued for a ping socket (unreachable, TTL expired).
std::optional<uint32_t> TakeQueuedError(int fd) {
    char control[512];
    char data[576];
    iovec part{data, sizeof data};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // Takes one entry off the error queue; with MSG_DONTWAIT an empty queue answers at once
    // instead of blocking the ping.
    if (::recvmsg(fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
        return std::nullopt;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_IP || header->cmsg_type != IP_RECVERR)
            continue;
        auto* error = reinterpret_cast<sock_extended_err*>(CMSG_DATA(header));
        // A report from the network carries an ICMP type and code, a local error just an errno:
        // EMSGSIZE becomes 11009.
        if (error->ee_origin == SO_EE_ORIGIN_ICMP)
            return StatusOfIcmpError(error->ee_type, error->ee_code);
        return StatusOfSendError(static_cast<int>(error->ee_errno));
    }
    return std::nullopt;
}

// Changes its own copy and leaves hostIp as it came, so a failed ping still tells which address
// was tried.
PingResult NoReply(PingResult result, uint32_t status, std::string reason) {
    result.replies = 0;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

constexpr const char* CancelledText = "Cancelled";

PingResult PingResolved(in_addr address, const PingOptions& options, PingResult result) {
    EchoSocket echo = OpenEchoSocket();
    if (!echo.fd.IsOpen())
        return NoReply(result, IcmpGeneralFailure, echo.refusal);
    int fd = echo.fd.Get();
    int ttl = options.ttl;
    ::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
    // IP_RECVERR makes the system queue ICMP errors with their type and code, which
    // TakeQueuedError depends on. A raw socket reads those reports as packets instead.
    int on = 1;
    if (!echo.raw)
        ::setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);

    // A ping socket chooses the identifier itself and hands us only our own replies.
    uint16_t id = static_cast<uint16_t>(::getpid());
    uint16_t sequence = NextSequence();
    std::string request = EchoRequest(id, sequence, Payload(options.packetSize));
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr = address;
    auto start = std::chrono::steady_clock::now();
    if (::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target) <
        0)
        return NoReply(result, StatusOfSendError(errno),
                       "Cannot send the echo request: " + SystemErrorText(errno));

    Deadline deadline(options.timeoutMs < 0 ? 0 : options.timeoutMs);
    // Leaves room beyond the payload for the IP header (up to 60 bytes) and the 8 bytes of ICMP
    // header.
    std::vector<uint8_t> buffer(static_cast<size_t>(options.packetSize > 0 ? options.packetSize : 0) + 576);
    for (;;) {
        // Zero means the time ran out, a negative value a cancel or a failure, a positive one the
        // poll events. The cancel is tested before the general failure so that it gets its own
        // reason.
        int events = WaitForFdOrCancel(fd, POLLIN, options.cancel ? options.cancel->Fd() : -1, deadline);
        if (events == 0)
            return NoReply(result, IcmpRequestTimedOut, "Request timed out");
        if (events < 0 && options.cancel && options.cancel->IsSet())
            return NoReply(result, IcmpRequestTimedOut, CancelledText);
        if (events < 0)
            return NoReply(result, IcmpGeneralFailure,
                           "Waiting for the reply failed: " + SystemErrorText(errno));
        if (events & POLLERR) {
            if (std::optional<uint32_t> status = TakeQueuedError(fd))
                return NoReply(result, *status, "The network reported an error");
            continue;
        }
        // Must not block: the waiting belongs to WaitForFdOrCancel, which watches the deadline and
        // the cancel event.
        ssize_t got = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            if (std::optional<uint32_t> status = TakeQueuedError(fd))
                return NoReply(result, *status, "The network reported an error");
            return NoReply(result, IcmpGeneralFailure,
                           "Receiving the reply failed: " + SystemErrorText(errno));
        }
        auto packet = std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got));
        // A raw socket needs both the IP header skipped and the identifier checked, hence `raw`
        // twice. A packet that is not ours leads back to waiting on the same deadline.
        std::optional<uint32_t> answer = ReadEchoAnswer(packet, echo.raw, echo.raw, id, sequence);
        if (!answer)
            continue;
        if (*answer != IcmpSuccess)
            return NoReply(result, *answer, "The network reported an error");
        result.replies = 1;
        result.status = IcmpSuccess;
        // Counted from just before the send and cut to whole milliseconds, so 0.9 ms is reported
        // as 0.
        result.roundTripMs = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        return result;
    }
}

} // namespace

PingResult Ping(const std::string& host, const PingOptions& options) {
    PingResult result;
    // Checked before the lookup because ResolveIPv4 is not handed the cancel event.
    if (options.cancel && options.cancel->IsSet())
        return NoReply(result, IcmpRequestTimedOut, CancelledText);
    try {
        std::optional<in_addr> address = ResolveIPv4(host);
        if (!address)
            return NoReply(result, IcmpBadDestination, "Cannot resolve " + host);
        result.hostIp = DottedText(*address);
        return PingResolved(*address, options, std::move(result));
    } catch (const std::exception& error) {
        return NoReply(result, IcmpGeneralFailure, error.what());
    }
}

} // namespace os
