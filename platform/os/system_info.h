// Answers to the start-up's questions about the platform's graphics runtime and firewall.
#pragma once

#include <string>

namespace os {

// The major version of the graphics runtime that the game's renderer stands in for. Its
// stand-in is always there and complete, so the answer is 9.
int GetDirectXVersion();

// The game asks once to be let through the firewall for network play. There is no
// firewall helper on this system: the request is logged and false returned (nothing was
// entered); opening the port is left to the system's own firewall settings.
bool AddFirewallException(const std::string& exePath, const std::string& displayName);

} // namespace os
