// Host names and this computer's own IPv4 addresses.
#pragma once

#include <netinet/in.h>

#include <optional>
#include <string>
#include <vector>

namespace os {

// The IPv4 address of `host` (a name or a dotted address); nothing when it does not
// resolve. Blocks while the name service answers.
std::optional<in_addr> ResolveIPv4(const std::string& host);

// "a.b.c.d".
std::string DottedText(in_addr address);

// The IPv4 addresses of this computer's interfaces that are up, as dotted texts: the
// outward ones first (what a peer can connect to), loopback last.
std::vector<std::string> LocalIPv4Addresses();

} // namespace os
