/*
 * Asks the system's resolver and interface list for IPv4 addresses and returns plain values,
 * releasing the lists those calls allocate. A failure comes back as an empty result without its
 * reason.
 */
#include "addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

namespace os {

std::optional<in_addr> ResolveIPv4(const std::string& host) {
    if (host.empty())
        return std::nullopt;
    addrinfo hints{};
    // Limits the answers to IPv4, which the cast to sockaddr_in below depends on.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    // Copied out before the list that holds it is freed.
    in_addr address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return address;
}

std::string DottedText(in_addr address) {
    char text[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

std::vector<std::string> LocalIPv4Addresses() {
    std::vector<std::string> outward, loopback;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return {};
    for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before the family.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP))
            continue;
        std::string text = DottedText(reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr);
        (entry->ifa_flags & IFF_LOOPBACK ? loopback : outward).push_back(text);
    }
    ::freeifaddrs(interfaces);
    outward.insert(outward.end(), loopback.begin(), loopback.end());
    return outward;
}

} // namespace os
