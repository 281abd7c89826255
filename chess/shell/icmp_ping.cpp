/*
 * Pings a host in two stages: Resolve turns Address into a numeric address and keeps it, then Ping
 * sends to that address. Resolved marks the kept result as valid until SetAddress receives a
 * different text. Cancel reaches either stage: lookupLock_ guards the pointer to the running
 * lookup, and cancel_ is handed to the ping itself.
 */
#include "icmp_ping.h"

#include "os/addresses.h"

#include <array>
#include <utility>

namespace shell {

namespace {

constexpr std::array<std::pair<int32_t, const char*>, 24> StatusTexts{{
    {0, "No error"},
    {11001, "Buffer too small"},
    {11002, "Destination network unreachable"},
    {11003, "Destination host unreachable"},
    {11004, "Destination protocol unreachable"},
    {11005, "Destination port unreachable"},
    {11006, "No resources"},
    {11007, "Bad option"},
    {11008, "Hardware error"},
    {11009, "Packet too big"},
    {11010, "Request timed out"},
    {11011, "Bad request"},
    {11012, "Bad route"},
    {11013, "TTL expired in transit"},
    {11014, "TTL expired in reassembly"},
    {11015, "Parameter problem"},
    {11016, "Source quench"},
    {11017, "Option too big"},
    {11018, "Bad Destination"},
    {11019, "Address deleted"},
    {11020, "Spec MTU change"},
    {11021, "MTU change"},
    {11050, "General failure"},
    {11255, "Pending"},
}};

} // namespace

std::string TICMP::IcmpStatusText(int32_t Code) {
    for (const auto& [code, text] : StatusTexts)
        if (code == Code)
            return text;
    // An unlisted code still gives a readable text: 11030 becomes "ICMP error #11030".
    return "ICMP error #" + std::to_string(Code);
}

void TICMP::SetAddress(const std::string& Text) {
    if (Text == Address)
        return;
    Address = Text;
    Resolved = false;
}

void TICMP::Resolve() {
    os::NameLookup lookup(Address, Resolver);
    {
        std::lock_guard guard(lookupLock_);
        // Catches a Cancel that came before lookup_ was set and so found no lookup to stop.
        if (cancelled_)
            lookup.Cancel();
        lookup_ = &lookup;
    }
    // Waits without the lock; holding it would block Cancel for the whole timeout.
    const std::optional<in_addr> address = lookup.Wait(Timeout).address;
    {
        std::lock_guard guard(lookupLock_);
        // The lookup is a local object, so the pointer must be cleared under the lock before this
        // method returns.
        lookup_ = nullptr;
    }
    if (!address) {
        IPAddress = NoAddress;
        LastError = os::IcmpBadDestination;
        return;
    }
    IPAddress = address->s_addr;
    HostName = Address;
    HostIP = os::DottedText(*address);
    Resolved = true;
}

void TICMP::Cancel() {
    std::lock_guard guard(lookupLock_);
    cancelled_ = true;
    if (lookup_ != nullptr)
        lookup_->Cancel();
    cancel_.Set();
}

int32_t TICMP::Ping() {
    LastError = 0;
    if (!Resolved)
        Resolve();
    // Still unresolved means the lookup failed; nothing is sent and 0 replies are reported.
    if (!Resolved) {
        LastError = os::IcmpBadDestination;
        return 0;
    }
    LastReply =
        os::Ping(HostIP, {.timeoutMs = Timeout, .packetSize = PacketSize, .ttl = TTL, .cancel = &cancel_});
    LastError = static_cast<int32_t>(LastReply.status);
    return LastReply.replies;
}

} // namespace shell
